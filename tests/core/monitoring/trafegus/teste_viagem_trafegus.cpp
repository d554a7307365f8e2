#include "../ViagemTeste.h"
#include "common/Erros.h"
#include "monitoring/trafegus/RegrasTrafegus.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

// Manifest 702 of company 1 (Trafegus), its trip inserted at Trafegus as 555.
const QString kStatusViagem = u"/trafegus/viagem/555/status"_s;

class ViagemTrafegus : public ViagemTeste {
protected:
    void SetUp() override {
        ViagemTeste::SetUp();
        t.executa(
            u"UPDATE kovra_ven.romaneio SET id_viagem_trafegus = 555 WHERE sequencial_romaneio = 702"_s);
    }

    void defineStatus(int status) {
        t.executa(
            u"UPDATE kovra_ven.romaneio SET status_monitoramento = %1 WHERE sequencial_romaneio = 702"_s.arg(
                status));
    }
    int status() const {
        return t
            .valor(u"SELECT status_monitoramento FROM kovra_ven.romaneio WHERE sequencial_romaneio = 702"_s)
            .toInt();
    }

    // "resource|identifier|key|situation|status message" of every row but the authentication's.
    QStringList registro() const {
        Consulta q(
            t.banco(),
            u"SELECT upper(r.nome_recurso) || '|' || l.identificador || '|' || l.chave || '|' || l.situacao "
            "|| '|' || l.mensagem_retorno AS linha FROM kovra_mat.integracao_log l "
            "JOIN kovra_mat.integracao_recurso r USING (id_integracao_recurso) "
            "WHERE upper(r.nome_recurso) <> 'AUTHENTICATE' ORDER BY l.id_integracao_log"_s);
        q.executa();
        QStringList linhas;
        while (q.proxima())
            linhas << q.texto(u"linha"_s);
        return linhas;
    }
};

// The confirmation and the cancellation of the trip: the exact body, the trip id in the URL, basic
// authentication and the application header; 201 moves the manifest and logs the outcome as "Sucesso".
TEST_F(ViagemTrafegus, ResolveEfetivaECancelaCancelaAViagem) {
    // Each case on a trip of its own: Trafegus takes no change of a cancelled trip.
    struct Caso {
        int idViagem;
        int inicial;
        Acao acao;
        QByteArray corpo;
        int final;
        QString mensagem, linhaLog;
    };
    const Caso casos[] = {
        {555, 1, Acao::Resolve, R"( {"status_viagem": {"id_novo_status": 1}})", 2,
         u"Viagem Efetivada com sucesso!"_s,
         u"ATUALIZARVIAGEM|Efetivando viagem INCLUSÃO|702|Integração Concluida|Sucesso"_s},
        {556, 1, Acao::Cancela, R"( {"status_viagem": {"id_novo_status": 2}})", 3,
         u"Viagem Cancelada com sucesso!"_s,
         u"CANCELARVIAGEM|Cancelamento viagem INCLUSÃO|702|Integração Concluida|Sucesso"_s},
        {557, 2, Acao::Cancela, R"( {"status_viagem": {"id_novo_status": 2}})", 3,
         u"Viagem Cancelada com sucesso!"_s,
         u"CANCELARVIAGEM|Cancelamento viagem INCLUSÃO|702|Integração Concluida|Sucesso"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhaLog.toStdString() + " de " + std::to_string(c.inicial));
        defineStatus(c.inicial);
        t.executa(
            u"UPDATE kovra_ven.romaneio SET id_viagem_trafegus = %1 WHERE sequencial_romaneio = 702"_s.arg(
                c.idViagem));
        t.executa(u"DELETE FROM kovra_mat.integracao_log"_s);
        servico.limpa();
        interacao.mensagens.clear();

        ASSERT_TRUE(executa(1, 702, c.acao)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
        EXPECT_EQ(status(), c.final);
        const auto chamadas = servico.requisicoes(u"/trafegus/viagem/%1/status"_s.arg(c.idViagem));
        ASSERT_EQ(chamadas.size(), 1u);
        EXPECT_EQ(chamadas[0].metodo, u"PUT"_s);
        EXPECT_EQ(chamadas[0].corpo, c.corpo);
        EXPECT_EQ(chamadas[0].cabecalhos.value(u"x-app-trafegus"_s),
                  QLatin1String(ConfiguracaoWeb::kAplicacaoTrafegus));
        EXPECT_TRUE(chamadas[0].cabecalhos.value(u"authorization"_s).startsWith(u"Basic "_s));
        EXPECT_EQ(linhas(Cor::Verde), QStringList{c.mensagem});
        EXPECT_EQ(registro(), QStringList{c.linhaLog});
    }
}

// A status the command has nothing to do at calls nothing: "Resolve" of a confirmed trip, "Cancela" of a
// manifest never sent.
TEST_F(ViagemTrafegus, SemViagemAMudarNaoChamaOServico) {
    defineStatus(2);
    EXPECT_TRUE(executa(1, 702, Acao::Resolve));
    defineStatus(0);
    EXPECT_TRUE(executa(1, 702, Acao::Cancela));
    EXPECT_TRUE(servico.requisicoes(kStatusViagem).empty());
    EXPECT_EQ(status(), 0);
}

// A confirmation Trafegus answers with another status: its reply in red, the manifest unchanged, one row
// with that status and "Falha". A cancellation the service cannot answer keeps the manifest as it was.
TEST_F(ViagemTrafegus, RecusaEFalhaMantemORomaneio) {
    defineStatus(1);
    servico.falha(u"PUT"_s, kStatusViagem, 400, R"({"error":["Viagem em andamento"]})");
    EXPECT_FALSE(executa(1, 702, Acao::Resolve));
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"{\"error\":[\"Viagem em andamento\"]}"_s});
    EXPECT_EQ(
        registro(),
        QStringList{u"ATUALIZARVIAGEM|Efetivando viagem INCLUSÃO|702|Integração Pendente (Cliente)|Falha"_s});

    servico.limpa();
    interacao.mensagens.clear();
    servico.falha(u"PUT"_s, kStatusViagem, 503, R"({"error":["Indisponível"]})");
    EXPECT_FALSE(executa(1, 702, Acao::Cancela));
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(
        linhas(Cor::Vermelho),
        QStringList{u"Atenção! Falha no cancelamento da viagem - {\"error\":[\"Indisponível\"]}, verique no "
                    "console de integração"_s});
}

