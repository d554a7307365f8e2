#include "../ViagemTeste.h"

#include "routing/RetornoRoteirizacao.h"
#include "routing/planejadores/ravex/PlanejadorRavex.h"

#include "Caminhos.h"

#include <QElapsedTimer>
#include <QProcess>

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

const QString kRotas = u"/ravex/api/roteirizacao/rotas"_s;

// Route retrieval of the Ravex company (4): its orders 3001-3004 (3003 cancelled), order 2005 of company 1,
// vehicle 1 registered as "ABC 1D23".
class RotasRavex : public ViagemTeste {
protected:
    void SetUp() override {
        ViagemTeste::SetUp();
        recursosRotasRavex(40);
        t.executa(u"SELECT teste.pedido(p, 4, DATE '2024-05-01', s) "
                  "FROM (VALUES (3001, 'L'), (3002, 'L'), (3003, 'C'), (3004, 'L')) AS o(p, s)"_s);
        m_inicio = ponteiroRotas();
    }

    // A route of the window the pointer opens (an hour after its start unless dated otherwise): its plate,
    // distance in metres and orders with their loading order (null: none given).
    Json rota(int id, const char *placa, double metros, const std::vector<std::pair<int, Json>> &pedidos,
              std::string data = {}) const {
        Json itens = Json::array();
        for (const auto &[numero, ordem] : pedidos)
            itens.push_back({{"pedido", {{"numero", numero}, {"ordemCarregamento", ordem}}}});
        return {{"id", id},
                {"data", data.empty() ? isoRavex(m_inicio.addSecs(3600)) : data},
                {"resumo", {{"distanciaAjustadaemMetros", metros}}},
                {"veiculo", {{"Placa", placa}}},
                {"itens", itens}};
    }

    void semeiaRotas(const Json &rotas) {
        servico.semeia(u"ravex"_s, u"rotas"_s, QByteArray::fromStdString(rotas.dump()));
    }

    bool processaRetorno() { return executa(4, 0, Acao::ProcessaRetorno); }

    // The manifests of the company's routes: "route:vehicle:km:route return" in route order.
    QStringList romaneios() const {
        return t
            .valor(u"SELECT COALESCE(string_agg(concat_ws(':', r.id_integracao_ravex, r.codigo_veiculo, "
                   "r.km_final, rr.nome_arquivo), ';' ORDER BY r.id_integracao_ravex), '') "
                   "FROM kovra_ven.romaneio r "
                   "LEFT JOIN kovra_ven.retorno_roteirizador rr USING (id_retorno_roteirizador) "
                   "WHERE r.id_integracao_ravex IS NOT NULL"_s)
            .toString()
            .split(u';', Qt::SkipEmptyParts);
    }

    // The orders linked to a route's manifest: "order@loading order" in loading order.
    QStringList pedidosDaRota(int idRota) const {
        return t
            .valor(
                u"SELECT COALESCE(string_agg(rp.sequencial_pedido || '@' || rp.ordem_carregamento::float8, "
                "' ' ORDER BY rp.ordem_carregamento, rp.sequencial_pedido), '') "
                "FROM kovra_ven.romaneio r "
                "JOIN kovra_ven.retorno_roteirizador_pedido rp USING (id_retorno_roteirizador) "
                "JOIN kovra_ven.pedido p ON p.sequencial_pedido = rp.sequencial_pedido "
                " AND p.sequencial_romaneio = r.sequencial_romaneio "
                "WHERE r.id_integracao_ravex = "_s +
                QString::number(idRota))
            .toString()
            .split(u' ', Qt::SkipEmptyParts);
    }

    bool ponteiroMoveu() const { return ponteiroRotas() != m_inicio; }

    QDateTime m_inicio;

    QStringList identificadores(const QString &recurso) const {
        QStringList l;
        for (const LinhaLog &r : log())
            if (r.recurso == recurso)
                l << r.identificador;
        return l;
    }
};

