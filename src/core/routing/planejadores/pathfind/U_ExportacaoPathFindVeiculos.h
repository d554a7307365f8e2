#pragma once

#include <QString>

class BancoDados;
class Interacao;

// The PathFind vehicle file REMESSA_VEICULO-dd-mm-yyyy[_n].txt of the active vehicles of list 2: one
// 71-character line each, the plate without blanks, the capacities with two decimals and no decimal
// point (1500.5 kg is 150050). Hides the progress display and ends with "Arquivo gerado com sucesso!".
// `caminho` receives the file's path (the initial load does not use it). On failure the user is shown
// "Não foi possível gerar o arquivo de remessa para veículos! ..." with the reason, `caminho` the path
// fixed so far, and AbortoSilencioso ends the calling run.
void geraRemessaVeiculoPathFind(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                                QString &caminho);
