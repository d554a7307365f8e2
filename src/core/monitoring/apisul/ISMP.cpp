/*
 * Turns SMP message structures into SOAP requests, sends them and reads the replies back into
 * structures. A message type is described by a Descricao that lists its members: escreveObjeto
 * walks the list to write and leObjeto searches it to read, so both directions depend on one
 * table. The escreveValor and leValor overloads handle a single value and call those two functions
 * again for nested types, which makes the work recursive. A call runs from an ISMP operation
 * through envelope and chama to leRetorno; the last two raise Erro when the service or its text
 * gives no usable result.
 */
#include "monitoring/apisul/ISMP.h"

#include "common/Erros.h"
#include "common/web/ClienteHttp.h"
#include "integration/Soap.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>
#include <type_traits>
#include <utility>

namespace apisul {

namespace {

constexpr char NamespaceInstancia[] = "http://www.w3.org/2001/XMLSchema-instance";

// Each message type is described once, by its members in the service's order: the description writes
// the type into a request and reads it out of a reply.
template <class T> struct Membro {
    // Local name of the XML element, written on requests and compared without its namespace on
    // replies.
    QString nome;
    // The namespace comes in at call time because it belongs to the type being written, not to the
    // member.
    std::function<void(QXmlStreamWriter &, const QString &ns, const T &)> escreve;
    std::function<void(QXmlStreamReader &, T &)> le;
};

// Left undefined on purpose of overload selection: a type without a specialization fails the
// requires clauses below, so the structure overloads drop out for it. Specializations of nested
// types must stand before those of the types that contain them.
template <class T> struct Descricao;

// The namespace is that of the object's own type and applies to its members; the element around
// them is opened by the caller, possibly in another namespace. For a search, the argument element
// is in NamespaceInterface while AnoSMP inside it is in NamespaceChamada.
template <class T> void escreveObjeto(QXmlStreamWriter &w, const T &objeto) {
    const QString ns = QString::fromLatin1(Descricao<T>::ns);
    for (const Membro<T> &m : Descricao<T>::membros())
        m.escreve(w, ns, objeto);
}

// Declared ahead because the vector and structure readers call it, while its own body reaches
// those readers again through the member table.
template <class T> void leObjeto(QXmlStreamReader &r, T &objeto);

// Must be called while the reader is still on the start element, since the attributes are gone
// once it moves on. The lookup uses the namespace, so the prefix chosen by the service does not
// matter. A missing attribute gives an empty value and counts as not nil.
bool nulo(const QXmlStreamReader &r) {
    const auto valor = r.attributes().value(QLatin1String(NamespaceInstancia), QLatin1String("nil"));
    return valor == QLatin1String("true") || valor == QLatin1String("1");
}

// ---- writing one value

void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, const QString &v) {
    escreveSeHouver(w, ns, nome, v);
}
// Being a plain function, this is preferred to the integral template for bool, which would
// otherwise write 1 or 0.
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, bool v) {
    w.writeTextElement(ns, nome, v ? QStringLiteral("true") : QStringLiteral("false"));
}
template <class V>
requires std::is_integral_v<V>
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, V v) {
    // A quint8 is promoted to int here, so 7 is written as the digit "7" and not as a character.
    w.writeTextElement(ns, nome, QString::number(v));
}
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, double v) {
    // Seventeen significant digits let a double be read back to exactly the same value; the price
    // is text such as 0.10000000000000001 for 0.1.
    w.writeTextElement(ns, nome, QString::number(v, 'g', 17));
}
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, const QDateTime &v) {
    w.writeTextElement(ns, nome, v.toString(Qt::ISODateWithMs));
}
// The items take the arrays namespace instead of the member's, as they are plain strings with no
// Descricao. An empty list still writes its enclosing element; only an optional without a value
// leaves it out.
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, const QStringList &v) {
    w.writeStartElement(ns, nome);
    for (const QString &item : v)
        w.writeTextElement(QString::fromLatin1(NamespaceArrays), QStringLiteral("string"), item);
    w.writeEndElement();
}
template <class U>
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, const std::vector<U> &v) {
    // Two levels are written: the member's element in the owner's namespace, then one element per
    // item named after the item's type. Pontos with two entries becomes one Pontos element holding
    // two SMPPontoModeloIntegracao elements.
    w.writeStartElement(ns, nome);
    for (const U &item : v) {
        w.writeStartElement(QString::fromLatin1(Descricao<U>::ns), QString::fromLatin1(Descricao<U>::nome));
        escreveObjeto(w, item);
        w.writeEndElement();
    }
    w.writeEndElement();
}
// Accepts only types whose Descricao is defined, which keeps this general signature from taking on
// arbitrary values.
template <class U>
requires requires {
    Descricao<U>::membros();
}
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, const U &v) {
    w.writeStartElement(ns, nome);
    escreveObjeto(w, v);
    w.writeEndElement();
}
// Absence is decided here: no value means no element at all, not an empty or nil one. The template
// has to follow the other overloads, because argument-dependent lookup does not reach into the
// unnamed namespace, so an overload added below it would not be found for the contained value.
template <class V>
void escreveValor(QXmlStreamWriter &w, const QString &ns, const QString &nome, const std::optional<V> &v) {
    if (v)
        escreveValor(w, ns, nome, *v);
}

