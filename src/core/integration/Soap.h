#pragma once

#include "common/web/ClienteHttp.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <utility>
#include <vector>

// The namespace of SOAP 1.1 envelopes.
inline constexpr char NamespaceEnvelopeSoap[] = "http://schemas.xmlsoap.org/soap/envelope/";

// A SOAP 1.1 request being written: the envelope and its body are open when the writer is handed out, and
// closed by `termina`. The proxies write their operation's element into the body with the namespaces and
// element names of their service.
class EnvelopeSoap {
public:
    // `namespaces`: (prefix, namespace) pairs declared on the envelope besides the envelope's own ("soap"),
    // for the services whose messages use prefixed names or typed values.
    explicit EnvelopeSoap(const std::vector<std::pair<QString, QString>> &namespaces = {});

    QXmlStreamWriter &escritor() { return m_escritor; }
    // The envelope's text, UTF-8, with its XML declaration.
    QByteArray termina();

private:
    QByteArray m_texto;
    QXmlStreamWriter m_escritor;
};

// What a SOAP call brought back.
struct RespostaSoap {
    RespostaHttp http;
    // The reply was a SOAP fault: its code and text.
    bool falha = false;
    QString codigoFalha;
    QString textoFalha;

    // The reply's body element content can be read (an HTTP 200 that is not a fault).
    bool sucesso() const { return http.status == 200 && !falha; }
    // Why the call gave no usable reply, in the words the user reads: the transport's reason, the fault's
    // text, or the HTTP status. Empty when the call succeeded.
    QString motivo() const;
};

// Posts the envelope to the endpoint with the SOAP action and reads whether the reply is a fault.
RespostaSoap chamaSoap(ClienteHttp &cliente, const QString &url, const QString &acaoSoap,
                       const QByteArray &envelope);

// Moves the reader onto the first element inside the reply's Body; false when the text holds no SOAP body
// or the body is empty.
bool posicionaNoCorpoSoap(QXmlStreamReader &leitor);

// Whether the reply is a SOAP fault, with its faultcode and faultstring.
bool leFalhaSoap(const QByteArray &resposta, QString &codigo, QString &texto);

// Writes <nome>valor</nome> in the namespace only when there is a value: members without one are left out
// of the message rather than sent empty.
void escreveSeHouver(QXmlStreamWriter &escritor, const QString &ns, const QString &nome,
                     const QString &valor);
