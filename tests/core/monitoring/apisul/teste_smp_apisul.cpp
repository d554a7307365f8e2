// The Apisul SMP commands ("Envia", "Resolve", "Cancela" of layout "A") against the simulated SMP service:
// the InsereSMP envelope as the service receives it, what the manifest stores, the progress lines and the
// integration log's rows; and the reply reader on its own.

#include "../ViagemTeste.h"
#include "common/Erros.h"
#include "monitoring/apisul/ISMP.h"

#include <QXmlStreamReader>

using namespace viagem_teste;

namespace {

// Drives the monitoring form's send, look-up and cancel commands for one manifest against a
// simulated SOAP service. Each command goes through a freshly built form, so what carries over
// from one to the next is the database, the service's state and the collected messages. The tests
// then read four traces: the envelopes received, the SMP id and status on the manifest, the
// coloured progress lines and the integration log's rows. Where a test runs several commands, it
// clears the traces in between so that its counts belong to the last one. Two closing tests give
// reply texts straight to the parser.
constexpr int kEmpresa = 2;
constexpr double kRomaneio = 704;
const QString kCaminho = QStringLiteral("/apisul/ApisulLog.Integracao.SMP.svc");
// Three namespaces are told apart in the expected envelopes: this one for the operation and its
// direct parameters, M for the members of the inserted SMP, and C for the number and year in
// look-up and cancellation.
const QString I = QStringLiteral("http://tempuri.org/");
const QString M = QString::fromLatin1(apisul::NamespaceModelo);
const QString C = QString::fromLatin1(apisul::NamespaceChamada);

// The namespace takes part in the equality, so an element with the right name and text but the
// wrong namespace still fails a comparison.
struct Elemento {
    QString caminho, ns, texto;
    bool operator==(const Elemento &) const = default;
};

// GoogleTest finds this function through the argument's namespace, so it must stay beside
// Elemento; it makes a failed comparison show paths and texts instead of raw bytes.
void PrintTo(const Elemento &e, std::ostream *os) {
    *os << e.caminho.toStdString() << " {" << e.ns.toStdString() << "} " << e.texto.toStdString();
}

// Every element inside the envelope's Body, in document order: its path of local names, its namespace and
// its text (empty for one with children).
std::vector<Elemento> elementosCorpo(const QByteArray &xml) {
    // The reader stops at the first malformed spot, and atEnd() is then true as well, so the loop
    // ends on broken input too; the hasError() check after it tells the two endings apart.
    QXmlStreamReader r(xml);
    std::vector<Elemento> elementos;
    QStringList abertos;
    // Runs in step with abertos: for each open element, its position in elementos. Positions are
    // kept rather than pointers because push_back may move the vector's contents.
    std::vector<size_t> indices;
    bool noCorpo = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Envelope, any header and Body itself are passed over; recording starts with the
            // first element inside Body.
            if (!noCorpo) {
                noCorpo = r.name() == QLatin1String("Body");
                continue;
            }
            abertos << r.name().toString();
            indices.push_back(elementos.size());
            elementos.push_back({abertos.join(u'/'), r.namespaceUri().toString(), QString()});
        } else if (r.isCharacters() && !indices.empty()) {
            // Text may arrive in several pieces, hence the append. It goes to the innermost open
            // element, so white space between tags would show up as a parent's text.
            elementos[indices.back()].texto += r.text();
        } else if (r.isEndElement() && !abertos.isEmpty()) {
            // The closing tags of Body and Envelope arrive when no recorded element is open, and
            // the guard keeps them from popping an empty list.
            abertos.removeLast();
            indices.pop_back();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return elementos;
}

// The text is inserted without escaping, so a caller must pass something that is already valid XML
// text, in UTF-8 because the declaration names no other encoding.
QByteArray falhaSoap(const char *texto) {
    return QByteArray(
               "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
               "<s:Body><s:Fault><faultcode>s:Server</faultcode><faultstring>") +
           texto + "</faultstring></s:Fault></s:Body></s:Envelope>";
}

class SmpApisul : public ViagemTeste {
protected:
    // The base fixture must be loaded first, since the Apisul script is applied on top of it. The
    // address setting then points the SMP calls at the simulated service.
    void SetUp() override {
        ViagemTeste::SetUp();
        carregaFixture(t, QStringLiteral("sql/base_apisul.sql"));
        configuracao.define(QStringLiteral("Apisul/EnderecoSMP"), servico.urlBase() + kCaminho);
    }