TEST_F(RotasRavex, JanelaVaziaRegistraEMoveOPonteiro) {
    // A route of the next day's window only.
    semeiaRotas(Json::array({rota(90, "ABC1D23", 1000, {{3001, 1}}, isoRavex(m_inicio.addSecs(25 * 3600)))}));
    EXPECT_TRUE(processaRetorno());

    const auto pedidos = servico.requisicoes(kRotas);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos.front().consulta,
              u"pDataInicial="_s + QString::fromStdString(isoRavex(m_inicio)).replace(u":"_s, u"%3A"_s) +
                  u"&pDataFinal="_s +
                  QString::fromStdString(isoRavex(m_inicio.addDays(1))).replace(u":"_s, u"%3A"_s));
    EXPECT_EQ(linhas(Cor::Destaque), QStringList{u"Nenhuma Roteirização Disponível..."_s});
    EXPECT_TRUE(romaneios().isEmpty());
    EXPECT_EQ(identificadores(u"obterRotas"_s), QStringList{u"Roteirização id:  concluída... INCLUSÃO"_s});
    EXPECT_TRUE(ponteiroMoveu());
}

// Both plate spellings find vehicle "ABC 1D23"; an item without loading order goes right after the one
// before it; distances come in metres, as JSON numbers.
TEST_F(RotasRavex, DuasRotasViramRomaneiosComSeusPedidos) {
    semeiaRotas(Json::array({rota(91, "ABC-1D23", 12345.6, {{3002, 2}, {3001, nullptr}}),
                             rota(92, "ABC1D23", 800, {{3004, 1}})}));
    EXPECT_TRUE(processaRetorno());

    EXPECT_EQ(romaneios(), (QStringList{u"91:1:12.35:Retorno Integração RAVEX"_s,
                                        u"92:1:0.80:Retorno Integração RAVEX"_s}));
    EXPECT_EQ(pedidosDaRota(91), (QStringList{u"3001@2"_s, u"3002@2"_s}));
    EXPECT_EQ(pedidosDaRota(92), QStringList{u"3004@1"_s});
    EXPECT_EQ(servico.requisicoes(kRotas + u"/91/itens"_s).size(), 1u);
    EXPECT_EQ(
        t.valor(u"SELECT string_agg(DISTINCT concat_ws('|', r.tipo_transporte, r.liberado, r.frete, "
                "r.codigo_modalidade_frete, r.km_total_viagem_roteirizacao = r.km_final, "
                "r.usuario_visto = current_user, rr.situacao, rp.placa, "
                "p.usuario_inclusao_romaneio = current_user, p.data_inclusao_romaneio IS NOT NULL), ' ') "
                "FROM kovra_ven.romaneio r JOIN kovra_ven.retorno_roteirizador rr USING "
                "(id_retorno_roteirizador) "
                "JOIN kovra_ven.retorno_roteirizador_pedido rp USING (id_retorno_roteirizador) "
                "JOIN kovra_ven.pedido p ON p.sequencial_pedido = rp.sequencial_pedido "
                "WHERE r.id_integracao_ravex = 91"_s)
            .toString(),
        u"PR|1|E|0|t|t|F|ABC-1D23|t|t"_s);
    EXPECT_EQ(linhas(Cor::Verde),
              (QStringList{u"Roteirização id: 91 concluída..."_s, u"Roteirização id: 92 concluída..."_s}));
    EXPECT_EQ(identificadores(u"obterItensRota"_s).count(u"Atualização de Ítens Rotas Concluído INCLUSÃO"_s),
              3);
    EXPECT_EQ(identificadores(u"obterRotas"_s), QStringList{u"Roteirização id: 92 concluída... INCLUSÃO"_s});
    EXPECT_TRUE(ponteiroMoveu());
}

TEST_F(RotasRavex, PlacaDesconhecidaGuardaAInconsistenciaEEncerra) {
    semeiaRotas(Json::array({rota(93, "ZZZ-9Z99", 1000, {{3001, 1}})}));
    EXPECT_FALSE(processaRetorno());

    EXPECT_EQ(
        t.valor(u"SELECT concat_ws('|', descricao_inconsistencia, placa, sequencial_pedido, codigo_empresa, "
                "sequencial_romaneio > 0, data_importacao IS NOT NULL) "
                "FROM kovra_ven.retorno_roteirizador_inconsis"_s)
            .toString(),
        u"Veículo não cadastrado.|ZZZ-9Z99|0|4|t|t"_s);
    EXPECT_TRUE(romaneios().isEmpty());
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s).toInt(), 0);
    EXPECT_EQ(linhas(Cor::Vermelho),
              (QStringList{u"Atenção! Veículo não cadastrado, verifique no console de integração"_s,
                           u"Atenção! Falha na Atualização de Rotas"_s}));
    EXPECT_TRUE(servico.requisicoes(kRotas + u"/93/itens"_s).empty());
    EXPECT_EQ(ultimoRecurso, u"obterRotas"_s);
    EXPECT_FALSE(ponteiroMoveu());
}

