/*
 * Builds a modal menu in which each button runs one shared dialog or raises one sample error, then
 * reports the outcome in a message box. Four search dialogs are created once, get the session
 * before the menu opens and keep their state between clicks; the registry, CEP and login dialogs
 * are created anew on each click. Actions run through executaComando with one shared
 * InteracaoDialogos, and a failure handler set for the menu's lifetime passes messages to the
 * error form. That handler refers to a local object, so it is removed before the function returns.
 */
#include "DemonstracaoDialogos.h"

#include "common/Erros.h"
#include "common/InteracaoDialogos.h"
#include "common/TF_Erro.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "dialogs/TF_ExpedicaoLogin.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "registration/TF_CEP.h"
#include "registration/TF_SEFAZ.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Must stay without WHERE or ORDER BY: the search by name appends its own WHERE to this text.
const QString kClientes =
    QStringLiteral("SELECT codigo_cliente, razao_social, nome_fantazia, cidade, uf FROM kovra_fin.cliente");
const QString kProdutos =
    QStringLiteral("SELECT codigo_produto, descricao, codigo_unidade_medida FROM kovra_ven.produto");
// Here sel is 0 in every row, and ativo turns 'A' into 1 and anything else, null included, into 0.
const QString kVeiculos =
    QStringLiteral("SELECT 0 AS sel, codigo_equipamento, numero_placa, uf_placa, "
                   "CASE WHEN ativo_inativo = 'A' THEN 1 ELSE 0 END AS ativo FROM kovra_fro.equipamento");

// Shows the outcome modally over pai, so the menu takes no further click until the message is
// dismissed.
void mostraEscolha(QWidget *pai, const QString &texto) {
    QMessageBox::information(pai, QStringLiteral("Pesquisa"), texto);
}
} // namespace