    // Hides the base method of the same name, which is why the call is qualified. The base queues
    // a "yes" before each command, so Cancela finds its confirmation answered.
    bool executa(Acao acao) { return ViagemTeste::executa(kEmpresa, kRomaneio, acao); }

    // id_integracao_apisul and status_monitoramento of the manifest.
    std::pair<QString, QString> smpRomaneio() const {
        // NULL is read as "-", which keeps a column that was never filled distinct from one
        // holding an empty text.
        Consulta q(t.banco(), QStringLiteral("SELECT COALESCE(id_integracao_apisul, '-') AS id, "
                                             "COALESCE(CAST(status_monitoramento AS varchar), '-') AS status "
                                             "FROM kovra_ven.romaneio WHERE sequencial_romaneio = 704"));
        q.executa();
        // This check also moves the query to its row; without the call there would be nothing to
        // read below.
        EXPECT_TRUE(q.proxima());
        return {q.texto(QStringLiteral("id")), q.texto(QStringLiteral("status"))};
    }

    // Puts the manifest in the state a plain successful Envia leaves, number/year with status 1,
    // without calling the service.
    void defineSMP(const QString &smp) {
        t.executa(QStringLiteral("UPDATE kovra_ven.romaneio SET id_integracao_apisul = '%1', "
                                 "status_monitoramento = 1 WHERE sequencial_romaneio = 704")
                      .arg(smp));
    }