// ---- reading one value (the reader stands on the member's start element and ends on its end element)

QString textoElemento(QXmlStreamReader &r) {
    // Text of nested elements is included instead of raising a reader error, which is what the
    // default mode does. The reader ends on this element's end tag, as the loops in the callers
    // need.
    return r.readElementText(QXmlStreamReader::IncludeChildElements);
}

void leValor(QXmlStreamReader &r, QString &v) {
    v = textoElemento(r);
}
// Both XML Schema spellings of true are accepted; other text, including empty text, reads as
// false.
void leValor(QXmlStreamReader &r, bool &v) {
    const QString t = textoElemento(r).trimmed();
    v = t == QLatin1String("true") || t == QLatin1String("1");
}
template <class V>
requires std::is_integral_v<V>
void leValor(QXmlStreamReader &r, V &v) {
    // A failed conversion leaves 0 here, which cannot be told from a real 0. That is why the
    // optional overload below parses integers itself.
    bool ok = false;
    const qlonglong lido = textoElemento(r).trimmed().toLongLong(&ok);
    // A value out of the member's range reads as none rather than as a truncated number.
    v = ok && std::in_range<V>(lido) ? static_cast<V>(lido) : V{};
}
void leValor(QXmlStreamReader &r, double &v) {
    v = textoElemento(r).trimmed().toDouble();
}
void leValor(QXmlStreamReader &r, QDateTime &v) {
    v = QDateTime::fromString(textoElemento(r).trimmed(), Qt::ISODateWithMs);
}
// Item names are not checked: each child element adds one string to the list.
void leValor(QXmlStreamReader &r, QStringList &v) {
    while (r.readNextStartElement())
        v << textoElemento(r);
}
// Each child element becomes one item, whatever its name. Items are appended to what v already
// holds; an element without children, such as a nil one, adds nothing, so a list that is not
// optional simply stays empty.
template <class U> void leValor(QXmlStreamReader &r, std::vector<U> &v) {
    while (r.readNextStartElement()) {
        U item;
        leObjeto(r, item);
        v.push_back(std::move(item));
    }
}
template <class U>
requires requires {
    Descricao<U>::membros();
}
void leValor(QXmlStreamReader &r, U &v) {
    leObjeto(r, v);
}
// Like its writing counterpart, this comes after the other overloads so that they are visible to
// the call for the contained value.
template <class V> void leValor(QXmlStreamReader &r, std::optional<V> &v) {
    if (nulo(r)) {
        // Returning without this skip would leave the reader on the start tag, and the loop in
        // leObjeto would then go down into this element instead of on to the next member.
        r.skipCurrentElement();
        v.reset();
        return;
    }
    V lido{};
    // Integers are parsed here so that bad text gives no value instead of 0. For a quint8 member,
    // "255" is kept, while "300", "abc" and an empty element each reset it. bool is excluded
    // because "true" is not a number.
    if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
        bool ok = false;
        const qlonglong numero = textoElemento(r).trimmed().toLongLong(&ok);
        if (ok && std::in_range<V>(numero))
            v = static_cast<V>(numero);
        else
            v.reset();
        return;
    } else {
        leValor(r, lido);
    }
    // An element that is present and not nil gives a value even when its text is empty: an empty
    // Observacao reads as an empty string, whereas a missing one leaves the optional without a
    // value.
    v = std::move(lido);
}

