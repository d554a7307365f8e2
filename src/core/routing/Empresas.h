#pragma once

#include <QString>
#include <optional>
#include <vector>

class BancoDados;

// Planner chosen by a company's LAYOUT_EXPORTACAO_DADOS.
enum class LayoutRoteirizador { Generico = 1, Visilog = 2, PathFind = 3, Ravex = 4, Roadnet = 5 };

// Caption the integration screen takes for a layout value; empty for a value without a planner of its
// own (such a company exports as PathFind and the screen keeps its caption).
QString legendaLayout(int layout);

struct EmpresaRoteirizacao {
    int codigo = 0;
    QString razaoSocial;       // "NN - NAME", as the company list shows it
    std::optional<int> layout; // none when the company has no routing parameters
};

// The companies the session's user may see, as the integration screen lists them, with their layout.
std::vector<EmpresaRoteirizacao> listaEmpresas(const BancoDados &banco);