TEST_F(RotasRavex, PedidoCanceladoFicaForaEARecuperacaoSegue) {
    semeiaRotas(Json::array(
        {rota(94, "ABC1D23", 1000, {{3001, 1}, {3003, 2}}), rota(95, "ABC1D23", 1000, {{3004, 1}})}));
    EXPECT_TRUE(processaRetorno());

    EXPECT_EQ(pedidosDaRota(94), QStringList{u"3001@1"_s});
    EXPECT_EQ(pedidosDaRota(95), QStringList{u"3004@1"_s});
    EXPECT_TRUE(t.valor(u"SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE sequencial_pedido = 3003"_s)
                    .isNull());
    const QString cancelado = u"O Pedido 3003 está cancelado e não será vinculado ao Romaneio "_s +
                              t.valor(u"SELECT sequencial_romaneio FROM kovra_ven.romaneio "
                                      "WHERE id_integracao_ravex = 94"_s)
                                  .toString();
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{cancelado});
    EXPECT_TRUE(identificadores(u"obterItensRota"_s).contains(cancelado + u" INCLUSÃO"_s));
    EXPECT_TRUE(ponteiroMoveu());
}

// The first retrieval stops after the route with the other company's order; the retry takes the same
// window, keeps that route's manifest and links, and goes on to the next route.
TEST_F(RotasRavex, PedidoDeOutraEmpresaParaEARetentativaNaoDuplica) {
    semeiaRotas(Json::array(
        {rota(96, "ABC1D23", 1000, {{3001, 1}, {2005, 2}}), rota(97, "ABC1D23", 1000, {{3004, 1}})}));
    EXPECT_FALSE(processaRetorno());
    EXPECT_EQ(romaneios(), QStringList{u"96:1:1.00:Retorno Integração RAVEX"_s});
    EXPECT_EQ(pedidosDaRota(96), QStringList{u"3001@1"_s});
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"Pedido não é da empresa corrente"_s});
    EXPECT_EQ(identificadores(u"obterItensRota"_s),
              (QStringList{u"Atualização de Ítens Rotas Concluído INCLUSÃO"_s,
                           u"Atualização de Ítens Rotas Pendente INCLUSÃO"_s}));
    EXPECT_FALSE(ponteiroMoveu());

    interacao.mensagens.clear();
    EXPECT_TRUE(processaRetorno());
    const auto pedidos = servico.requisicoes(kRotas);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].consulta, pedidos[1].consulta);
    EXPECT_EQ(romaneios(), (QStringList{u"96:1:1.00:Retorno Integração RAVEX"_s,
                                        u"97:1:1.00:Retorno Integração RAVEX"_s}));
    EXPECT_EQ(pedidosDaRota(96), QStringList{u"3001@1"_s});
    EXPECT_EQ(pedidosDaRota(97), QStringList{u"3004@1"_s});
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s).toInt(), 2);
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"Pedido não é da empresa corrente"_s});
    EXPECT_TRUE(ponteiroMoveu());
}