// The item actions capture locals by reference, which holds only because menu.exec() blocks here
// while those locals are alive. The return value is 0 however the menu is closed.
int abreDemonstracaoDialogos(const BancoDados &banco) {
    TF_Erro erro;
    erro.defineSessao(banco);
    // The handler keeps a reference to erro, so it must not outlive this function.
    InteracaoDialogos::defineTratadorFalhas([&erro](const QString &m) { erro.Translate(m); });
    TF_PesquisaGlobal pesquisa;
    TF_PesquisaGlobal2 pesquisa2;
    TF_PesquisaGlobal5 pesquisa5;
    TF_PesquisaGlobal5Report pesquisaRelatorio;
    pesquisa.defineSessao(banco);
    pesquisa2.defineSessao(banco);
    pesquisa5.defineSessao(banco);
    pesquisaRelatorio.defineSessao(banco);

    QDialog menu;
    menu.setWindowTitle(QStringLiteral("Diálogos do plug-in"));
    auto *layout = new QVBoxLayout(&menu);
    layout->addWidget(new QLabel(QStringLiteral("Diálogos compartilhados sobre os dados de demonstração:")));
    InteracaoDialogos interacao(&menu);
    // The slot copies acao, because the parameter is gone once item returns, but refers to
    // interacao, which lives as long as the menu. An exception must not escape a Qt slot, so no
    // action is called from the slot directly.
    auto item = [&](const QString &texto, const std::function<void()> &acao) {
        auto *b = new QPushButton(texto, &menu);
        layout->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, &menu,
                         [&interacao, acao] { executaComando(interacao, acao); });
    };
    item(QStringLiteral("Clientes (TF_PesquisaGlobal5)"), [&] {
        // An invalid QVariant means a cancelled search; a valid value counts as a choice even if
        // its text is empty.
        const QVariant v = pesquisa5.Open(kClientes, 1, 2, 3, pgWordSearch, QStringLiteral("razao_social"));
        mostraEscolha(&menu, v.isValid() ? QStringLiteral("Cliente %1").arg(v.toString())
                                         : QStringLiteral("Pesquisa cancelada"));
    });
    item(QStringLiteral("Produtos (TF_PesquisaGlobal2)"), [&] {
        const QVariant v = pesquisa2.Open(kProdutos, 2, 2, 1, pgWordSearch);
        mostraEscolha(&menu, v.isValid() ? v.toString() : QStringLiteral("Pesquisa cancelada"));
    });
    item(QStringLiteral("Clientes por nome (TF_PesquisaGlobal)"), [&] {
        // Built from kClientes on every click, so the WHERE is never appended twice to the reused
        // dialog. The typed text has to arrive through the :WordSearch parameter.
        pesquisa.SQL = kClientes + QStringLiteral(" WHERE upper(razao_social) LIKE :WordSearch");
        pesquisa.ResultField = 2;
        pesquisa.WordSearch = true;
        const QVariant v = pesquisa.Open();
        mostraEscolha(&menu, v.isValid() ? v.toString() : QStringLiteral("Pesquisa cancelada"));
    });
    item(QStringLiteral("Veículos, vários (TF_PesquisaGlobal5Report)"), [&] {
        pesquisaRelatorio.parametrosPesquisa.Sql = kVeiculos;
        pesquisaRelatorio.parametrosPesquisa.utilizaMultiplasSelecao = true;
        const auto placas = pesquisaRelatorio.Open();
        // Cancelling is told apart from an empty choice: an empty list would still show
        // "Escolhidos: " with nothing after it.
        mostraEscolha(&menu, placas ? QStringLiteral("Escolhidos: %1").arg(placas->join(QStringLiteral(", ")))
                                    : QStringLiteral("Pesquisa cancelada"));
    });
    item(QStringLiteral("Consulta Cadastro de um cliente (TF_SEFAZ)"), [&] {
        // The first legal entity among the demo's clients, as the client registration screen opens it.
        Consulta cliente(banco, QStringLiteral("SELECT cgc FROM kovra_fin.cliente WHERE tipo_pessoa = 'J' "
                                               "ORDER BY codigo_cliente LIMIT 1"));
        const QString documento = cliente.primeiroValor().toString();
        TF_SEFAZ consulta(banco, &menu);
        const int resultado = consulta.ConsultaNovoCNPJ(EmpresaSessao(banco).toDouble(), documento);
        mostraEscolha(&menu, QStringLiteral("Consulta de %1: resultado %2").arg(documento).arg(resultado));
    });
    item(QStringLiteral("Pesquisa CEP (TF_CEP)"), [&] {
        TF_CEP cep(banco, &menu);
        const int resultado = cep.Pesquisa();
        // Only a result of 0 means that a CEP was chosen, so Dados() is read in that case alone.
        mostraEscolha(&menu, resultado == 0 ? QStringLiteral("CEP %1").arg(cep.Dados().CEP)
                                            : QStringLiteral("Pesquisa sem CEP escolhido"));
    });
    item(QStringLiteral("Login da expedição (TF_ExpedicaoLogin)"), [&] {
        TF_ExpedicaoLogin login(banco, &menu);
        login.exec();
        mostraEscolha(&menu, login.Conectou ? QStringLiteral("Usuário confirmado")
                                            : QStringLiteral("Login não confirmado"));
    });
    item(QStringLiteral("Erro de banco de exemplo"), [&] {
        // A company registered twice: the database refuses it and nothing changes.
        executaSql(banco,
                   QStringLiteral("INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) "
                                  "SELECT codigo_empresa, razao_social FROM kovra_fis.empresa LIMIT 1"));
    });
    item(QStringLiteral("Erro de contabilização de exemplo"), [&] {
        // What the online accounting leaves before it raises its error.
        executaSql(banco, QStringLiteral(
                              "INSERT INTO kovra_fis.contabilizacao_pendencia (codigo_empresa, data, "
                              "chave, especie, documento, descricao_erro) VALUES (1, LOCALTIMESTAMP(0), "
                              "'NF-1001', 'NF', '1001', 'Conta contábil não informada para o CFOP 5102')"));
        // Thrown after the pending row is written, and about the same document, 1001.
        throw Erro(QStringLiteral("ERRO: CTB_ONLINE - lançamento da nota 1001 recusado"));
    });
    auto *sair = new QPushButton(QStringLiteral("&Sair"), &menu);
    layout->addWidget(sair);
    QObject::connect(sair, &QPushButton::clicked, &menu, &QDialog::accept);
    menu.exec();
    // Clears the handler while erro still exists; a later failure would otherwise call into a
    // destroyed form.
    InteracaoDialogos::defineTratadorFalhas({});
    return 0;
}