    // Counts only requests to the SMP address, so traffic to other paths of the simulated service
    // does not disturb the sizes checked by the tests.
    std::vector<ServicoSimulado::Requisicao> chamadasSMP() const { return servico.requisicoes(kCaminho); }
};

TEST_F(SmpApisul, EnviaEscreveOEnvelopeDoInsereSMPEGuardaNumeroEAno) {
    // Builds a new form at each call, so the value shown comes from the stored manifest and not
    // from the form that did the sending.
    const auto painel = [&] {
        MonitoramentoViagens m(t.banco(), interacao);
        m.vCodigoEmpresa = kEmpresa;
        m.vSequencialRomaneio = kRomaneio;
        m.abre();
        return m.painel().smp;
    };
    EXPECT_EQ(painel(), QString());
    EXPECT_TRUE(executa(Acao::Envia));
    // the panel shows the SMP the manifest keeps, as the operator quotes it
    const QString guardada = t.valor(QStringLiteral("SELECT id_integracao_apisul FROM kovra_ven.romaneio "
                                                    "WHERE sequencial_romaneio = 704"))
                                 .toString();
    EXPECT_FALSE(guardada.isEmpty());
    EXPECT_EQ(painel(), guardada);

    const auto chamadas = chamadasSMP();
    // Must be an ASSERT: the lines below index chamadas[0].
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].cabecalhos.value(QStringLiteral("soapaction")),
              QStringLiteral("\"http://tempuri.org/ISMP/InsereSMP\""));
    EXPECT_TRUE(
        chamadas[0].cabecalhos.value(QStringLiteral("content-type")).startsWith(QStringLiteral("text/xml")));
    const QString smp = QStringLiteral("InsereSMP/smp/");
    const QString ponto = smp + QStringLiteral("Pontos/SMPPontoModeloIntegracao/");
    const QString carga = ponto + QStringLiteral("Cargas/SMPPontoCargaModeloIntegracao/");
    // Gives the expected elements of one stop. An empty cep or cidade means that the element must
    // be missing from the envelope, not present and empty.
    auto pontoCompleto = [&](const QString &cep, const QString &valor, const QString &cidade,
                             const QString &endereco, const QString &estado, const QString &cliente) {
        std::vector<Elemento> e{{smp + QStringLiteral("Pontos/SMPPontoModeloIntegracao"), M, {}}};
        if (!cep.isEmpty())
            e.push_back({ponto + QStringLiteral("CEP"), M, cep});
        // Members are expected in ordinal alphabetical order, where capitals sort before small
        // letters: CEP, Cargas, Cidade, and IdTipoPontoSMP before Identificador. WCF data
        // contracts read members in that order, and the vector comparison enforces it. chopped(1)
        // drops the final slash to get the path of the element itself.
        e.insert(e.end(), {{ponto + QStringLiteral("Cargas"), M, {}},
                           {carga.chopped(1), M, {}},
                           {carga + QStringLiteral("Projeto"), M, QStringLiteral("DEMAIS PERCURSOS")},
                           {carga + QStringLiteral("TipoCarga"), M, QStringLiteral("DIVERSOS")},
                           {carga + QStringLiteral("ValorCarga"), M, valor}});
        if (!cidade.isEmpty())
            e.push_back({ponto + QStringLiteral("Cidade"), M, cidade});
        e.insert(e.end(), {{ponto + QStringLiteral("Endereco"), M, endereco},
                           {ponto + QStringLiteral("Estado"), M, estado},
                           {ponto + QStringLiteral("IdTipoPontoSMP"), M, QStringLiteral("2")},
                           {ponto + QStringLiteral("Identificador"), M, cliente},
                           {ponto + QStringLiteral("Pais"), M, QStringLiteral("BR")},
                           {ponto + QStringLiteral("TempoPermanencia"), M, QStringLiteral("1")}});
        return e;
    };
    // The texts are given as the parser returns them, after entities are resolved; "<frágil>"
    // therefore also proves that the sender escapes the note.
    std::vector<Elemento> esperado{
        {QStringLiteral("InsereSMP"), I, {}},
        {QStringLiteral("InsereSMP/token"), I, QStringLiteral("123456")},
        {QStringLiteral("InsereSMP/smp"), I, {}},
        {smp + QStringLiteral("CNPJEmbarcador"), M, QStringLiteral("12.345.678/0001-95")},
        {smp + QStringLiteral("CNPJTransportadora"), M, QStringLiteral("41.233.876/0001-50")},
        {smp + QStringLiteral("DataInicioViagem"), M, QStringLiteral("2024-05-02T00:00:00.000-03:00")},
        {smp + QStringLiteral("IdTipoOperacao"), M, QStringLiteral("2")},
        {smp + QStringLiteral("Motoristas"), M, {}},
        {smp + QStringLiteral("Motoristas/MotoristaModeloIntegracao"), M, {}},
        {smp + QStringLiteral("Motoristas/MotoristaModeloIntegracao/IdTipoDocumento"), M,
         QStringLiteral("1")},
        {smp + QStringLiteral("Motoristas/MotoristaModeloIntegracao/IdTipoMotorista"), M,
         QStringLiteral("1")},
        {smp + QStringLiteral("Motoristas/MotoristaModeloIntegracao/Nome"), M,
         QStringLiteral("Valdir Aparecido Moraes")},
        {smp + QStringLiteral("Motoristas/MotoristaModeloIntegracao/NumeroDocumento"), M,
         QStringLiteral("123.456.789-09")},
        {smp + QStringLiteral("Observacao"), M, QStringLiteral("Carga refrigerada <frágil>")},
        {smp + QStringLiteral("Pontos"), M, {}}};
    // Three stops in delivery order, with client 100 appearing twice because its stops have
    // different addresses. In the second, the street is cut to 45 characters: 45 + 1 comma + 4
    // digits = 50. The count is in characters, not bytes, as "Á" takes two bytes in UTF-8.
    for (const auto &p :
         {pontoCompleto(QStringLiteral("01001000"), QStringLiteral("200.00"), QStringLiteral("São Paulo"),
                        QStringLiteral("Rua das Flores,120"), QStringLiteral("SP"), QStringLiteral("100")),
          // The street shortened so that street, comma and number fit 50 characters; no city nor postal code.
          pontoCompleto(QString(), QStringLiteral("0"), QString(),
                        QStringLiteral("PRACA DA ESTACAO FERROVIÁRIA DOS TRABALHADORE,1234"),
                        QStringLiteral("SP"), QStringLiteral("101")),
          // The order's delivery place, not the client's address.
          pontoCompleto(QStringLiteral("20081000"), QStringLiteral("80.50"), QStringLiteral("Rio de Janeiro"),
                        QStringLiteral("Rua do Porto,7"), QStringLiteral("RJ"), QStringLiteral("100"))})
        esperado.insert(esperado.end(), p.begin(), p.end());
    const QString veiculo = smp + QStringLiteral("Veiculos/VeiculoModeloIntegracao/");
    esperado.insert(esperado.end(),
                    {{smp + QStringLiteral("Veiculos"), M, {}},
                     {veiculo.chopped(1), M, {}},
                     {veiculo + QStringLiteral("Autonomo"), M, QStringLiteral("true")},
                     {veiculo + QStringLiteral("EmitenteCNPJ"), M, QStringLiteral("41.233.876/0001-50")},
                     {veiculo + QStringLiteral("IdPerfil"), M, QStringLiteral("1")},
                     {veiculo + QStringLiteral("IdTipoClassificacao"), M, QStringLiteral("1")},
                     {veiculo + QStringLiteral("IdTipoFaturamento"), M, QStringLiteral("2")},
                     {veiculo + QStringLiteral("Placa"), M, QStringLiteral("ABC1D23")},
                     {veiculo + QStringLiteral("TipoVeiculo"), M, QStringLiteral("TRUCK 3/4")}});
    // One comparison covers missing, surplus, misplaced and wrongly valued elements alike.
    EXPECT_EQ(elementosCorpo(chamadas[0].corpo), esperado);

    // The id is built as NumeroSMP/AnoSMP, and the status is the code of the success message, here
    // 1.
    EXPECT_EQ(smpRomaneio(), std::make_pair(QStringLiteral("4711/2024"), QStringLiteral("1")));
    EXPECT_EQ(linhas(Cor::Preto), QStringList({QStringLiteral("Executando Autenticação"),
                                               QStringLiteral("Enviando Romaneio:704")}));
    EXPECT_EQ(linhas(Cor::Verde), QStringList({QStringLiteral("Código: 1 - SMP inserida com sucesso"),
                                               QStringLiteral("SMP Inserido")}));
    const auto rows = log();
    // One command leaves one row, keyed by the manifest number.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].recurso, QStringLiteral("SMP"));
    EXPECT_EQ(rows[0].identificador, QStringLiteral("InsereSMP INCLUSÃO"));
    EXPECT_EQ(rows[0].chave, QStringLiteral("704"));
    EXPECT_EQ(rows[0].situacao, QStringLiteral("Integração Concluida"));
    // The logged request is the envelope sent, with the access number masked.
    EXPECT_TRUE(rows[0].envio.contains(QStringLiteral("<tem:token>****</tem:token>")))
        << rows[0].envio.toStdString();
    // The service did receive 123456, as the envelope comparison above shows; only the copy kept
    // in the log has it replaced.
    EXPECT_FALSE(rows[0].envio.contains(QStringLiteral("123456")));

    // The manifest now has its SMP: a second "Envia" inserts nothing.
    interacao.mensagens.clear();
    // The messages were emptied just before, so the green line expected below can only come from
    // this second run. The command reports success although it makes no call.
    EXPECT_TRUE(executa(Acao::Envia));
    EXPECT_EQ(chamadasSMP().size(), 1u);
    EXPECT_EQ(linhas(Cor::Verde), QStringList{QStringLiteral("Romaneio já possui SMP")});
}

