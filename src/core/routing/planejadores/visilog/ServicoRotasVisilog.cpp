/*
 * Asks Visilog's route service for a company's routes over SOAP and returns the text it answers
 * with. consultaRotasVisilog leads: it builds the client from the settings, reads the company's
 * user and password from the database, packs them as JSON and calls getRotasPer. That method
 * writes the envelope, sends it and takes the result element out of the reply. Failures of the
 * call or an unexpected reply are raised as Erro.
 */
#include "routing/planejadores/visilog/ServicoRotasVisilog.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/web/ConfiguracaoWeb.h"
#include "integration/Soap.h"

#include <QXmlStreamReader>
#include <nlohmann/json.hpp>

namespace {

// A text as a JSON string would hold it, without the quotes.
QString escapaJson(const QString &texto) {
    // dump() puts quotes around the text and escapes what is inside; cutting the first and last
    // character leaves the escaped content. The text a"b is dumped as six characters and comes
    // back as the four of a\"b. Even an empty text dumps as two quotes, so size() - 2 cannot go
    // below zero.
    const std::string escrito = nlohmann::json(texto.toStdString()).dump();
    return QString::fromStdString(escrito.substr(1, escrito.size() - 2));
}

} // namespace

VisiLog_Rotas_PRO_WSSoap::VisiLog_Rotas_PRO_WSSoap(const QString &endereco, const Configuracao &configuracao)
    : m_endereco(endereco) {
    aplicaConfiguracaoWeb(m_cliente, configuracao);
}

// Parameters left empty are still sent, as empty elements. The writer escapes XML characters, so
// the JSON in SeacAut travels as plain text.
QString VisiLog_Rotas_PRO_WSSoap::getRotasPer(const QString &SeacAut, const QString &Lote,
                                              const QString &status, const QString &codRota,
                                              const QString &dateI, const QString &dateF) {
    const QString ns = QString::fromLatin1(kNamespace);
    const QString operacao = QStringLiteral("getRotasPer");
    EnvelopeSoap envelope({{QStringLiteral("tem"), ns}});
    QXmlStreamWriter &escritor = envelope.escritor();
    escritor.writeStartElement(ns, operacao);
    const std::pair<const char *, const QString &> parametros[] = {{"SeacAut", SeacAut}, {"Lote", Lote},
                                                                   {"status", status},   {"codRota", codRota},
                                                                   {"dateI", dateI},     {"dateF", dateF}};
    for (const auto &[nome, valor] : parametros)
        escritor.writeTextElement(ns, QLatin1String(nome), valor);
    escritor.writeEndElement();

    // The namespace ends in a slash, so appending the operation's name is enough to form the
    // action.
    const RespostaSoap resposta = chamaSoap(m_cliente, m_endereco, ns + operacao, envelope.termina());
    if (!resposta.sucesso())
        throw Erro(QStringLiteral("Não foi possível consultar as rotas no Visilog: ") + resposta.motivo());

    // <getRotasPerResponse><getRotasPerResult>text</getRotasPerResult></getRotasPerResponse>; a result
    // left out is an empty text.
    QXmlStreamReader leitor(resposta.http.corpo);
    // name() is the local name, so the prefix the server chose does not matter.
    if (!posicionaNoCorpoSoap(leitor) || leitor.name() != QString(operacao + QStringLiteral("Response")))
        throw Erro(QStringLiteral("O Visilog respondeu a consulta de rotas sem o resultado esperado."));
    // Steps through the direct children only, skipping others whole. The loop also ends on
    // malformed XML, so the error check after it tells a broken reply from one without a result.
    while (leitor.readNextStartElement()) {
        if (leitor.name() == QString(operacao + QStringLiteral("Result")))
            return leitor.readElementText(QXmlStreamReader::IncludeChildElements);
        leitor.skipCurrentElement();
    }
    if (leitor.hasError())
        throw Erro(QStringLiteral("O Visilog respondeu a consulta de rotas sem o resultado esperado."));
    return QString();
}

VisiLog_Rotas_PRO_WSSoap ServicoRotasVisilog(const Configuracao &configuracao) {
    const QString endereco = configuracao.valor(QStringLiteral("Visilog/Endereco")).toString().trimmed();
    // An address of blanks only is empty after trimming and counts as missing.
    if (endereco.isEmpty())
        throw Erro(QStringLiteral("O endereço do serviço de rotas Visilog não está configurado "
                                  "(Visilog/Endereco em ") +
                   Configuracao::caminhoArquivo() + QStringLiteral(")."));
    return VisiLog_Rotas_PRO_WSSoap(endereco, configuracao);
}

// The password is written before the user, the reverse of the parameter order.
QString textoSeacAut(const QString &usuario, const QString &senha) {
    return QStringLiteral(R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":")") + escapaJson(senha) +
           QStringLiteral(R"(","AUT_USUARIO":")") + escapaJson(usuario) + QStringLiteral(R"("}])");
}

QString consultaRotasVisilog(const BancoDados &banco, int empresa, const QDate &de, const QDate &ate) {
    const Configuracao configuracao;
    // Comes before the query, so a missing address raises Erro without asking the database.
    VisiLog_Rotas_PRO_WSSoap servico = ServicoRotasVisilog(configuracao);
    Consulta parametros(banco,
                        QStringLiteral("SELECT P.USUARIO_WS_VISILOG, P.SENHA_WS_VISILOG "
                                       "FROM KOVRA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA"));
    parametros.param(QStringLiteral("EMPRESA"), empresa).executa();
    QString usuario, senha;
    // Without a row for the company both credentials stay empty and the service is still called.
    if (parametros.proxima()) {
        usuario = parametros.texto(QStringLiteral("USUARIO_WS_VISILOG"));
        senha = parametros.texto(QStringLiteral("SENHA_WS_VISILOG"));
    }
    const QString &formato = configuracao.regional().formatoDataCurta;
    QString resposta = servico.getRotasPer(textoSeacAut(usuario, senha), QString(), QString(), QString(),
                                           de.toString(formato), ate.toString(formato));
    // "TX[]" would become "[]", and a lone "T" an empty text. A reply that starts with the bracket
    // of a JSON array is untouched.
    if (resposta.startsWith(QLatin1Char('T')))
        resposta.remove(0, 2);
    return resposta;
}
