#pragma once

#include "routing/ResultadoImportacao.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class BancoDados;
class ImportacaoRotas;
class Interacao;
class Planejador;

// The return side of the integration screen, driven alike by the screen and the command line: the return
// command ("Processar Retorno"), undoing an imported run and writing a run's stored file for viewing.
class RetornoRoteirizacao {
public:
    RetornoRoteirizacao(const BancoDados &banco, Interacao &interacao);

    struct ResultadoProcessamento {
        enum class Situacao {
            NaoConfirmado, // the user did not confirm
            SemRetorno,    // the company's layout has no return
            SemEmpresa,    // no company chosen (the user was told)
            SemArquivo,    // the file dialog was cancelled
            NaoDisponivel, // a planner whose return this version does not import yet (the user was told)
            SemRota,       // the planner's service has no route in the period (the user was told)
            Importado,     // the import ran: see resultado
            PorServico, // the trip-monitoring run fetched the routes from the service: see servicoConcluido
        };
        Situacao situacao = Situacao::NaoConfirmado;
        ResultadoImportacao resultado; // the import's result
        bool servicoConcluido = false; // the retrieval ran to its end with no failure
    };

    // How a planner whose service hands the routes over (TipoRetorno::Monitoramento) gets them for a
    // company: the trip-monitoring run's "Processa Retorno" (the screen runs it in the monitoring screen's
    // background mode). Returns whether it ran to its end with no failure. The run tells the user everything
    // itself.
    std::function<bool(int empresa)> retornoPorServico;

    // B_ProcessarRetornoClick for a company and its planner. A file planner's file is asked for unless
    // one is given; a service planner is asked for the routes from `de` to `ate`; a planner whose routes the
    // trip-monitoring run fetches goes through retornoPorServico. When the import finds inconsistencies,
    // mostraInconsistencias is called with the run: the screen shows the import window, the command line
    // prints the list. A file that cannot be read, and a service that gives no reply, raise Erro, for the
    // general error handler.
    ResultadoProcessamento
    processaRetorno(int empresa, const Planejador &planejador,
                    const std::function<void(const ImportacaoRotas &)> &mostraInconsistencias,
                    const QString &arquivo = QString(), const QDate &de = QDate(),
                    const QDate &ate = QDate());

    struct ResultadoDesfazer {
        enum class Situacao {
            NaoConfirmado,
            NaoPermitido, // Ravex runs are never undone here (the user was told)
            Desfeito,
            Recusado, // the database kept the run; motivo says why
        };
        Situacao situacao = Situacao::NaoConfirmado;
        QString motivo;
    };

    // btnExcluirRotaClick for one run. The ERP's routine undoes the run or refuses, leaving the run with
    // its reason in INCONSISTENCIAS; whether the run still exists afterwards is the only outcome read.
    // listaAtualizada runs after the routine and before the closing message (the screen reloads its list).
    ResultadoDesfazer desfazRota(int idRetorno, const Planejador &planejador, const QString &tituloTela,
                                 const std::function<void()> &listaAtualizada = {});

    // btnVisualizarArqClick: writes a run's stored file into the folder (the user's temporary folder) under
    // the base name of its NOME_ARQUIVO, replacing a file of that name, and returns its path; empty when the
    // run has no stored file.
    QString gravaArquivo(int idRetorno, const QString &pasta);

private:
    const BancoDados &m_banco;
    Interacao &m_interacao;
};