TEST_F(SmpApisul, EnviaSemVeiculoMotoristaNemPontosOmiteAsListas) {
    // Both references are cleared on the manifest, which leaves the envelope without a driver and
    // without a vehicle.
    t.executa(QStringLiteral("UPDATE kovra_ven.romaneio SET codigo_veiculo = NULL, codigo_motorista = NULL "
                             "WHERE sequencial_romaneio = 704"));
    // The stops come from the orders tied to the manifest, so detaching the orders leaves none.
    t.executa(QStringLiteral(
        "UPDATE kovra_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_romaneio = 704"));
    EXPECT_TRUE(executa(Acao::Envia));
    const auto chamadas = chamadasSMP();
    ASSERT_EQ(chamadas.size(), 1u);
    QStringList nomes;
    // Keeps the last part of each path, the element's own name, since only presence and order
    // matter here.
    for (const Elemento &e : elementosCorpo(chamadas[0].corpo))
        nomes << e.caminho.section(u'/', -1);
    // Motoristas, Pontos and Veiculos are absent altogether; an empty list element would add a
    // name and fail the comparison.
    EXPECT_EQ(nomes, QStringList({"InsereSMP", "token", "smp", "CNPJEmbarcador", "CNPJTransportadora",
                                  "DataInicioViagem", "IdTipoOperacao", "Observacao"}));
}

