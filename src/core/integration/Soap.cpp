/*
 * Writes SOAP 1.1 envelopes, posts them and sorts the replies into transport failures, faults, bad
 * statuses and successes. A caller writes its operation through the envelope's writer, closes it
 * with `termina` and passes the bytes to `chamaSoap`, which looks for a fault in whatever reply
 * arrives. `motivo` then puts the outcome into words.
 */
#include "integration/Soap.h"

// The writer keeps a pointer to `m_texto`, so the buffer has to stay declared before the writer in
// the class.
EnvelopeSoap::EnvelopeSoap(const std::vector<std::pair<QString, QString>> &namespaces)
    : m_escritor(&m_texto) {
    m_escritor.writeStartDocument();
    // Namespaces declared before the start element are attached by Qt to that element, so all of
    // them land on Envelope and are in scope for the whole message.
    m_escritor.writeNamespace(QString::fromLatin1(NamespaceEnvelopeSoap), QStringLiteral("soap"));
    for (const auto &[prefixo, ns] : namespaces)
        m_escritor.writeNamespace(ns, prefixo);
    m_escritor.writeStartElement(QString::fromLatin1(NamespaceEnvelopeSoap), QStringLiteral("Envelope"));
    m_escritor.writeStartElement(QString::fromLatin1(NamespaceEnvelopeSoap), QStringLiteral("Body"));
}

QByteArray EnvelopeSoap::termina() {
    m_escritor.writeEndDocument(); // closes Body and Envelope
    return m_texto;
}

QString RespostaSoap::motivo() const {
    if (!http.recebida())
        return http.falha;
    // Tested before the status because SOAP 1.1 faults normally arrive with HTTP 500; the other
    // order would show "HTTP 500" instead of the fault's own text.
    if (falha)
        return textoFalha.isEmpty() ? codigoFalha : textoFalha;
    if (http.status != 200)
        return QStringLiteral("HTTP %1").arg(http.status);
    return {};
}

bool posicionaNoCorpoSoap(QXmlStreamReader &leitor) {
    const QString envelope = QString::fromLatin1(NamespaceEnvelopeSoap);
    bool noCorpo = false;
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (!leitor.isStartElement())
            continue;
        // Tested before the name, so Body itself is not returned but the next start element is.
        // The reader stays on that element, ready for the caller to check its name and read its
        // children.
        if (noCorpo)
            return true;
        if (leitor.namespaceUri() == envelope && leitor.name() == QLatin1String("Body"))
            noCorpo = true;
    }
    return false;
}

bool leFalhaSoap(const QByteArray &resposta, QString &codigo, QString &texto) {
    QXmlStreamReader leitor(resposta);
    if (!posicionaNoCorpoSoap(leitor) || leitor.name() != QLatin1String("Fault") ||
        leitor.namespaceUri() != QLatin1String(NamespaceEnvelopeSoap))
        return false;
    // Each branch consumes its child up to the end tag, which keeps the loop on the direct
    // children of Fault. The names are compared without a namespace, as SOAP 1.1 leaves these
    // children unqualified.
    while (leitor.readNextStartElement()) {
        if (leitor.name() == QLatin1String("faultcode"))
            codigo = leitor.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (leitor.name() == QLatin1String("faultstring"))
            texto = leitor.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            leitor.skipCurrentElement();
    }
    return true;
}

RespostaSoap chamaSoap(ClienteHttp &cliente, const QString &url, const QString &acaoSoap,
                       const QByteArray &envelope) {
    RequisicaoHttp requisicao;
    requisicao.metodo = QStringLiteral("POST");
    requisicao.url = url;
    requisicao.tipoConteudo = "text/xml; charset=utf-8";
    // SOAP 1.1 expects the action in quotes: `urn:Abre` is sent as `"urn:Abre"`, and an empty
    // action as `""`.
    requisicao.cabecalhos.emplace_back("SOAPAction", '"' + acaoSoap.toUtf8() + '"');
    requisicao.corpo = envelope;

    RespostaSoap resposta;
    resposta.http = cliente.executa(requisicao);
    if (resposta.http.recebida())
        resposta.falha = leFalhaSoap(resposta.http.corpo, resposta.codigoFalha, resposta.textoFalha);
    return resposta;
}

void escreveSeHouver(QXmlStreamWriter &escritor, const QString &ns, const QString &nome,
                     const QString &valor) {
    if (!valor.isEmpty())
        escritor.writeTextElement(ns, nome, valor);
}