// A failed item request takes back the route it was for, never a route already taken; the retry completes.
TEST_F(RotasRavex, FalhaNoMeioDesfazSoARotaEmCurso) {
    semeiaRotas(
        Json::array({rota(98, "ABC1D23", 1000, {{3001, 1}}), rota(99, "ABC1D23", 1000, {{3004, 1}})}));
    servico.falha(u"GET"_s, kRotas + u"/99/itens"_s, 500, "{\"erro\":\"indisponivel\"}");
    EXPECT_FALSE(processaRetorno());

    EXPECT_EQ(romaneios(), QStringList{u"98:1:1.00:Retorno Integração RAVEX"_s});
    EXPECT_EQ(pedidosDaRota(98), QStringList{u"3001@1"_s});
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s).toInt(), 1);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador_pedido"_s).toInt(), 1);
    EXPECT_EQ(
        linhas(Cor::Vermelho),
        (QStringList{u"Atenção! Falha na Atualização de Ítens Rotas - {\"erro\":\"indisponivel\"}, verifique "
                     "no console de integração"_s,
                     u"Atenção! Falha na Atualização de Rotas"_s}));
    // The first route's log rows were kept; the command's failure row follows, under the resource it
    // called last.
    EXPECT_EQ(identificadores(u"obterItensRota"_s),
              (QStringList{u"Atualização de Ítens Rotas Concluído INCLUSÃO"_s,
                           u"Atualização de Rotas Pendente INCLUSÃO"_s}));
    EXPECT_TRUE(identificadores(u"obterRotas"_s).isEmpty());
    EXPECT_FALSE(ponteiroMoveu());

    servico.limpa();
    EXPECT_TRUE(processaRetorno());
    EXPECT_EQ(romaneios(), (QStringList{u"98:1:1.00:Retorno Integração RAVEX"_s,
                                        u"99:1:1.00:Retorno Integração RAVEX"_s}));
    EXPECT_EQ(pedidosDaRota(99), QStringList{u"3004@1"_s});
    EXPECT_TRUE(ponteiroMoveu());
}

TEST_F(RotasRavex, ListaDeRotasRecusadaRegistraPendenteEFalha) {
    servico.falha(u"GET"_s, kRotas, 200);
    EXPECT_FALSE(processaRetorno());
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"Atenção! Falha na Atualização de Rotas"_s});
    EXPECT_EQ(identificadores(u"obterRotas"_s),
              (QStringList{u"Rotas Pendente INCLUSÃO"_s, u"Atualização de Rotas Pendente INCLUSÃO"_s}));
    EXPECT_FALSE(ponteiroMoveu());
}

TEST_F(RotasRavex, SucessoSemListaDeRotasNaoMoveOPonteiro) {
    servico.falha(u"GET"_s, kRotas, 200, R"({"success":true,"message":"ok"})");
    EXPECT_FALSE(processaRetorno());
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"Atenção! Falha na Atualização de Rotas"_s});
    EXPECT_EQ(identificadores(u"obterRotas"_s),
              (QStringList{u"Rotas Pendente INCLUSÃO"_s, u"Atualização de Rotas Pendente INCLUSÃO"_s}));
    for (const LinhaLog &l : log()) {
        if (l.recurso == u"obterRotas"_s) {
            EXPECT_EQ(l.situacao, u"Integração Pendente (Falha)"_s);
        }
    }
    EXPECT_FALSE(ponteiroMoveu());
}

// After three idle days every day is asked in turn, and the routes of each come back; the pointer moves
// to the end of each day fetched completely, and no further: a day that stops keeps its place.
TEST_F(RotasRavex, DiasSemBuscaSaoPedidosUmAUm) {
    const QDateTime inicio = m_inicio.addDays(-3);
    t.executa(u"UPDATE kovra_mat.integracao_recurso SET ponteiro_integracao = '%1' WHERE "
              "id_integracao_recurso = 4"_s.arg(inicio.toString(u"yyyy-MM-dd HH:mm:ss"_s)));
    semeiaRotas(
        Json::array({rota(81, "ABC1D23", 1000, {{3001, 1}}, isoRavex(inicio.addSecs(3600))),
                     rota(82, "ABC1D23", 1000, {{3002, 1}}, isoRavex(inicio.addDays(1).addSecs(3600))),
                     rota(83, "ZZZ9Z99", 1000, {{3004, 1}}, isoRavex(inicio.addDays(2).addSecs(3600)))}));
    // The third day's route has a plate the ERP does not know: the retrieval stops there.
    EXPECT_FALSE(processaRetorno());
    EXPECT_EQ(romaneios().size(), 2);
    EXPECT_EQ(ponteiroRotas(), inicio.addDays(2));
    const auto janelas = servico.requisicoes(kRotas);
    ASSERT_EQ(janelas.size(), 3u);
    for (int dia = 0; dia < 3; ++dia)
        EXPECT_TRUE(janelas[dia].consulta.startsWith(
            u"pDataInicial="_s +
            QString::fromStdString(isoRavex(inicio.addDays(dia))).replace(u":"_s, u"%3A"_s)))
            << janelas[dia].consulta.toStdString();

    // The vehicle registered, the retrieval takes up the third day and goes on up to now.
    t.executa(u"UPDATE kovra_fro.equipamento SET numero_placa = 'ZZZ9Z99' WHERE codigo_equipamento = 1"_s);
    servico.limpa();
    EXPECT_TRUE(processaRetorno());
    EXPECT_EQ(romaneios().size(), 3);
    EXPECT_EQ(servico.requisicoes(kRotas).size(), 2u);
    EXPECT_GE(ponteiroRotas(), m_inicio.addSecs(2 * 3600 - 60));
    EXPECT_LE(ponteiroRotas(), QDateTime::currentDateTime());
}

