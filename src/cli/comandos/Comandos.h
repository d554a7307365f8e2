#pragma once

#include <QTextStream>

class BancoDados;
class Interacao;
struct OpcoesCli;

// The commands of the command line, one file each. Each runs on an open session, prints its result on
// `saida` and returns the exit code; a failure is raised as Erro (the caller tells it and exits with 1).
// The table of ComandosCli.cpp gives each its name and its usage.

int comandoEmpresas(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                    Interacao &interacao);
int comandoPedidos(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                   Interacao &interacao);
int comandoRetorno(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                   Interacao &interacao);
int comandoRoteirizados(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                        Interacao &interacao);
int comandoDesfazer(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                    Interacao &interacao);
int comandoRomaneios(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                     Interacao &interacao);
int comandoGerar(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao);
int comandoCarga(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao);
int comandoDetalhes(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                    Interacao &interacao);
int comandoRota(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao);
int comandoViagem(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao);
int comandoLogIntegracao(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                         Interacao &interacao);
int comandoSefaz(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao);
int comandoCep(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao);
int comandoBanco(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao);
int comandoDiagnostico(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                       Interacao &interacao);