// Reads the children of the current element until its end tag. Matching is by local name, so
// neither the order of the members nor their namespace matters here, unlike on writing. The loop
// relies on each branch leaving the reader on the end tag of the child it handled; otherwise the
// next step would take inner elements for siblings.
template <class T> void leObjeto(QXmlStreamReader &r, T &objeto) {
    const auto &membros = Descricao<T>::membros();
    while (r.readNextStartElement()) {
        const auto nome = r.name();
        // Stays null for an element the description does not list; it is then skipped with its
        // whole content, so additional members in a reply do no harm.
        const Membro<T> *achado = nullptr;
        for (const Membro<T> &m : membros)
            if (nome == m.nome) {
                achado = &m;
                break;
            }
        if (achado)
            achado->le(r, objeto);
        else
            r.skipCurrentElement();
    }
}

// A member of type T (or of one of its bases, for the replies that extend another).
template <class T, class C, class V> Membro<T> membro(const char *nome, V C::*campo) {
    // The class C is deduced from where the member is declared: for MensagensErro of
    // RetornoInsereSMP it is RetornoModelo, not the reply type. The assertion confirms that the
    // pointer can be applied to a T.
    static_assert(std::is_base_of_v<C, T>);
    const QString texto = QString::fromLatin1(nome);
    // The lambdas capture by value because they are kept in a static table that outlives this
    // call. Both are instantiated for each member, so even a type that is only read needs its
    // value types to be writable, and an item type needs its nome and ns.
    return {texto,
            [texto, campo](QXmlStreamWriter &w, const QString &ns, const T &o) {
                escreveValor(w, ns, texto, o.*campo);
            },
            [campo](QXmlStreamReader &r, T &o) { leValor(r, o.*campo); }};
}

// The C++ member name is also the XML element name, so renaming a member in the header changes the
// request and what is recognised in a reply.
#define MEMBRO(T, nome) membro<T>(#nome, &T::nome)

// The table in membros is built on the first call and then shared by reference. Here and in the
// specializations below, nome and ns serve writing only: nome names the element of a list item, ns
// qualifies the members.
template <> struct Descricao<RastreadorModeloIntegracao> {
    using T = RastreadorModeloIntegracao;
    static constexpr const char *nome = "RastreadorModeloIntegracao";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, EmitenteCNPJ),      MEMBRO(T, EquipamentoMovel),
                                              MEMBRO(T, IdFabricante),      MEMBRO(T, IdRastreador),
                                              MEMBRO(T, IdTipoComunicacao), MEMBRO(T, Numero)};
        return m;
    }
};

template <> struct Descricao<Coordenada> {
    using T = Coordenada;
    static constexpr const char *nome = "Coordenada";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, Latitude), MEMBRO(T, Longitude)};
        return m;
    }
};