// What the manifest keeps and what the user reads for each kind of InsereSMP reply.
TEST_F(SmpApisul, EnviaConformeARespostaDoServico) {
    // One scripted reply and everything it must leave behind: the command's result, the id and
    // status on the manifest, the lines of each colour and the log row's state.
    struct Caso {
        const char *nome;
        const char *roteiro; // the simulated service's "insere" script
        bool ok;
        std::pair<QString, QString> romaneio;
        QStringList verdes, azuis, vermelhas;
        QString situacao;
    };
    // Each message is a code and a text. Successes go to green, warnings to blue and errors to
    // red. With successes 1 and 3 the status stored is 3; with no success message it stays NULL,
    // read as "-", while the id is still kept.
    const std::vector<Caso> casos{
        {"duas mensagens de sucesso e um aviso",
         R"({"sucessos":[[1,"SMP inserida"],[3,"SMP liberada"]],"avisos":[[7,"Rastreador sem sinal"]]})",
         true,
         {QStringLiteral("4711/2024"), QStringLiteral("3")},
         {QStringLiteral("Código: 1 - SMP inserida"), QStringLiteral("Código: 3 - SMP liberada"),
          QStringLiteral("SMP Inserido")},
         {QStringLiteral("Código: 7 - Rastreador sem sinal")},
         {},
         QStringLiteral("Integração Concluida")},
        // Accepted without a success message: the SMP is still kept, or it could never be found again.
        {"aceita sem mensagem de sucesso",
         R"({"sucessos":[]})",
         true,
         {QStringLiteral("4711/2024"), QStringLiteral("-")},
         {QStringLiteral("SMP Inserido")},
         {},
         {},
         QStringLiteral("Integração Concluida")},
        {"mensagens de erro",
         R"({"erros":[[10,"Placa inválida"],[11,"Motorista bloqueado"]]})",
         false,
         {QStringLiteral("-"), QStringLiteral("-")},
         {},
         {},
         {QStringLiteral("Código: 10 - Mensagem: Placa inválida"),
          QStringLiteral("Código: 11 - Mensagem: Motorista bloqueado")},
         QStringLiteral("Integração Pendente (Cliente)")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An SMP left by the previous case would make Envia stop at "já possui SMP" and never
        // reach the scripted reply.
        t.executa(QStringLiteral("UPDATE kovra_ven.romaneio SET id_integracao_apisul = NULL, "
                                 "status_monitoramento = NULL WHERE sequencial_romaneio = 704"));
        // Without this the rows of earlier cases would add up and the check for exactly one would
        // fail from the second case on.
        t.executa(QStringLiteral("DELETE FROM kovra_mat.integracao_log"));
        servico.semeia(QStringLiteral("apisul"), QStringLiteral("insere"), c.roteiro);
        // Sets the number again for each case, so that every accepted one expects the same
        // 4711/2024.
        servico.semeia(QStringLiteral("apisul"), QStringLiteral("proximo"), "4711");
        interacao.mensagens.clear();
        EXPECT_EQ(executa(Acao::Envia), c.ok);
        EXPECT_EQ(smpRomaneio(), c.romaneio);
        EXPECT_EQ(linhas(Cor::Verde), c.verdes);
        EXPECT_EQ(linhas(Cor::Azul), c.azuis);
        EXPECT_EQ(linhas(Cor::Vermelho), c.vermelhas);
        const auto rows = log();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].situacao, c.situacao);
    }
}

// An SMP Apisul inserted whose number the manifest refused to keep: the operator is told, the number stays
// in the log, and the next "Envia" keeps it instead of inserting a second SMP.
TEST_F(SmpApisul, SMPNaoGravadaFicaNoLogEOProximoEnviaAUsa) {
    // NOT VALID makes PostgreSQL skip the rows already there but still check every later write, so
    // the update that stores an SMP id is the one that fails.
    t.executa(QStringLiteral("ALTER TABLE kovra_ven.romaneio ADD CONSTRAINT teste_sem_smp "
                             "CHECK (id_integracao_apisul IS NULL) NOT VALID"));
    // The result is false even though the service inserted the SMP, because the manifest could not
    // keep it.
    EXPECT_FALSE(executa(Acao::Envia));
    EXPECT_EQ(smpRomaneio().first, QStringLiteral("-"));
    // Must be an ASSERT, as last() on an empty list is not allowed.
    ASSERT_FALSE(linhas(Cor::Vermelho).isEmpty());
    EXPECT_TRUE(
        linhas(Cor::Vermelho)
            .last()
            .startsWith(QStringLiteral(
                "Atenção! O serviço concluiu InsereSMP com o id 4711/2024, mas o ERP não pôde gravar")))
        << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_FALSE(linhas(Cor::Verde).contains(QStringLiteral("SMP Inserido")));
    const auto linhasLog = log();
    ASSERT_FALSE(linhasLog.empty());
    // The last row is the one that rescues the number. Its key is the SMP id instead of the
    // manifest number, which moves into the identifier, and resolve 1 marks it as still to be
    // taken.
    EXPECT_EQ(linhasLog.back().identificador,
              QStringLiteral("InsereSMP Romaneio: 704 (id não gravado) INCLUSÃO"));
    EXPECT_EQ(linhasLog.back().chave, QStringLiteral("4711/2024"));
    EXPECT_EQ(linhasLog.back().resolve, 1);

    // With the constraint gone the id can be stored; the log row is left in place because the next
    // Envia reads the number from it.
    t.executa(QStringLiteral("ALTER TABLE kovra_ven.romaneio DROP CONSTRAINT teste_sem_smp"));
    // Forgets the first insertion's request, so the empty list checked below means that the second
    // Envia sent nothing.
    servico.limpa();
    interacao.mensagens.clear();
    EXPECT_TRUE(executa(Acao::Envia));
    EXPECT_TRUE(chamadasSMP().empty());
    EXPECT_EQ(smpRomaneio().first, QStringLiteral("4711/2024"));
    EXPECT_EQ(linhas(Cor::Verde),
              QStringList{QStringLiteral("SMP 4711/2024 já inserida na Apisul, gravada no romaneio.")});
    // Taken once: a later "Envia" finds the SMP on the manifest.
    EXPECT_EQ(
        t.valor(QStringLiteral("SELECT count(*) FROM kovra_mat.integracao_log WHERE resolve_integracao = 1 "
                               "AND identificador LIKE '%não gravado%'"))
            .toInt(),
        0);
}

