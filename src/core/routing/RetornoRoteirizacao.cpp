/*
 * Drives the return of planned routes, the undoing of an imported run and the writing of its
 * stored file. processaRetorno confirms, rules out the cases that cannot proceed, then takes the
 * service or the file path; both end in the same closing step. desfazRota judges success by
 * querying the run again after the database routine. gravaArquivo goes through a temporary file so
 * the target name appears only with complete content.
 */
#include "routing/RetornoRoteirizacao.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/bd/Consulta.h"
#include "routing/ImportacaoRotas.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/Planejador.h"

#include <QDir>
#include <QTemporaryFile>
#include <filesystem>

RetornoRoteirizacao::RetornoRoteirizacao(const BancoDados &banco, Interacao &interacao)
    : m_banco(banco), m_interacao(interacao) {}

namespace {
// Where the company's return files are looked for first: its export folder, where its planner works.
QString pastaDaEmpresa(const BancoDados &banco, int empresa) {
    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa);
    return parametros.caminhoExportacao();
}
} // namespace

RetornoRoteirizacao::ResultadoProcessamento RetornoRoteirizacao::processaRetorno(
    int empresa, const Planejador &planejador,
    const std::function<void(const ImportacaoRotas &)> &mostraInconsistencias, const QString &arquivo,
    const QDate &de, const QDate &ate) {
    using Situacao = ResultadoProcessamento::Situacao;
    ResultadoProcessamento resultado;
    // Declining returns the result untouched, whose default situation is NaoConfirmado.
    if (!m_interacao.pergunta(QStringLiteral("Deseja Confirmar o Processo de Retorno?")))
        return resultado;
    if (planejador.tipoRetorno() == TipoRetorno::Nenhum) {
        resultado.situacao = Situacao::SemRetorno;
        return resultado;
    }
    if (empresa == 0) {
        m_interacao.informacao(QStringLiteral("Atenção! Selecione a empresa que deseja fazer a importação."));
        resultado.situacao = Situacao::SemEmpresa;
        return resultado;
    }
    // Applies only when the host has set retornoPorServico; otherwise a Monitoramento planner
    // falls through to the NaoDisponivel answer below.
    if (planejador.tipoRetorno() == TipoRetorno::Monitoramento && retornoPorServico) {
        resultado.servicoConcluido = retornoPorServico(empresa);
        resultado.situacao = Situacao::PorServico;
        return resultado;
    }
    if (planejador.tipoRetorno() != TipoRetorno::Arquivo &&
        planejador.tipoRetorno() != TipoRetorno::Servico) {
        m_interacao.informacao(QStringLiteral("O retorno deste roteirizador ainda não está disponível."));
        resultado.situacao = Situacao::NaoDisponivel;
        return resultado;
    }
    // Call only after resultado.resultado is filled, since it is captured by reference and decides
    // whether the inconsistencies are shown. Importado means just that the import ran: a failed
    // one also gets it, so callers must look at the inner result.
    auto importado = [&](const ImportacaoRotas &importacao) {
        resultado.situacao = Situacao::Importado;
        if (resultado.resultado.situacao == ResultadoImportacao::Situacao::ComInconsistencias &&
            mostraInconsistencias)
            mostraInconsistencias(importacao);
        return resultado;
    };

    if (planejador.tipoRetorno() == TipoRetorno::Servico) {
        // Exactly "[]" is the service's word for no route; any other reply goes to the import.
        const QString resposta = planejador.consultaRetorno(m_banco, empresa, de, ate);
        if (resposta == QLatin1String("[]")) {
            m_interacao.aviso(QStringLiteral("Não foi Encontrada rotas Ativas nesse Período!"));
            resultado.situacao = Situacao::SemRota;
            return resultado;
        }
        // Lives until importado returns, so mostraInconsistencias may read it during the call but
        // must not keep the reference.
        ImportacaoRotas importacao(m_banco, m_interacao);
        resultado.resultado = planejador.importaRetorno(importacao, resposta, empresa);
        return importado(importacao);
    }

    QString caminho = arquivo;
    // The company's parameters are read only when no path was given, to choose the folder where
    // the dialog starts.
    if (caminho.isEmpty())
        caminho = m_interacao.arquivoParaAbrir(QStringLiteral("Abrir"),
                                               {QStringLiteral("Arquivos de Texto (*.txt *.TXT)")},
                                               pastaDaEmpresa(m_banco, empresa));
    if (caminho.isEmpty()) {
        resultado.situacao = Situacao::SemArquivo;
        return resultado;
    }
    ImportacaoRotas importacao(m_banco, m_interacao);
    // The reader is dereferenced without a test, and the base planner returns nullptr, so a
    // planner of type Arquivo must override leitorRetorno.
    const std::unique_ptr<LeitorRotas> leitor = planejador.leitorRetorno(m_banco, empresa);
    resultado.resultado = importacao.processaRetorno(caminho, empresa, *leitor);
    return importado(importacao);
}