// Valor is a Decimal and thus goes through the text overloads in both directions, so "1234.50"
// keeps its final zero. ListDocumentoSMP is the member that needs the arrays namespace in the
// envelope.
template <> struct Descricao<SMPPontoDocumentoSMPModeloIntegracao> {
    using T = SMPPontoDocumentoSMPModeloIntegracao;
    static constexpr const char *nome = "SMPPontoDocumentoSMPModeloIntegracao";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, Documento), MEMBRO(T, IdTipoDocumentoSMP),
                                              MEMBRO(T, ListDocumentoSMP), MEMBRO(T, Valor)};
        return m;
    }
};

// The alphabetical order is by character code, with capitals before small letters: ANTT therefore
// comes before Altura. A new member must be inserted by the same rule, since a data contract
// reader may ignore elements that arrive out of order.
template <> struct Descricao<VeiculoModeloIntegracao> {
    using T = VeiculoModeloIntegracao;
    static constexpr const char *nome = "VeiculoModeloIntegracao";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, ANTT),
                                              MEMBRO(T, Altura),
                                              MEMBRO(T, AnoFabricacao),
                                              MEMBRO(T, AnoModelo),
                                              MEMBRO(T, Autonomo),
                                              MEMBRO(T, Capacidade),
                                              MEMBRO(T, Chassi),
                                              MEMBRO(T, Emblemado),
                                              MEMBRO(T, EmitenteCNPJ),
                                              MEMBRO(T, Frota),
                                              MEMBRO(T, IdCor),
                                              MEMBRO(T, IdPerfil),
                                              MEMBRO(T, IdTipoClassificacao),
                                              MEMBRO(T, IdTipoCombustivel),
                                              MEMBRO(T, IdTipoFaturamento),
                                              MEMBRO(T, IdVeiculo),
                                              MEMBRO(T, Largura),
                                              MEMBRO(T, Marca),
                                              MEMBRO(T, Modelo),
                                              MEMBRO(T, Observacao),
                                              MEMBRO(T, Placa),
                                              MEMBRO(T, Profundidade),
                                              MEMBRO(T, Rastreadores),
                                              MEMBRO(T, Renavam),
                                              MEMBRO(T, TipoVeiculo),
                                              MEMBRO(T, VelocidadeMedia)};
        return m;
    }
};

template <> struct Descricao<MotoristaModeloIntegracao> {
    using T = MotoristaModeloIntegracao;
    static constexpr const char *nome = "MotoristaModeloIntegracao";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{
            MEMBRO(T, Ativo),  MEMBRO(T, DataInclusao),    MEMBRO(T, IdMotorista),
            MEMBRO(T, IdPais), MEMBRO(T, IdTipoDocumento), MEMBRO(T, IdTipoMotorista),
            MEMBRO(T, Nome),   MEMBRO(T, NumeroDocumento), MEMBRO(T, Sobrenome)};
        return m;
    }
};

template <> struct Descricao<SMPPontoCargaModeloIntegracao> {
    using T = SMPPontoCargaModeloIntegracao;
    static constexpr const char *nome = "SMPPontoCargaModeloIntegracao";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{
            MEMBRO(T, CNPJRemetente), MEMBRO(T, IdEmitente), MEMBRO(T, IdProjeto), MEMBRO(T, IdSMPPonto),
            MEMBRO(T, IdTipoCarga),   MEMBRO(T, Projeto),    MEMBRO(T, TipoCarga), MEMBRO(T, ValorCarga)};
        return m;
    }
};

