#pragma once

#include <QString>
#include <optional>
#include <vector>

class BancoDados;

// One line of the workstation's check: what was looked at, OK or not, and what is there or what to do.
struct LinhaDiagnostico {
    int empresa = 0; // 0 for what the whole workstation shares (the settings file, the CEP service)
    QString verificacao;
    bool ok = false;
    QString detalhe;
};

struct OpcoesDiagnostico {
    std::optional<int> empresa;  // only this company; every company with routing parameters by default
    bool rede = false;           // also open a TLS connection to each configured host
    QString arquivoConfiguracao; // the settings file the workstation reads (Configuracao::caminhoArquivo())
};

// What a workstation needs to run each company's features: its planner layout, its export folder (there
// and writable), the settings file and the certificate authorities it names, every monitoring API of the
// company with its https URL, user and secret, the SOAP endpoints its services need; with `rede`, the
// certificate each configured host shows. Nothing is sent to any service and no secret is read: a
// password is only said to be present or missing.
std::vector<LinhaDiagnostico> diagnostica(const BancoDados &banco, const OpcoesDiagnostico &opcoes);