// "Envia" of manifest 702 with its vehicle, driver, assistant, carrier, places and freight documents
// (tests/fixtures/sql/base_viagem_trafegus.sql).
class EnviaTrafegus : public ViagemTrafegus {
protected:
    void SetUp() override {
        ViagemTrafegus::SetUp();
        carregaFixture(t, u"sql/base_viagem_trafegus.sql"_s);
    }

    // Trafegus already knows the vehicle, the driver, the assistant and the carrier.
    void conhecidosPeloTrafegus() {
        servico.semeia(u"trafegus"_s, u"veiculos"_s, R"({"901":{"placa":"ABC1D23"}})");
        servico.semeia(u"trafegus"_s, u"motoristas"_s, R"({"902":{"cpf_motorista":"12345678909"}})");
        servico.semeia(u"trafegus"_s, u"ajudantes"_s, R"({"903":{"cpf_ajudante":"98765432100"}})");
        servico.semeia(u"trafegus"_s, u"transportadores"_s,
                       R"({"904":{"documento_transportador":"22333444000155"}})");
    }

    // "vehicle driver assistant trip status" ids the ERP keeps ("-" for none).
    QString ids() const {
        return t
            .valor(
                u"SELECT concat_ws(' ', "
                "(SELECT COALESCE(id_integracao_trafegus::text, '-') FROM kovra_fro.equipamento "
                " WHERE codigo_equipamento = 1), "
                "(SELECT COALESCE(id_motorista_trafegus::text, '-') FROM kovra_rh.funcionario "
                " WHERE codigo_funcionario = 301), "
                "(SELECT COALESCE(id_motorista_trafegus::text, '-') FROM kovra_rh.funcionario "
                " WHERE codigo_funcionario = 302), "
                "(SELECT COALESCE(id_viagem_trafegus::text, '-') || ' ' || COALESCE(status_monitoramento, 0) "
                " FROM kovra_ven.romaneio WHERE sequencial_romaneio = 702))"_s)
            .toString();
    }
};