// Sorting by character code also explains CNPJ before Cargas and IdTipoPontoSMP before
// Identificador. Cargas, Coordenadas and Documentos are lists of types described above, so a point
// carries a further level of nested objects.
template <> struct Descricao<SMPPontoModeloIntegracao> {
    using T = SMPPontoModeloIntegracao;
    static constexpr const char *nome = "SMPPontoModeloIntegracao";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, Apelido),
                                              MEMBRO(T, ApelidoRota),
                                              MEMBRO(T, CEP),
                                              MEMBRO(T, CNPJ),
                                              MEMBRO(T, Cargas),
                                              MEMBRO(T, Cidade),
                                              MEMBRO(T, CodigoIBGECidade),
                                              MEMBRO(T, Coordenadas),
                                              MEMBRO(T, Documentos),
                                              MEMBRO(T, Endereco),
                                              MEMBRO(T, Estado),
                                              MEMBRO(T, IdPontoGeografico),
                                              MEMBRO(T, IdSMPPonto),
                                              MEMBRO(T, IdTipoPontoSMP),
                                              MEMBRO(T, Identificador),
                                              MEMBRO(T, JanelaFinal),
                                              MEMBRO(T, JanelaInicial),
                                              MEMBRO(T, NomeRota),
                                              MEMBRO(T, Pais),
                                              MEMBRO(T, PrevisaoChegada),
                                              MEMBRO(T, Raio),
                                              MEMBRO(T, Telefone),
                                              MEMBRO(T, TempoPermanencia)};
        return m;
    }
};

// Used in both directions: InsereSMP writes it as its argument and RetornoBuscaSMP reads it as its
// SMP member. A member added here affects both.
template <> struct Descricao<SMPModeloIntegracao> {
    using T = SMPModeloIntegracao;
    static constexpr const char *nome = "SMPModeloIntegracao";
    static constexpr const char *ns = NamespaceModelo;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, AnoSMP),
                                              MEMBRO(T, CNPJEmbarcador),
                                              MEMBRO(T, CNPJTransportadora),
                                              MEMBRO(T, DataInicioViagem),
                                              MEMBRO(T, DocumentoControle),
                                              MEMBRO(T, IdEmitenteEmbarcador),
                                              MEMBRO(T, IdEmitenteTransportadora),
                                              MEMBRO(T, IdRota),
                                              MEMBRO(T, IdSMP),
                                              MEMBRO(T, IdTipoOperacao),
                                              MEMBRO(T, Manifesto),
                                              MEMBRO(T, Motoristas),
                                              MEMBRO(T, NomeRota),
                                              MEMBRO(T, NomeSolicitante),
                                              MEMBRO(T, NumeroSMP),
                                              MEMBRO(T, Observacao),
                                              MEMBRO(T, Pontos),
                                              MEMBRO(T, Rastreadores),
                                              MEMBRO(T, Status),
                                              MEMBRO(T, Veiculos)};
        return m;
    }
};

// As the top-level argument, this type has its element named by the envelope function, so only its
// ns reaches the request, not its nome.
template <> struct Descricao<BuscaSMPModeloIntegracao> {
    using T = BuscaSMPModeloIntegracao;
    static constexpr const char *nome = "BuscaSMPModeloIntegracao";
    static constexpr const char *ns = NamespaceChamada;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, AnoSMP), MEMBRO(T, IdSMP), MEMBRO(T, NumeroSMP)};
        return m;
    }
};

template <> struct Descricao<CancelaSMPModeloIntegracao> {
    using T = CancelaSMPModeloIntegracao;
    static constexpr const char *nome = "CancelaSMPModeloIntegracao";
    static constexpr const char *ns = NamespaceChamada;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, AnoSMP), MEMBRO(T, NumeroSMP)};
        return m;
    }
};

template <> struct Descricao<RetornoMensagem> {
    using T = RetornoMensagem;
    static constexpr const char *nome = "RetornoMensagem";
    static constexpr const char *ns = NamespaceRetorno;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, Codigo), MEMBRO(T, Mensagem)};
        return m;
    }
};

// Inherited members come first, from the outermost base inwards: those of RetornoModelo, then
// those of RetornoMensagemModelo, then the reply's own. Alphabetical order holds within each
// group, not across the list.
template <> struct Descricao<RetornoInsereSMP> {
    using T = RetornoInsereSMP;
    static constexpr const char *nome = "RetornoInsereSMP";
    static constexpr const char *ns = NamespaceRetornoIntegracao;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, MensagensErro),  MEMBRO(T, TransacaoOk),
                                              MEMBRO(T, MensagensAviso), MEMBRO(T, MensagensSucesso),
                                              MEMBRO(T, AnoSMP),         MEMBRO(T, IdSMP),
                                              MEMBRO(T, NumeroSMP)};
        return m;
    }
};