// The access number is masked where it enters the request kept for the log, and nowhere else: a short
// number never blanks the same digits in a manifest number or a message.
TEST_F(SmpApisul, TokenCurtoSoEMascaradoNoEnvelope) {
    // The digit 7 also occurs in manifest 704, so a mask applied to the whole text would turn the
    // number into "****04" in the progress line and the log key.
    t.executa(QStringLiteral("UPDATE kovra_mat.integracao_api SET token = '7' WHERE id_integracao_api = 4"));
    EXPECT_TRUE(executa(Acao::Envia));
    EXPECT_TRUE(linhas(Cor::Preto).contains(QStringLiteral("Enviando Romaneio:704")));
    const auto linhasLog = log();
    ASSERT_FALSE(linhasLog.empty());
    EXPECT_EQ(linhasLog.back().chave, QStringLiteral("704"));
    EXPECT_TRUE(linhasLog.back().envio.contains(QStringLiteral(">****</")))
        << linhasLog.back().envio.toStdString();
    EXPECT_TRUE(linhasLog.back().envio.contains(QStringLiteral("2024-")));
    // The service still gets the real number; only the logged copy is masked.
    EXPECT_TRUE(chamadasSMP().at(0).corpo.contains(">7</"));
}

// A call that fails (here a SOAP fault) is told once: one red line, one log row, for each command.
TEST_F(SmpApisul, FalhaSoapDaUmaLinhaEUmRegistro) {
    // comEnvio tells whether the log row keeps the request text: it does for the insertion, not
    // for the look-up or the cancellation.
    struct Caso {
        Acao acao;
        QString situacao;
        bool comEnvio;
    };
    // Envia has to come first, while the manifest has no SMP; after defineSMP it would find one
    // and send nothing. The same fault is logged as pending on the client side for Cancela and on
    // the server side for the other two.
    for (const Caso &c : {Caso{Acao::Envia, QStringLiteral("Integração Pendente (Servidor)"), true},
                          Caso{Acao::Resolve, QStringLiteral("Integração Pendente (Servidor)"), false},
                          Caso{Acao::Cancela, QStringLiteral("Integração Pendente (Cliente)"), false}}) {
        SCOPED_TRACE(MonitoramentoViagens::textoAcao(c.acao).toStdString());
        // Resolve and Cancela work on an existing SMP and would have nothing to ask the service
        // about without one.
        if (c.acao != Acao::Envia)
            defineSMP(QStringLiteral("4711/2024"));
        t.executa(QStringLiteral("DELETE FROM kovra_mat.integracao_log"));
        servico.limpa();
        // The fault comes with HTTP status 500, and the red line must show the text of its
        // faultstring rather than the status.
        servico.falha(QStringLiteral("POST"), kCaminho, 500, falhaSoap("Servidor indisponível"));
        interacao.mensagens.clear();

        EXPECT_FALSE(executa(c.acao));
        EXPECT_EQ(linhas(Cor::Vermelho), QStringList{QStringLiteral("Erro: Servidor indisponível")});
        const auto rows = log();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].situacao, c.situacao);
        // Holds in both directions: the request is logged where comEnvio is true and left empty
        // where it is false.
        EXPECT_EQ(rows[0].envio.isEmpty(), !c.comEnvio);
        EXPECT_FALSE(rows[0].envio.contains(QStringLiteral("123456")));
    }
}