const QString kVeiculo = u"/trafegus/veiculo"_s;
const QString kMotorista = u"/trafegus/motorista"_s;
const QString kAjudante = u"/trafegus/ajudante"_s;
const QString kTransportador = u"/trafegus/transportador"_s;
const QString kViagem = u"/trafegus/viagem"_s;

// A place of the trip as Trafegus receives it, every value a string.
Json local(const char *descricao, const char *logradouro, const char *cep, const char *numero,
           const char *bairro, const char *ibge, const char *uf, const char *latitude,
           const char *longitude) {
    return {{"vloc_descricao", descricao},
            {"logradouro", logradouro},
            {"complemento", ""},
            {"cep", cep},
            {"numero", numero},
            {"bairro", bairro},
            {"cida_descricao_ibge", ibge},
            {"sigla_estado", uf},
            {"pais", ""},
            {"refe_latitude", latitude},
            {"refe_longitude", longitude}};
}

// The first "Envia" registers everything Trafegus does not know, each id kept in the ERP, then inserts
// the trip (status 1, its id kept) and confirms it (status 2).
TEST_F(EnviaTrafegus, PrimeiroEnviaCriaTudoInsereEConfirma) {
    ASSERT_TRUE(executa(1, 702, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();

    // Ids drawn in order: vehicle 1, driver 2, assistant 3, carrier 4, trip 5.
    EXPECT_EQ(chamadas(),
              QStringList({u"GET "_s + kVeiculo + u"/ABC1D23"_s, u"POST "_s + kVeiculo,
                           u"GET "_s + kMotorista + u"/123.456.789-09"_s, u"POST "_s + kMotorista,
                           u"GET "_s + kAjudante + u"/987.654.321-00"_s, u"POST "_s + kAjudante,
                           u"GET "_s + kTransportador + u"/22.333.444/0001-55"_s, u"POST "_s + kTransportador,
                           u"POST "_s + kViagem, u"PUT "_s + kViagem + u"/5/status"_s}));
    EXPECT_EQ(ids(), u"1 2 3 5 2"_s);
    for (const auto &r : servico.requisicoes()) {
        EXPECT_EQ(r.cabecalhos.value(u"x-app-trafegus"_s), QLatin1String(ConfiguracaoWeb::kAplicacaoTrafegus))
            << r.caminho.toStdString();
        EXPECT_TRUE(r.cabecalhos.value(u"authorization"_s).startsWith(u"Basic "_s))
            << r.caminho.toStdString();
    }

    const std::pair<QString, QByteArray> criacoes[] = {
        {kVeiculo, R"({"veiculo":[{"placa":"ABC1D23","tipo_veiculo":"3"}]})"},
        {kMotorista,
         R"({"motorista":[{"cpf_motorista":"123.456.789-09","nome":"Valdir Aparecido Moraes"}]})"},
        {kAjudante, R"({"ajudante":[{"cpf_ajudante":"987.654.321-00","nome":"Josué Ferreira Lima"}]})"},
        {kTransportador,
         R"({"transportador":[{"documento_transportador":"22.333.444/0001-55","tipo_pessoa":)"
         R"("pjur","nome":"Transportes Moraes Ltda","razao_social":"Transportes Moraes Ltda"}]})"},
    };
    for (const auto &[caminho, esperado] : criacoes)
        EXPECT_EQ(corpo(u"POST"_s, caminho), esperado) << caminho.toStdString();

    // The trip, member by member. Places in loading order: client 101 (loaded first, so also the
    // destination) has only a cancelled freight document; client 100 at its place in RJ has 4401. The
    // destination carries the manifest's first active document. The load's value goes with a decimal
    // point, the other amounts in the regional format.
    const Json lido = Json::parse(corpo(u"POST"_s, kViagem).toStdString(), nullptr, false);
    ASSERT_TRUE(lido.is_object() && lido.contains("viagem") && lido["viagem"].size() == 1u);
    Json viagem = lido["viagem"][0];
    const Json conhecimentos = {
        {{"vlco_numero", "4401"},
         {"vlco_valor", "150,4"},
         {"notas_fiscais", {{{"vnfi_numero", "1601"}, {"vnfi_pedido", "2005"}, {"vnfi_valor", "1234,5"}}}}}};
    const Json campinas = local("ACOUGUE E EMPÓRIO SAO JOAO LTD", "Av. Brasil,", "13024000", "", "Cambuí",
                                "3509502", "SP", "-22.894300", "-47.052100");
    Json rio = local("Mercado São José", "Rua do Porto,7", "20081000", "7", "Saúde", "3304557", "RJ",
                     "-22.897500", "-43.180700");
    rio["conhecimentos"] = conhecimentos;
    Json destino = campinas;
    destino["conhecimentos"] = conhecimentos;
    // The forecasts: ten minutes from now and a day from now, with the local offset.
    const QDateTime agora = QDateTime::currentDateTime();
    QDateTime previsao[2];
    for (int i = 0; i < 2; ++i) {
        const char *membro = i == 0 ? "viag_previsao_inicio" : "viag_previsao_fim";
        ASSERT_TRUE(viagem[membro].is_string()) << membro;
        const QString texto = QString::fromStdString(viagem[membro].get<std::string>());
        previsao[i] = QDateTime::fromString(texto, Qt::ISODateWithMs);
        ASSERT_TRUE(previsao[i].isValid()) << texto.toStdString();
        EXPECT_EQ(dataHoraTrafegus(previsao[i].toLocalTime()), texto);
        viagem[membro] = "…";
    }
    EXPECT_LE(qAbs(previsao[0].secsTo(agora.addSecs(600))), 60);
    EXPECT_EQ(previsao[0].secsTo(previsao[1]), 24 * 3600 - 600);
    confereCorpo(QByteArray::fromStdString(viagem.dump()),
                 {{"viag_codigo_externo", "702"},
                  {"viag_ttra_codigo", "2"},
                  {"viag_pgpg_codigo", "101"},
                  {"documento_transportador", "22.333.444/0001-55"},
                  {"viag_valor_carga", "1334.75"},
                  {"veiculos", {{{"placa", "ABC1D23"}}}},
                  {"motoristas", {{{"cpf_moto", "123.456.789-09"}}}},
                  {"viag_previsao_inicio", "…"},
                  {"viag_previsao_fim", "…"},
                  {"coordenadas", "nvtkCdrg{Gq@wBkAyC"},
                  {"origem", local("Genérico", "Av. Industrial", "13213-000", "500", "Distrito Industrial",
                                   "Jundiaí", "SP", "-23.18670012", "-46.88430019")},
                  {"locais", {campinas, rio}},
                  {"destino", destino}});

    EXPECT_EQ(linhas(Cor::Verde),
              QStringList({u"Veículo enviado com sucesso!"_s, u"Motorista enviado com sucesso!"_s,
                           u"Ajudante não encontrado, iniciando inclusão do ajudante"_s,
                           u"Ajudante enviado com sucesso!"_s,
                           u"Transportador não encontrado, iniciando inclusão do transportador"_s,
                           u"Transportador enviado com sucesso!"_s, u"Viagem enviado com sucesso!"_s,
                           u"Viagem Efetivada com sucesso!"_s}));
    // The assistant's search is logged even when it finds nobody; the other searches only when found.
    EXPECT_EQ(
        registro(),
        QStringList(
            {u"ENVIARVEICULO|EnviarVeiculo Placa: ABC1D23 INCLUSÃO|702|Integração Concluida|Sucesso"_s,
             u"ENVIARMOTORISTA|EnviarMotorista Romaneio: 702 INCLUSÃO|50|Integração Concluida|Sucesso"_s,
             u"BUSCARAJUDANTE|BuscarAjudante Romaneio:702 CONSULTA|51|Integração Concluida|Falha"_s,
             u"ENVIARAJUDANTE|EnviarAjudante Romaneio: 702 INCLUSÃO|51|Integração Concluida|Sucesso"_s,
             u"ENVIARTRANSPORTADOR|EnviarTransportador Romaneio: 702 INCLUSÃO|702|Integração "
             "Concluida|Sucesso"_s,
             u"INSERIRVIAGEM|InserirViagem Romaneio: 702 INCLUSÃO|702|Integração Concluida|Sucesso"_s,
             u"ATUALIZARVIAGEM|Efetivando viagem INCLUSÃO|702|Integração Concluida|Sucesso"_s}));
}

// What Trafegus knows is found, not created: its ids are kept, each search logged with the URL it called.
TEST_F(EnviaTrafegus, TudoEncontradoSoInsereAViagem) {
    conhecidosPeloTrafegus();
    ASSERT_TRUE(executa(1, 702, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();

    EXPECT_EQ(chamadas(), QStringList({u"GET "_s + kVeiculo + u"/ABC1D23"_s,
                                       u"GET "_s + kMotorista + u"/123.456.789-09"_s,
                                       u"GET "_s + kAjudante + u"/987.654.321-00"_s,
                                       u"GET "_s + kTransportador + u"/22.333.444/0001-55"_s,
                                       u"POST "_s + kViagem, u"PUT "_s + kViagem + u"/1/status"_s}));
    EXPECT_EQ(ids(), u"901 902 903 1 2"_s);
    EXPECT_EQ(linhas(Cor::Verde),
              QStringList({u"Veículo encontrado, iniciando atualização do veículo"_s,
                           u"Motorista encontrado, iniciando atualização do motorista"_s,
                           u"Transportador encontrado"_s, u"Viagem enviado com sucesso!"_s,
                           u"Viagem Efetivada com sucesso!"_s}));
    EXPECT_TRUE(linhas(Cor::Preto).contains(u"Ajudante encontrado, iniciando atualização do ajudante"_s));
    const QStringList esperado = {
        u"BUSCARVEICULO|BuscarVeiculo Placa: ABC1D23 CONSULTA|702|Integração Concluida|Sucesso"_s,
        u"BUSCARMOTORISTA|BuscarMotorista Romaneio: 702 CONSULTA|50|Integração Concluida|Sucesso"_s,
        u"BUSCARAJUDANTE|BuscarAjudante Romaneio:702 CONSULTA|51|Integração Concluida|Sucesso"_s,
        u"BUSCARTRANSPORTADOR|BuscarTransportador Romaneio: 702 CONSULTA|702|Integração Concluida|Sucesso"_s};
    EXPECT_EQ(registro().mid(0, 4), esperado);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().front().recurso, u"BuscarVeiculo"_s);
    EXPECT_EQ(log().front().envio, servico.urlBase() + kVeiculo + u"/ABC1D23"_s);
}

// Without an assistant the assistant is not searched; a vehicle whose rodado Trafegus has no kind for
// goes with an empty kind.
TEST_F(EnviaTrafegus, SemAjudanteERodadoDesconhecido) {
    t.executa(u"UPDATE kovra_ven.romaneio SET codigo_entregador = NULL WHERE sequencial_romaneio = 702"_s);
    t.executa(u"UPDATE kovra_fro.equipamento SET tipo_rodado = 'TRUCK' WHERE codigo_equipamento = 1"_s);
    ASSERT_TRUE(executa(1, 702, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_TRUE(servico.requisicoes(kAjudante + u"/987.654.321-00"_s).empty());
    EXPECT_EQ(corpo(u"POST"_s, kVeiculo), R"({"veiculo":[{"placa":"ABC1D23","tipo_veiculo":""}]})");
}

// A vehicle, driver or carrier Trafegus refuses to register ends "Envia" before the trip, its "error" in
// red; the driver's and the carrier's refusals are logged as failures.
TEST_F(EnviaTrafegus, CriacaoRecusadaParaAntesDaViagem) {
    struct Caso {
        QString caminho;
        QString ultimaLinhaLog; // empty: no row
    };
    const Caso casos[] = {
        {kVeiculo, QString()},
        {kMotorista,
         u"ENVIARMOTORISTA|EnviarMotorista Romaneio: 702 INCLUSÃO|50|Integração Pendente (Falha)|Falha"_s},
        {kTransportador,
         u"ENVIARTRANSPORTADOR|EnviarTransportador Romaneio: 702 INCLUSÃO|702|Integração Pendente (Falha)|Falha"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        servico.limpa();
        interacao.mensagens.clear();
        t.executa(u"DELETE FROM kovra_mat.integracao_log"_s);
        servico.falha(u"POST"_s, c.caminho, 400, R"({"error":["Cadastro recusado","Documento inválido"]})");

        EXPECT_FALSE(executa(1, 702, Acao::Envia));
        EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"Falha! Cadastro recusado, Documento inválido"_s});
        EXPECT_EQ(chamadas().last(), u"POST "_s + c.caminho);
        EXPECT_TRUE(servico.requisicoes(kViagem).empty());
        EXPECT_EQ(status(), 0);
        if (c.ultimaLinhaLog.isNull())
            EXPECT_FALSE(registro().join(u'\n').contains(u"ENVIARVEICULO"_s));
        else
            EXPECT_EQ(registro().value(registro().size() - 1), c.ultimaLinhaLog);
    }
}

// The assistant Trafegus refuses is left out: the trip is inserted and confirmed all the same.
TEST_F(EnviaTrafegus, AjudanteRecusadoNaoImpedeAViagem) {
    servico.falha(u"POST"_s, kAjudante, 400, R"({"error":["CPF do ajudante inválido"]})");
    EXPECT_TRUE(executa(1, 702, Acao::Envia));
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"Falha! CPF do ajudante inválido"_s});
    // The refusal came from the control API: the service drew no id for it.
    EXPECT_EQ(ids(), u"1 2 - 4 2"_s);
    EXPECT_TRUE(registro().contains(
        u"ENVIARAJUDANTE|EnviarAjudante Romaneio: 702 INCLUSÃO|51|Integração Pendente (Falha)|Falha"_s));
}

// A search or the trip answered with a client error: its failure line, then what the status says about
// the registry; one failure row with the status, "Falha" as the return message; the manifest unchanged.
TEST_F(EnviaTrafegus, ErrosDeComunicacao) {
    struct Caso {
        QString metodo, caminho;
        int status;
        QByteArray resposta;
        QString falha, mensagem, linhaLog;
    };
    const QString busca = kVeiculo + u"/ABC1D23"_s;
    const QString linhaBusca =
        u"BUSCARVEICULO|BuscarVeiculo Placa: ABC1D23 INCLUSÃO|702|Integração Pendente %1|Falha"_s;
    const QString linhaViagem =
        u"INSERIRVIAGEM|InserirViagem Romaneio: 702 INCLUSÃO|702|Integração Pendente %1|Falha"_s;
    // The other searches fail with their own texts and resources; the failure row is the manifest's.
    const auto falhaBusca = [](const QString &caminho, const QString &falha, const QString &linhaLog) {
        return Caso{u"GET"_s,        caminho, 503, "Fora do ar", falha + u" - Fora do ar"_s,
                    u"Fora do ar"_s, linhaLog};
    };
    const Caso casos[] = {
        falhaBusca(
            kMotorista + u"/123.456.789-09"_s, u"Atenção! Falha na Busca de Motorista"_s,
            u"BUSCARMOTORISTA|BuscarMotorista Romaneio: 702 INCLUSÃO|702|Integração Pendente (Servidor)|Falha"_s),
        falhaBusca(
            kAjudante + u"/987.654.321-00"_s, u"Atenção! Falha na Busca do Ajudante"_s,
            u"BUSCARAJUDANTE|BuscarAjudante Romaneio:702 INCLUSÃO|702|Integração Pendente (Servidor)|Falha"_s),
        falhaBusca(kTransportador + u"/22.333.444/0001-55"_s, u"Atenção! Falha na Busca do Transportador"_s,
                   u"BUSCARTRANSPORTADOR|BuscarTransportador Romaneio: 702 INCLUSÃO|702|Integração Pendente "
                   "(Servidor)|Falha"_s),
        {u"GET"_s, busca, 400, R"({"message":"x"})",
         u"Atenção! Falha na Busca de Veículo - {\"message\":\"x\"}"_s,
         u"Falha de Comunicação, verifique a URL no Cadastro de API"_s, linhaBusca.arg(u"(Cliente)"_s)},
        {u"GET"_s, busca, 401, R"({"message":"Unauthorized"})",
         u"Atenção! Falha na Busca de Veículo - {\"message\":\"Unauthorized\"}"_s,
         u"Acesso não Autorizado, verifique as Credenciais no Cadastro de API"_s,
         linhaBusca.arg(u"(Cliente)"_s)},
        {u"GET"_s, busca, 403, "Proibido", u"Atenção! Falha na Busca de Veículo - Proibido"_s,
         u"Falha de Comunicação, verifique as regras de Acesso a Internet"_s, linhaBusca.arg(u"(Cliente)"_s)},
        {u"GET"_s, busca, 404, "Not Found", u"Atenção! Falha na Busca de Veículo - Not Found"_s,
         u"Falha de Comunicação, verifique a URL no Cadastro de API"_s, linhaBusca.arg(u"(Cliente)"_s)},
        {u"GET"_s, busca, 503, "Fora do ar", u"Atenção! Falha na Busca de Veículo - Fora do ar"_s,
         u"Fora do ar"_s, linhaBusca.arg(u"(Servidor)"_s)},
        {u"POST"_s, kViagem, 401, R"({"mensagem":["Token inválido"],"error":["ignorado"]})",
         u"Atenção! Falha no Envio de Viagem - Token inválido"_s,
         u"Acesso não Autorizado, verifique as Credenciais no Cadastro de API"_s,
         linhaViagem.arg(u"(Cliente)"_s)},
        {u"POST"_s, kViagem, 409, R"({"error":["Viagem duplicada"]})",
         u"Atenção! Falha no Envio de Viagem - Viagem duplicada"_s, u"Falha de Comunicação"_s,
         linhaViagem.arg(u"(Cliente)"_s)},
    };
    conhecidosPeloTrafegus();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caminho.toStdString() + " " + std::to_string(c.status));
        servico.limpa();
        interacao.mensagens.clear();
        t.executa(u"DELETE FROM kovra_mat.integracao_log"_s);
        servico.falha(c.metodo, c.caminho, c.status, c.resposta);

        EXPECT_FALSE(executa(1, 702, Acao::Envia));
        EXPECT_EQ(linhas(Cor::Vermelho), QStringList({c.falha, c.mensagem}));
        EXPECT_EQ(registro().value(registro().size() - 1), c.linhaLog);
        EXPECT_EQ(status(), 0);
    }
}

