#pragma once

#include "common/bd/ManifestoBanco.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

class BancoDados;

// One object of the manifest the database lacks (or holds with a type of another kind), or a row a feature
// needs that is not there, under the feature that needs it.
struct FaltaBanco {
    RecursoBanco recurso;
    QString texto;
};

// The ERP database held against the manifest of what the plug-in reads and writes (ManifestoBanco), and
// against the rows the companies' features need: their parameters and, for a monitoring service, its API
// in the registry with its resources.
struct VerificacaoBanco {
    std::vector<FaltaBanco> faltas;
    // The features some company uses: the common ones always, a monitoring service when a company's
    // monitoring layout names it, Ravex planning for a company of layout 4.
    std::set<RecursoBanco> configurados;

    bool configurado(RecursoBanco recurso) const { return configurados.count(recurso) > 0; }
    // Whether a feature some company uses lacks anything.
    bool falhou() const;
};

// Reads the catalog of the session's database (what the session's user can see) and compares; with
// `empresa`, only that company's features and rows.
VerificacaoBanco verificaBanco(const BancoDados &banco, std::optional<int> empresa = std::nullopt);