// A search that returns no SMP element, or a nil one, leaves SMP without a value and raises no
// error.
template <> struct Descricao<RetornoBuscaSMP> {
    using T = RetornoBuscaSMP;
    static constexpr const char *nome = "RetornoBuscaSMP";
    static constexpr const char *ns = NamespaceRetornoIntegracao;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, MensagensErro), MEMBRO(T, TransacaoOk),
                                              MEMBRO(T, SMP)};
        return m;
    }
};

template <> struct Descricao<RetornoCancelaSMP> {
    using T = RetornoCancelaSMP;
    static constexpr const char *nome = "RetornoCancelaSMP";
    static constexpr const char *ns = NamespaceRetornoIntegracao;
    static const std::vector<Membro<T>> &membros() {
        static const std::vector<Membro<T>> m{MEMBRO(T, MensagensErro), MEMBRO(T, TransacaoOk),
                                              MEMBRO(T, SMPCancelada)};
        return m;
    }
};

#undef MEMBRO

// The operation's request element in the interface's namespace: the access number, then the argument,
// whose content is qualified with its type's namespace.
template <class A>
QByteArray envelope(const char *operacao, const QString &token, const char *argumento, const A &valor) {
    // Declares the prefixes for the namespaces a request can use, including those of nested
    // members. The reply namespaces are left out because no request writes them.
    EnvelopeSoap envelope({{QStringLiteral("tem"), QString::fromLatin1(NamespaceInterface)},
                           {QStringLiteral("api"), QString::fromLatin1(NamespaceModelo)},
                           {QStringLiteral("cha"), QString::fromLatin1(NamespaceChamada)},
                           {QStringLiteral("arr"), QString::fromLatin1(NamespaceArrays)}});
    // The writer belongs to the envelope object, so everything must be written through it before
    // termina is called.
    QXmlStreamWriter &w = envelope.escritor();
    const QString interface = QString::fromLatin1(NamespaceInterface);
    w.writeStartElement(interface, QString::fromLatin1(operacao));
    escreveSeHouver(w, interface, QStringLiteral("token"), token);
    w.writeStartElement(interface, QString::fromLatin1(argumento));
    escreveObjeto(w, valor);
    // Closes the argument element, and the next call closes the operation element; the order
    // mirrors the two opened above.
    w.writeEndElement();
    w.writeEndElement();
    return envelope.termina();
}

// Expects the operation's response element in the body and, inside it, the result element: for
// BuscaSMP these are BuscaSMPResponse and BuscaSMPResult. It judges only the form of the reply.
// One whose TransacaoOk is false is returned normally, so callers must look at that member and at
// the messages themselves.
template <class R> R leRetorno(const QByteArray &xml, const QString &operacao) {
    const QString invalida = QStringLiteral("Resposta inválida do serviço SMP (%1)").arg(operacao);
    QXmlStreamReader r(xml);
    if (!posicionaNoCorpoSoap(r) || r.name() != QString(operacao + QStringLiteral("Response")))
        throw Erro(invalida);
    const QString resultado = operacao + QStringLiteral("Result");
    while (r.readNextStartElement()) {
        // Siblings before the result are passed over whole, so the result need not be the first
        // child.
        if (r.name() != resultado) {
            r.skipCurrentElement();
            continue;
        }
        R retorno;
        // A nil result is not an error: it gives a reply with no values and empty message lists.
        if (!nulo(r))
            leObjeto(r, retorno);
        // The readers above stop quietly on malformed or truncated XML, so the error state is
        // checked before returning; otherwise a half-filled reply would look complete.
        if (r.hasError())
            break;
        return retorno;
    }
    // Reached either through an XML error, whose description is added to the message, or because
    // the response held no result element.
    throw Erro(r.hasError() ? invalida + QStringLiteral(": ") + r.errorString() : invalida);
}

} // namespace

