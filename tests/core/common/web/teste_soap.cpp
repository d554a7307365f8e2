/*
 * Checks both directions of the SOAP handling: building a request envelope, and finding the answer
 * or the fault in a received one. For a request, the caller writes its element through the
 * envelope's writer and termina() then returns the whole document. For a response, elements are
 * recognised by the SOAP namespace and not by their name or prefix alone.
 */
#include "integration/Soap.h"

#include <gtest/gtest.h>

// The envelope declares its namespaces once, on the envelope, and the proxy's element lands in the body.
TEST(Soap, EnvelopeComNamespacesNoEnvelope) {
    EnvelopeSoap envelope({{QStringLiteral("tns"), QStringLiteral("urn:servico")}});
    QXmlStreamWriter &w = envelope.escritor();
    // Written by namespace URI; the tns prefix in the output comes from the pair given to the
    // constructor.
    w.writeStartElement(QStringLiteral("urn:servico"), QStringLiteral("Operacao"));
    escreveSeHouver(w, QStringLiteral("urn:servico"), QStringLiteral("Presente"), QStringLiteral("a<b"));
    // An empty text and a null one are both left out, so neither Vazio nor Ausente appears below.
    escreveSeHouver(w, QStringLiteral("urn:servico"), QStringLiteral("Vazio"), QStringLiteral(""));
    escreveSeHouver(w, QStringLiteral("urn:servico"), QStringLiteral("Ausente"), QString());
    // Closes Operacao, the caller's own element; Body and Envelope are closed by the time
    // termina() returns.
    w.writeEndElement();
    EXPECT_EQ(
        envelope.termina().toStdString(),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                   "xmlns:tns=\"urn:servico\"><soap:Body><tns:Operacao><tns:Presente>a&lt;b</tns:Presente>"
                   "</tns:Operacao></soap:Body></soap:Envelope>\n")
            .toStdString());
}

TEST(Soap, PosicionaNoPrimeiroElementoDoCorpo) {
    struct Caso {
        const char *xml;
        bool achou;
        const char *nome;
    };
    const Caso casos[] = {
        {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header><x/></s:Header>"
         "<s:Body><r:Resp xmlns:r=\"urn:r\"><a>1</a></r:Resp></s:Body></s:Envelope>",
         true, "Resp"},
        {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/></s:Envelope>", false,
         ""},
        // A Body of another namespace is not the SOAP body.
        {"<Envelope><Body><Resp/></Body></Envelope>", false, ""},
        {"não é XML", false, ""},
    };
    for (const Caso &caso : casos) {
        QXmlStreamReader leitor(QByteArray(caso.xml));
        EXPECT_EQ(posicionaNoCorpoSoap(leitor), caso.achou) << caso.xml;
        // On success the reader stands on the first element inside the body, past any Header, so
        // its name can be read at once.
        if (caso.achou) {
            EXPECT_EQ(leitor.name().toString(), QString::fromLatin1(caso.nome));
        }
    }
}

TEST(Soap, FalhaLidaSoQuandoEFalhaDoEnvelope) {
    QString codigo, texto;
    EXPECT_TRUE(
        leFalhaSoap("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                    "<faultcode>s:Server</faultcode><faultstring> Placa inv&#225;lida </faultstring>"
                    "<detail><x>1</x></detail></s:Fault></s:Body></s:Envelope>",
                    codigo, texto));
    // The code keeps its prefix as sent, while the text is decoded and trimmed: " Placa
    // inv&#225;lida " gives "Placa inválida".
    EXPECT_EQ(codigo, QStringLiteral("s:Server"));
    EXPECT_EQ(texto, QStringLiteral("Placa inválida"));
    // This Fault has no SOAP namespace, so it counts as ordinary body content.
    EXPECT_FALSE(
        leFalhaSoap("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><Fault/>"
                    "</s:Body></s:Envelope>",
                    codigo, texto));
    EXPECT_FALSE(leFalhaSoap("<html>500</html>", codigo, texto));
}