// What raises before the insertion reaches the service (here an access number that is no integer) is told
// as a failed call is: one red line and one log row, and nothing is sent.
TEST_F(SmpApisul, TokenInvalidoNoEnviaDaUmaLinhaEUmRegistro) {
    // "A7" cannot be read as an integer, so the command fails while preparing the request.
    t.executa(QStringLiteral("UPDATE kovra_mat.integracao_api SET token = 'A7' WHERE id_integracao_api = 4"));
    EXPECT_FALSE(executa(Acao::Envia));
    EXPECT_EQ(
        linhas(Cor::Vermelho),
        QStringList{QStringLiteral("Erro: O token de acesso da API Apisul não é um número inteiro válido")});
    const auto rows = log();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identificador, QStringLiteral("InsereSMP INCLUSÃO"));
    // Logged with the same state as a service failure, although the service was never reached.
    EXPECT_EQ(rows[0].situacao, QStringLiteral("Integração Pendente (Servidor)"));
    // The failure comes before there is an envelope to keep, so the row has no request text.
    EXPECT_TRUE(rows[0].envio.isEmpty());
    EXPECT_TRUE(chamadasSMP().empty());
}

TEST_F(SmpApisul, BuscaECancelaUsamNumeroEAnoDoRomaneio) {
    // The simulated service finds an SMP by its "number/year" key, the same text the manifest
    // stores.
    servico.semeia(QStringLiteral("apisul"), QStringLiteral("smps"),
                   R"({"4711/2024":{"status":"Em viagem","cancelada":false}})");
    defineSMP(QStringLiteral("4711/2024"));

    EXPECT_TRUE(executa(Acao::Resolve));
    auto chamadas = chamadasSMP();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].cabecalhos.value(QStringLiteral("soapaction")),
              QStringLiteral("\"http://tempuri.org/ISMP/BuscaSMP\""));
    // The stored "4711/2024" is split at the slash and sent as two elements, the year first
    // because AnoSMP sorts before NumeroSMP.
    EXPECT_EQ(
        elementosCorpo(chamadas[0].corpo),
        (std::vector<Elemento>{{QStringLiteral("BuscaSMP"), I, {}},
                               {QStringLiteral("BuscaSMP/token"), I, QStringLiteral("123456")},
                               {QStringLiteral("BuscaSMP/buscaSMPModeloIntegracao"), I, {}},
                               {QStringLiteral("BuscaSMP/buscaSMPModeloIntegracao/AnoSMP"), C, "2024"},
                               {QStringLiteral("BuscaSMP/buscaSMPModeloIntegracao/NumeroSMP"), C, "4711"}}));
    // The green line is the status text the service returned for the SMP.
    EXPECT_EQ(linhas(Cor::Verde), QStringList{QStringLiteral("Em viagem")});

    interacao.mensagens.clear();
    EXPECT_TRUE(executa(Acao::Cancela));
    chamadas = chamadasSMP();
    // The list is read again and still includes the look-up, so the cancellation is at index 1.
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(elementosCorpo(chamadas[1].corpo),
              (std::vector<Elemento>{
                  {QStringLiteral("CancelaSMP"), I, {}},
                  {QStringLiteral("CancelaSMP/token"), I, QStringLiteral("123456")},
                  {QStringLiteral("CancelaSMP/cancelaSMPModeloIntegracao"), I, {}},
                  {QStringLiteral("CancelaSMP/cancelaSMPModeloIntegracao/AnoSMP"), C, "2024"},
                  {QStringLiteral("CancelaSMP/cancelaSMPModeloIntegracao/NumeroSMP"), C, "4711"}}));
    // An accepted cancellation clears the id to NULL and sets the status to 0, which makes the
    // manifest free to be sent again.
    EXPECT_EQ(smpRomaneio(), std::make_pair(QStringLiteral("-"), QStringLiteral("0")));
    EXPECT_EQ(linhas(Cor::Verde), QStringList{QStringLiteral("Cancelamento SMP Concluído")});
    const auto rows = log();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].identificador, QStringLiteral("BuscaSMP INCLUSÃO"));
    EXPECT_EQ(rows[1].identificador, QStringLiteral("CancelamentoSMP INCLUSÃO"));
    for (const auto &row : rows)
        EXPECT_EQ(row.situacao, QStringLiteral("Integração Concluida"));

    // Once cancelled there is nothing left to look up.
    interacao.mensagens.clear();
    EXPECT_TRUE(executa(Acao::Resolve));
    // The count stays at two: without an SMP the command succeeds with a blue line and makes no
    // call.
    EXPECT_EQ(chamadasSMP().size(), 2u);
    EXPECT_EQ(linhas(Cor::Azul),
              QStringList{QStringLiteral("Romaneio não possui SMP, necessita ser enviado")});
}