// The literals here and in the two functions below are element names on the wire: the operation
// and its parameter.
QByteArray envelopeInsereSMP(const QString &token, const SMPModeloIntegracao &smp) {
    return envelope("InsereSMP", token, "smp", smp);
}
QByteArray envelopeBuscaSMP(const QString &token, const BuscaSMPModeloIntegracao &busca) {
    return envelope("BuscaSMP", token, "buscaSMPModeloIntegracao", busca);
}
QByteArray envelopeCancelaSMP(const QString &token, const CancelaSMPModeloIntegracao &cancela) {
    return envelope("CancelaSMP", token, "cancelaSMPModeloIntegracao", cancela);
}

RetornoInsereSMP leRetornoInsereSMP(const QByteArray &xml) {
    return leRetorno<RetornoInsereSMP>(xml, QStringLiteral("InsereSMP"));
}
RetornoBuscaSMP leRetornoBuscaSMP(const QByteArray &xml) {
    return leRetorno<RetornoBuscaSMP>(xml, QStringLiteral("BuscaSMP"));
}
RetornoCancelaSMP leRetornoCancelaSMP(const QByteArray &xml) {
    return leRetorno<RetornoCancelaSMP>(xml, QStringLiteral("CancelaSMP"));
}

// Only a reference to the client is kept, so the client must outlive this object. An empty address
// is accepted here and rejected when an operation is called.
ISMP::ISMP(ClienteHttp &cliente, QString endereco) : m_cliente(cliente), m_endereco(std::move(endereco)) {}

// Returns the body of a successful reply as raw bytes, leaving the XML to the reader of each
// operation. The address is checked first, so a missing setting is reported as such and nothing is
// sent.
QByteArray ISMP::chama(const QString &operacao, const QByteArray &envelope) {
    if (m_endereco.isEmpty())
        throw Erro(
            QStringLiteral("Endereço do serviço SMP da Apisul não configurado ([Apisul] EnderecoSMP)"));
    const RespostaSoap resposta =
        chamaSoap(m_cliente, m_endereco, QStringLiteral("http://tempuri.org/ISMP/") + operacao, envelope);
    if (!resposta.sucesso())
        throw Erro(resposta.motivo());
    return resposta.http.corpo;
}

// The masked request is stored before sending, so it is still available through
// requisicaoRegistrada when the call raises Erro. The envelope is built twice, once with the mask
// and once with the real number. The next insertion overwrites the stored text.
RetornoInsereSMP ISMP::InsereSMP(qint32 token, const SMPModeloIntegracao &smp) {
    // What the log keeps is the request without the access number.
    m_requisicao = QString::fromUtf8(envelopeInsereSMP(QStringLiteral("****"), smp));
    return leRetornoInsereSMP(
        chama(QStringLiteral("InsereSMP"), envelopeInsereSMP(QString::number(token), smp)));
}

// Does not touch the recorded request, which keeps describing the last insertion; CancelaSMP
// behaves the same way.
RetornoBuscaSMP ISMP::BuscaSMP(qint32 token, const BuscaSMPModeloIntegracao &busca) {
    return leRetornoBuscaSMP(
        chama(QStringLiteral("BuscaSMP"), envelopeBuscaSMP(QString::number(token), busca)));
}

// Returning without an exception means only that a reply was read; whether the cancellation took
// effect has to be taken from SMPCancelada and TransacaoOk, either of which may have no value.
RetornoCancelaSMP ISMP::CancelaSMP(qint32 token, const CancelaSMPModeloIntegracao &cancela) {
    return leRetornoCancelaSMP(
        chama(QStringLiteral("CancelaSMP"), envelopeCancelaSMP(QString::number(token), cancela)));
}

} // namespace apisul
