/*
 * Checks how a vehicle is registered with Ravex: its type goes first, then its carrier is looked
 * up by CNPJ, then the vehicle itself is sent. Every test runs the same command through enviaCarga
 * and compares the calls the service got with the ids left in the database. Those stored ids are
 * the only memory between two runs, and a record that already has one is not sent again. A failing
 * step ends the command, while ids saved by the steps before it remain.
 */
#include "../ViagemTeste.h"

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

const QString kTipo = u"/ravex/api/tipo-veiculo"_s;
const QString kVeiculo = u"/ravex/api/veiculo"_s;
// The CNPJ goes percent-encoded; the service reads it decoded, its slash as a separator.
const QString kTransportadora = u"/ravex/api/transportadora/11.222.333/0001-81"_s;

class CargaRavex : public ViagemTeste {
protected:
    void SetUp() override {
        ViagemTeste::SetUp();
        carregaFixture(t, u"sql/base_carga_ravex.sql"_s);
    }

    // "Envia Carga" of the Ravex company (4) for one vehicle, as the initial load runs it.
    bool enviaCarga(int equipamento) {
        // A new object for each call means a second send can learn of the first only through the
        // database. Company and vehicle are set before abre.
        MonitoramentoViagens m(t.banco(), interacao);
        m.vCodigoEmpresa = 4;
        m.vCodigoEquipamento = equipamento;
        m.abre();
        return m.executa(Acao::EnviaCarga);
    }

    // The Ravex ids the ERP keeps: type 1, carrier 10, vehicles 10 and 11 ("-" for none).
    QString ids() const {
        // A missing id becomes "-" because concat_ws drops nulls, which would shift the parts. For
        // example "1 - 2,-" reads: type has 1, carrier none, vehicle 10 has 2, vehicle 11 none.
        return t
            .valor(u"SELECT concat_ws(' ', "
                   "(SELECT COALESCE(id_integracao_ravex::text, '-') FROM kovra_fro.tipo_frota "
                   " WHERE codigo_tipo_frota = 1), "
                   "(SELECT COALESCE(id_integracao_ravex::text, '-') FROM kovra_fro.proprietario "
                   " WHERE codigo_proprietario = 10), "
                   "(SELECT string_agg(COALESCE(id_integracao_ravex::text, '-'), ',' ORDER BY "
                   " codigo_equipamento) FROM kovra_fro.equipamento WHERE codigo_equipamento IN (10, 11)))"_s)
            .toString();
    }

    // Gives the body of the first request to this path. ADD_FAILURE is used because the ASSERT
    // macros cannot return from a function with a result; the test then goes on with an empty
    // body.
    QByteArray corpo(const QString &caminho) const {
        const auto r = servico.requisicoes(caminho);
        if (r.empty()) {
            ADD_FAILURE() << "nada recebido em " << caminho.toStdString();
            return QByteArray();
        }
        return r.front().corpo;
    }

    QStringList registro() const {
        QStringList l;
        for (const LinhaLog &r : log())
            if (r.recurso != u"Authenticate"_s)
                l << r.recurso + u'|' + r.identificador + u'|' + r.chave + u'|' + r.situacao;
        return l;
    }
};

TEST_F(CargaRavex, VeiculoNovoRegistraTipoConsultaTransportadoraEEnviaVeiculo) {
    ASSERT_TRUE(enviaCarga(10)) << linhas(Cor::Vermelho).join(u'\n').toStdString();

    // The type has to precede the vehicle, whose body carries the id the service has just given to
    // that type.
    EXPECT_EQ(chamadas(),
              QStringList({u"POST "_s + kTipo, u"GET "_s + kTransportadora, u"POST "_s + kVeiculo}));
    EXPECT_EQ(ids(), u"1 - 2,-"_s);

    // The type is named after the owner and carries the vehicle's capacities; its tare is the heaviest of
    // the type's vehicles. The vehicle goes with the new type's id and no carrier (none was found).
    confereCorpo(corpo(kTipo), Json{{"nome", "Transportes Moraes Ltda"},
                                    {"peso", "32,5"},
                                    {"cubagem", "8000"},
                                    {"tara", "6100"},
                                    {"descricao", ""},
                                    {"ehCavalo", false}});
    // Weights travel as text, here with a decimal point, while the type's body above writes the
    // same 32.5 with a comma. The tare is this vehicle's own 5200.5, not the type's 6100.
    confereCorpo(corpo(kVeiculo), Json{{"transportadoraId", ""},
                                       {"tipoVeiculoId", "1"},
                                       {"frota", "PAT-7"},
                                       {"placa", "QRS4T56"},
                                       {"peso", "32.5"},
                                       {"cubagem", "8000"},
                                       {"tara", "5200.5"},
                                       {"eixos", "2"},
                                       {"spot", false},
                                       {"estrangeiro", false}});

    EXPECT_EQ(linhas(Cor::Verde),
              QStringList({u"Tipo Veículo enviado com sucesso..."_s, u"Veículo enviado com sucesso..."_s}));
    EXPECT_EQ(linhas(Cor::Destaque), QStringList({u"Transportadora não localizada"_s}));
    // The lookup that found no carrier leaves no row. In the vehicle's row the Ravex id 2 stands
    // in the identifier and the vehicle code 10 in the key.
    EXPECT_EQ(
        registro(),
        QStringList({u"enviarTipoVeiculo|Envio de Tipo Veículo Concluído INCLUSÃO|1|Integração Concluida"_s,
                     u"enviarVeiculo|2 INCLUSÃO|10|Integração Concluida"_s}));
}