RetornoRoteirizacao::ResultadoDesfazer
RetornoRoteirizacao::desfazRota(int idRetorno, const Planejador &planejador, const QString &tituloTela,
                                const std::function<void()> &listaAtualizada) {
    using Situacao = ResultadoDesfazer::Situacao;
    ResultadoDesfazer resultado;
    if (!m_interacao.pergunta(QStringLiteral("Deseja desfazer a rota importada pelo sistema?"), tituloTela))
        return resultado;
    if (!planejador.desfazPermitido()) {
        m_interacao.informacao(QStringLiteral("Processo desfazer rota Ravex não permitido."));
        resultado.situacao = Situacao::NaoPermitido;
        return resultado;
    }
    try {
        // Inside a transaction of the host the call runs behind a savepoint, so a failure of the routine
        // does not poison the host's work; the failure itself is not shown: the outcome is read below.
        Consulta desfaz(m_banco, QStringLiteral("SELECT kovra_ven.pkg_romaneio_desfazer_roteirizados("
                                                "CAST(:p_id_retorno_roteirizador AS numeric))"));
        desfaz.param(QStringLiteral("p_id_retorno_roteirizador"), idRetorno).executaProtegida();
    } catch (const std::exception &) {
    }
    // Runs even when the routine failed, since the exception was absorbed above.
    if (listaAtualizada)
        listaAtualizada();

    Consulta restante(m_banco,
                      QStringLiteral("SELECT R.INCONSISTENCIAS FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR R "
                                     "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"));
    restante.param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno).executa();
    // A row still present means the run was kept. If the routine raised an error, motivo is
    // whatever the column holds, possibly empty.
    if (restante.proxima()) {
        resultado.situacao = Situacao::Recusado;
        resultado.motivo = restante.texto(QStringLiteral("INCONSISTENCIAS"));
        m_interacao.informacao(
            QStringLiteral("A rota não pode ser desfeita, verifique o motivo no campo inconsistências."));
    } else {
        resultado.situacao = Situacao::Desfeito;
        m_interacao.informacao(QStringLiteral("Processo desfazer rota concluído."));
    }
    return resultado;
}

QString RetornoRoteirizacao::gravaArquivo(int idRetorno, const QString &pasta) {
    Consulta c(m_banco,
               QStringLiteral("SELECT R.ARQUIVO, R.NOME_ARQUIVO FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR R "
                              "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"));
    c.param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno).executa();
    if (!c.proxima() || c.nulo(QStringLiteral("ARQUIVO")))
        return QString();
    // The stored name is data, not a path: only its last part names the file, whatever folders,
    // separators or ".." it carries, so the file always lands in the given folder.
    QString nome = c.texto(QStringLiteral("NOME_ARQUIVO"));
    // lastIndexOf gives -1 for an absent separator, so a plain name is kept from position 0. For
    // a/b\c.txt the separators are at 1 and 3, and the text from 4 on, c.txt, remains.
    nome = nome.mid(std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\'))) + 1)
               .trimmed();
    // A name ending in a separator leaves nothing, and the dot names denote folders; run 42 then
    // becomes retorno_42.txt.
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        nome = QStringLiteral("retorno_%1.txt").arg(idRetorno);
    const QString caminho = QDir(pasta).filePath(nome);
    // Written under a fresh name of its own and renamed over the target: a link planted under that name
    // in a shared folder is replaced, never followed.
    const QByteArray conteudo = c.valor(QStringLiteral("ARQUIVO")).toByteArray();
    // Created in the target folder itself because a rename cannot move a file between file
    // systems.
    QTemporaryFile temporario(QDir(pasta).filePath(QStringLiteral("retorno_XXXXXX")));
    auto falha = [&](const QString &motivo) {
        return Erro(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(": ") +
                    motivo);
    };
    // flush pushes buffered bytes out, so a write error such as a full disk surfaces here and not
    // after the rename. On a throw the temporary file is removed by its destructor.
    if (!temporario.open() || temporario.write(conteudo) != conteudo.size() || !temporario.flush())
        throw falha(temporario.errorString());
    temporario.close();
    std::error_code erro;
    // The error_code form reports failure without throwing, so the user gets the same Erro with
    // the path as for a failed write.
    std::filesystem::rename(QFile::encodeName(temporario.fileName()).toStdString(),
                            QFile::encodeName(caminho).toStdString(), erro);
    if (erro)
        throw falha(QString::fromStdString(erro.message()));
    // Switched off only once the rename has succeeded, so each earlier failure still cleans up the
    // temporary file.
    temporario.setAutoRemove(false);
    return caminho;
}