// A workstation writing this company's routes holds the retrieval's lock: the other waits a bounded time,
// then stops saying why; nothing of it is written and its window stays.
TEST_F(RotasRavex, OutraEstacaoBuscandoAsRotasEsperaEPara) {
    configuracao.define(u"Banco/EsperaBloqueio"_s, u"1"_s);
    semeiaRotas(Json::array({rota(91, "ABC1D23", 1000, {{3001, 1}})}));
    SessaoParalela outra(t);
    ASSERT_TRUE(outra.executa(
        u"BEGIN; SELECT 1 FROM kovra_mat.integracao_recurso WHERE id_integracao_recurso = 4 FOR NO KEY UPDATE"_s));
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(processaRetorno());
    EXPECT_LT(relogio.elapsed(), 8000);
    EXPECT_TRUE(
        linhas(Cor::Vermelho)
            .contains(u"Atenção! As rotas desta empresa estão sendo buscadas em outra estação. Processe o "
                      "retorno novamente quando ela terminar."_s));
    EXPECT_TRUE(romaneios().isEmpty());
    EXPECT_FALSE(ponteiroMoveu());

    // An order an ERP user holds stops the retrieval the same way, naming the order.
    ASSERT_TRUE(
        outra.executa(u"ROLLBACK; BEGIN; SELECT 1 FROM kovra_ven.pedido WHERE sequencial_pedido = 3001 "
                      "FOR UPDATE"_s));
    interacao.mensagens.clear();
    EXPECT_FALSE(processaRetorno());
    EXPECT_TRUE(linhas(Cor::Preto)
                    .contains(u"O pedido 3001 está em uso por outro usuário. Processe o retorno "
                              "novamente quando o pedido for liberado."_s))
        << interacao.registros(Cor::Preto).join(u'\n').toStdString();
    EXPECT_TRUE(romaneios().isEmpty());

    ASSERT_TRUE(outra.executa(u"ROLLBACK"_s));
    interacao.mensagens.clear();
    EXPECT_TRUE(processaRetorno());
    EXPECT_EQ(pedidosDaRota(91), QStringList{u"3001@1"_s});
}

// Two workstations fetching the same company's routes at once, each a program of its own: every route
// becomes one manifest, every order is linked once, and both end.
TEST_F(RotasRavex, DuasEstacoesAoMesmoTempoFazemCadaRotaUmaVez) {
    Json rotas = Json::array();
    for (int r = 0; r < 4; ++r)
        rotas.push_back(rota(60 + r, "ABC1D23", 1000, {{5000 + 2 * r, 1}, {5001 + 2 * r, 2}}));
    semeiaRotas(rotas);
    t.executa(u"SELECT teste.pedido(p, 4, DATE '2024-05-01') FROM generate_series(5000, 5007) p"_s);
    for (int r = 0; r < 4; ++r)
        servico.lento(kRotas + u"/%1/itens"_s.arg(60 + r), 300);
    QObject dono;
    std::vector<QProcess *> estacoes;
    for (int i = 0; i < 2; ++i) {
        auto *p = new QProcess(&dono);
        p->setProgram(pastaBuild() + u"/roteirizacao"_s);
        p->setArguments({u"--db"_s, t.conninfo(), u"--empresa"_s, u"4"_s, u"--sim"_s, u"retorno"_s});
        p->start();
        estacoes.push_back(p);
    }
    for (QProcess *p : estacoes) {
        ASSERT_TRUE(p->waitForFinished(60000)) << "a retrieval did not end";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString()
                                    << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(romaneios().size(), 4);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s).toInt(), 4);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador_pedido"_s).toInt(), 8);
    EXPECT_EQ(
        t.valor(u"SELECT count(DISTINCT sequencial_pedido) FROM kovra_ven.retorno_roteirizador_pedido"_s)
            .toInt(),
        8);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(pedidosDaRota(60 + r).size(), 2);
    // Both asked for every route's items: the second found the first's manifests, or made them.
    EXPECT_EQ(servico.requisicoes(kRotas + u"/60/itens"_s).size(), 2u);
}