TEST_F(CargaRavex, TransportadoraConhecidaGuardaSeuIdENaoEnviaVeiculo) {
    // The seeded CNPJ has digits only, while the lookup path carries its punctuation, so the match
    // depends on the service comparing the digits.
    servico.semeia(u"ravex"_s, u"transportadoras"_s, R"({"5501":{"cnpjCpf":"11222333000181"}})");
    ASSERT_TRUE(enviaCarga(10)) << linhas(Cor::Vermelho).join(u'\n').toStdString();

    EXPECT_EQ(chamadas(), QStringList({u"POST "_s + kTipo, u"GET "_s + kTransportadora}));
    // The command succeeds and the carrier keeps 5501, yet vehicle 10 still has no id because its
    // POST was not made.
    EXPECT_EQ(ids(), u"1 5501 -,-"_s);
    EXPECT_TRUE(linhas(Cor::Destaque).isEmpty());
    EXPECT_EQ(registro().value(1), u"localizarTransportadora|5501 INCLUSÃO|10|Integração Concluida"_s);
}

TEST_F(CargaRavex, DonoSemCnpjNaoConsultaTransportadoraEVeiculoRegistradoNaoVaiDeNovo) {
    ASSERT_TRUE(enviaCarga(11)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    // The type has its id: only the vehicle goes, with the registered type and the 3 axles of a kind
    // other than 02 and 05.
    EXPECT_EQ(chamadas(), QStringList({u"POST "_s + kVeiculo}));
    const Json veiculo = Json::parse(corpo(kVeiculo).toStdString());
    EXPECT_EQ(veiculo["tipoVeiculoId"], "9002");
    EXPECT_EQ(veiculo["eixos"], "3");
    EXPECT_EQ(veiculo["frota"], "");
    // Type 1 and carrier 10 stay empty, since vehicle 11 uses another type and its owner led to no
    // lookup.
    EXPECT_EQ(ids(), u"- - -,1"_s);

    servico.limpa();
    ASSERT_TRUE(enviaCarga(11));
    EXPECT_TRUE(chamadas().isEmpty());
}

TEST_F(CargaRavex, FalhaOuRecusaDeUmRegistroEncerraOComandoSemGuardarNada) {
    // idsEsperados holds one flag each for type, carrier and vehicle: "1 0 0" means only the type
    // has an id.
    struct Caso {
        const char *nome;
        QString metodo, caminho;
        int status;
        QByteArray resposta;
        QStringList chamadasEsperadas;
        QString idsEsperados, recursoFalho;
    };
    // The cases fail one step later each time. A 200 reply with success false must stop the
    // command just as a 503 or a 500 does.
    const Caso casos[] = {
        {"tipo recusado",
         u"POST"_s,
         kTipo,
         200,
         R"({"success":false,"message":"Nome duplicado"})",
         {u"POST "_s + kTipo},
         u"0 0 0"_s,
         u"enviarTipoVeiculo"_s},
        {"transportadora fora do ar",
         u"GET"_s,
         kTransportadora,
         503,
         QByteArray(),
         {u"POST "_s + kTipo, u"GET "_s + kTransportadora},
         u"1 0 0"_s,
         u"localizarTransportadora"_s},
        {"veiculo com erro",
         u"POST"_s,
         kVeiculo,
         500,
         QByteArray(),
         {u"POST "_s + kTipo, u"GET "_s + kTransportadora, u"POST "_s + kVeiculo},
         u"1 0 0"_s,
         u"enviarVeiculo"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Carrier 10 needs no reset, because no case here gives it an id: the lookup is not
        // reached, fails, or finds nothing.
        t.executa(
            u"UPDATE kovra_fro.tipo_frota SET id_integracao_ravex = NULL WHERE codigo_tipo_frota = 1; "
            "UPDATE kovra_fro.equipamento SET id_integracao_ravex = NULL WHERE codigo_equipamento = 10"_s);
        servico.falha(c.metodo, c.caminho, c.status, c.resposta);
        EXPECT_FALSE(enviaCarga(10));
        EXPECT_EQ(chamadas(), c.chamadasEsperadas);
        // Which of type 1, carrier 10 and vehicle 10 hold a Ravex id.
        EXPECT_EQ(t.valor(u"SELECT concat_ws(' ', "
                          "(SELECT (id_integracao_ravex IS NOT NULL)::int FROM kovra_fro.tipo_frota "
                          " WHERE codigo_tipo_frota = 1), "
                          "(SELECT (id_integracao_ravex IS NOT NULL)::int FROM kovra_fro.proprietario "
                          " WHERE codigo_proprietario = 10), "
                          "(SELECT (id_integracao_ravex IS NOT NULL)::int FROM kovra_fro.equipamento "
                          " WHERE codigo_equipamento = 10))"_s)
                      .toString(),
                  c.idsEsperados);
        // The failure's own row, pending, under the resource that failed.
        ASSERT_FALSE(log().empty());
        // The log is not emptied between cases, so only its last row is sure to belong to this
        // one.
        EXPECT_EQ(log().back().recurso, c.recursoFalho);
        EXPECT_TRUE(log().back().identificador.contains(u"Pendente"_s))
            << log().back().identificador.toStdString();
        servico.limpa();
    }
}

} // namespace