TEST_F(SmpApisul, CancelamentoRecusadoNaoMudaNadaNemDizNada) {
    servico.semeia(QStringLiteral("apisul"), QStringLiteral("smps"),
                   R"({"4711/2024":{"status":"Em viagem"}})");
    // The service answers normally but says that the SMP was not cancelled, which is different
    // from a failed call.
    servico.semeia(QStringLiteral("apisul"), QStringLiteral("cancela"), R"({"cancelada":false})");
    defineSMP(QStringLiteral("4711/2024"));

    // The command still returns true, as the call itself went through.
    EXPECT_TRUE(executa(Acao::Cancela));
    EXPECT_EQ(chamadasSMP().size(), 1u);
    // Id and status stay as defineSMP left them, so a later Cancela can try again.
    EXPECT_EQ(smpRomaneio(), std::make_pair(QStringLiteral("4711/2024"), QStringLiteral("1")));
    EXPECT_EQ(linhas(Cor::Preto).last(), QStringLiteral("Cancelando Romaneio:704"));
    EXPECT_TRUE(linhas(Cor::Verde).isEmpty());
    EXPECT_TRUE(linhas(Cor::Vermelho).isEmpty());
    // Unlike a failed call, a refusal adds no log row; the black progress line is the only trace.
    EXPECT_TRUE(log().empty());
}

// ---------------------------------------------------------------------------------------- reply reader

TEST(RetornoSMP, LeMembrosDasBasesEDerivadosIgnorandoNilEDesconhecidos) {
    // The reply mixes what the parser must cope with: members in two namespaces, a list marked
    // nil, an empty list element, an unknown member with a child of its own, and an escaped
    // ampersand.
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>
<InsereSMPResponse xmlns="http://tempuri.org/"><InsereSMPResult
 xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno"
 xmlns:b="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno"
 xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
<b:MensagensErro i:nil="true"/><b:TransacaoOk>true</b:TransacaoOk><b:Novidade><b:X>1</b:X></b:Novidade>
<b:MensagensAviso/><b:MensagensSucesso><b:RetornoMensagem><b:Codigo>5</b:Codigo>
<b:Mensagem>Inserida &amp; liberada</b:Mensagem></b:RetornoMensagem></b:MensagensSucesso>
<a:AnoSMP>99999</a:AnoSMP><a:IdSMP>9000004711</a:IdSMP><a:NumeroSMP>4711</a:NumeroSMP>
</InsereSMPResult></InsereSMPResponse></s:Body></s:Envelope>)";
    const apisul::RetornoInsereSMP r = apisul::leRetornoInsereSMP(xml);
    EXPECT_EQ(r.TransacaoOk, true);
    // The nil list and the self-closed one both come out as empty lists.
    EXPECT_TRUE(r.MensagensErro.empty());
    EXPECT_TRUE(r.MensagensAviso.empty());
    ASSERT_EQ(r.MensagensSucesso.size(), 1u);
    EXPECT_EQ(r.MensagensSucesso[0].Codigo, 5);
    EXPECT_EQ(r.MensagensSucesso[0].Mensagem, QStringLiteral("Inserida & liberada"));
    // 9000004711 does not fit 32 bits, so the id needs a 64-bit field to survive unchanged.
    EXPECT_EQ(r.IdSMP, 9000004711LL);
    EXPECT_EQ(r.NumeroSMP, 4711);
    // A year that does not fit its 16 bits is no year.
    EXPECT_FALSE(r.AnoSMP.has_value());
}

TEST(RetornoSMP, TextoQueNaoEARespostaDaOperacaoELevantaErro) {
    // Left open on purpose: each text below closes Body and Envelope itself, except the last,
    // which breaks off inside a value.
    const QByteArray env = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
    // In turn: no XML at all, an empty Body, the reply of another operation, the right reply
    // without its result, and a reply cut short. The last must throw too, instead of returning the
    // part read so far.
    for (const QByteArray &texto : QList<QByteArray>{
             "não é XML", env + "</s:Body></s:Envelope>",
             env + "<BuscaSMPResponse><BuscaSMPResult/></BuscaSMPResponse></s:Body></s:Envelope>",
             env + "<InsereSMPResponse><Outro/></InsereSMPResponse></s:Body></s:Envelope>",
             env + "<InsereSMPResponse><InsereSMPResult><b:TransacaoOk>tr"}) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_THROW(apisul::leRetornoInsereSMP(texto), Erro);
    }
}

} // namespace