// A trip Trafegus read but did not insert (no "cod_viagem"), or a reply that is no JSON: the message in
// red, the trip's rows pending (never "Integração Concluida"), nothing confirmed.
TEST_F(EnviaTrafegus, ViagemNaoInserida) {
    const struct {
        QByteArray resposta;
        QString vermelha;
    } casos[] = {
        {R"({"mensagem":["Rota sem cobertura de sinal"]})", u"Rota sem cobertura de sinal"_s},
        {"<html>Gateway</html>", u"Atenção! Falha no Envio de Viagem - <html>Gateway</html>"_s},
    };
    conhecidosPeloTrafegus();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        servico.limpa();
        t.executa(u"DELETE FROM kovra_mat.integracao_log"_s);
        interacao.mensagens.clear();
        servico.falha(u"POST"_s, kViagem, 200, c.resposta);
        EXPECT_FALSE(executa(1, 702, Acao::Envia));
        EXPECT_EQ(linhas(Cor::Vermelho).value(0), c.vermelha);
        QStringList linhasViagem;
        for (const QString &linha : registro())
            if (linha.startsWith(u"INSERIRVIAGEM|"_s))
                linhasViagem << linha;
        ASSERT_FALSE(linhasViagem.isEmpty());
        for (const QString &linha : linhasViagem)
            EXPECT_TRUE(linha.contains(u"|Integração Pendente (Falha)|Falha"_s)) << linha.toStdString();
        EXPECT_TRUE(servico.requisicoes(kViagem + u"/1/status"_s).empty());
        EXPECT_EQ(status(), 0);
    }
}