// The demo's service plans the orders registered with it: one route per delivery unit and day, on the
// vehicles registered with it, each order planned once.
TEST_F(RotasRavex, ServicoPlanejaOsPedidosRegistrados) {
    servico.semeia(u"ravex"_s, u"veiculos"_s, R"({"500": {"placa": "ABC1D23"}})");
    servico.semeia(u"ravex"_s, u"pedidos"_s, R"({
        "601": {"corpo": {"numero": "3004", "estimativaEntrega": "2024-05-03T00:00:00.000Z", "unidadeId": "7"}},
        "602": {"corpo": {"numero": "3001", "estimativaEntrega": "2024-05-03T00:00:00.000Z", "unidadeId": "7"}},
        "603": {"corpo": {"numero": "3002", "estimativaEntrega": "2024-05-04T00:00:00.000Z", "unidadeId": "7"}}})");
    EXPECT_TRUE(processaRetorno());

    const QStringList criados = romaneios();
    ASSERT_EQ(criados.size(), 2);
    const int primeira = criados[0].section(u':', 0, 0).toInt();
    const int segunda = criados[1].section(u':', 0, 0).toInt();
    EXPECT_EQ(pedidosDaRota(primeira), (QStringList{u"3001@1"_s, u"3004@2"_s}));
    EXPECT_EQ(pedidosDaRota(segunda), QStringList{u"3002@1"_s});

    // Planned once: the next window finds nothing new.
    interacao.mensagens.clear();
    EXPECT_TRUE(processaRetorno());
    EXPECT_EQ(romaneios().size(), 2);
    EXPECT_EQ(linhas(Cor::Destaque), QStringList{u"Nenhuma Roteirização Disponível..."_s});
}

// "Processar Retorno" of the integration screen on the Ravex layout: the monitoring run fetches the routes,
// the run is listed with the imported runs, and undoing it is refused without calling the database.
TEST_F(RotasRavex, ProcessarRetornoListaERecusaDesfazer) {
    semeiaRotas(Json::array({rota(91, "ABC1D23", 1000, {{3001, 1}})}));
    const PlanejadorRavex ravex;
    RetornoRoteirizacao retorno(t.banco(), interacao);
    int empresaRecebida = 0;
    retorno.retornoPorServico = [&](int empresa) {
        empresaRecebida = empresa;
        return processaRetorno();
    };
    interacao.respostas.push_back(true);
    const auto resultado = retorno.processaRetorno(4, ravex, {});
    EXPECT_EQ(resultado.situacao, RetornoRoteirizacao::ResultadoProcessamento::Situacao::PorServico);
    EXPECT_TRUE(resultado.servicoConcluido);
    EXPECT_EQ(empresaRecebida, 4);
    EXPECT_TRUE(interacao.arquivos.empty());

    const int id = t.valor(u"SELECT id_retorno_roteirizador FROM kovra_ven.retorno_roteirizador "
                           "WHERE codigo_empresa = 4 AND nome_arquivo = 'Retorno Integração RAVEX' "
                           "AND situacao = 'F' AND data_importacao::date = current_date"_s)
                       .toInt();
    ASSERT_GT(id, 0);
    interacao.mensagens.clear();
    interacao.respostas.push_back(true);
    const auto desfeito = retorno.desfazRota(id, ravex, u"Integração"_s);
    EXPECT_EQ(desfeito.situacao, RetornoRoteirizacao::ResultadoDesfazer::Situacao::NaoPermitido);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Informacao),
              QStringList{u"Processo desfazer rota Ravex não permitido."_s});
    EXPECT_EQ(pedidosDaRota(91), QStringList{u"3001@1"_s});
}

} // namespace
