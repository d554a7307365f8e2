#pragma once

#include <QString>
#include <optional>
#include <vector>

class BancoDados;

// Planner chosen by a company's LAYOUT_EXPORTACAO_DADOS.
struct EmpresaRoteirizacao {
    int codigo = 0;
    QString razaoSocial;       // "NN - NAME", as the company list shows it
    std::optional<int> layout; // none when the company has no routing parameters
};

// The companies the session's user may see, as the integration screen lists them, with their layout.
std::vector<EmpresaRoteirizacao> listaEmpresas(const BancoDados &banco);