// A trip Trafegus inserted whose id the manifest refused to keep: the operator is told, the id stays in the
// log, and the next "Envia" keeps it and confirms the trip instead of inserting a second one.
TEST_F(EnviaTrafegus, ViagemInseridaSemGravacaoFicaNoLogEOProximoEnviaAUsa) {
    conhecidosPeloTrafegus();
    t.executa(u"ALTER TABLE kovra_ven.romaneio ADD CONSTRAINT teste_sem_viagem "
              "CHECK (id_viagem_trafegus IS NULL) NOT VALID"_s);
    EXPECT_FALSE(executa(1, 702, Acao::Envia));
    // (555: the trip of an earlier test of the manifest, which the fixture keeps)
    EXPECT_EQ(ids(), u"901 902 903 555 0"_s);
    ASSERT_FALSE(linhas(Cor::Vermelho).isEmpty());
    EXPECT_TRUE(
        linhas(Cor::Vermelho)
            .first()
            .startsWith(u"Atenção! O serviço concluiu InserirViagem com o id 1, mas o ERP não pôde gravar"_s))
        << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_TRUE(registro().contains(
        u"INSERIRVIAGEM|InserirViagem Romaneio: 702 (id não gravado) INCLUSÃO|1|Integração Pendente (Falha)|Falha"_s))
        << registro().join(u'\n').toStdString();

    t.executa(u"ALTER TABLE kovra_ven.romaneio DROP CONSTRAINT teste_sem_viagem"_s);
    servico.limpa();
    interacao.mensagens.clear();
    ASSERT_TRUE(executa(1, 702, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_TRUE(servico.requisicoes(kViagem).empty());
    EXPECT_EQ(servico.requisicoes(kViagem + u"/1/status"_s).size(), 1u);
    EXPECT_EQ(ids(), u"901 902 903 1 2"_s);
    EXPECT_TRUE(linhas(Cor::Verde).contains(u"Viagem 1 já inserida no Trafegus, gravada no romaneio."_s));
}

// A trip inserted whose confirmation failed stays at 1 with its id; "Resolve" then confirms it.
TEST_F(EnviaTrafegus, ConfirmacaoFalhaEResolveConfirma) {
    conhecidosPeloTrafegus();
    servico.falha(u"PUT"_s, kViagem + u"/1/status"_s, 500, R"({"error":["Indisponível"]})", 0, 1);
    EXPECT_FALSE(executa(1, 702, Acao::Envia));
    EXPECT_EQ(ids(), u"901 902 903 1 1"_s);
    EXPECT_TRUE(linhas(Cor::Vermelho)
                    .contains(u"Atenção! Falha na efetivação da viagem - {\"error\":[\"Indisponível\"]}"_s));

    EXPECT_FALSE(executa(1, 702, Acao::Envia));
    EXPECT_TRUE(linhas(Cor::Vermelho).contains(u"Atenção Viagem Agendada, utilize a opção resolve!"_s));

    ASSERT_TRUE(executa(1, 702, Acao::Resolve)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_EQ(ids(), u"901 902 903 1 2"_s);
}

// The forecasts carry the offset of the time given, to the minute and with its sign; UTC (or a zone at
// UTC) is "Z".
TEST(RegrasTrafegus, DataHoraComDeslocamento) {
    const QDate dia(2024, 3, 5);
    const QTime hora(14, 17, 9, 7);
    const std::pair<QTimeZone, QString> casos[] = {
        {QTimeZone(-3 * 3600), u"2024-03-05T14:17:09.007-03:00"_s},
        {QTimeZone(5 * 3600 + 45 * 60), u"2024-03-05T14:17:09.007+05:45"_s},
        {QTimeZone(-(9 * 3600 + 30 * 60)), u"2024-03-05T14:17:09.007-09:30"_s},
        {QTimeZone::utc(), u"2024-03-05T14:17:09.007Z"_s},
        {QTimeZone(0), u"2024-03-05T14:17:09.007Z"_s},
    };
    for (const auto &[zona, esperado] : casos)
        EXPECT_EQ(dataHoraTrafegus(QDateTime(dia, hora, zona)), esperado);
}

// The client errors say what to check; every other status passes.
TEST(RegrasTrafegus, ValidaStatusHttp) {
    const std::pair<long, QString> casos[] = {
        {400, u"Falha de Comunicação, verifique a URL no Cadastro de API"_s},
        {404, u"Falha de Comunicação, verifique a URL no Cadastro de API"_s},
        {401, u"Acesso não Autorizado, verifique as Credenciais no Cadastro de API"_s},
        {403, u"Falha de Comunicação, verifique as regras de Acesso a Internet"_s},
        {409, u"Falha de Comunicação"_s},
        {499, u"Falha de Comunicação"_s},
    };
    for (const auto &[status, mensagem] : casos)
        EXPECT_EQ(textoStatusHttp(status), mensagem) << status;
    for (long status : {0L, 200L, 201L, 399L, 500L, 503L})
        EXPECT_TRUE(textoStatusHttp(status).isEmpty()) << status;
}

} // namespace
