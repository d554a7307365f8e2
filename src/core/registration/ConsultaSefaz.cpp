/*
 * Looks up one document's tax registration in one state and reduces the reply to a result code, a
 * parsed record and display labels. ConsultaCNPJ clears the previous state, and ObtemXMLCadastro
 * then takes the reply from the database cache or asks the fiscal-document server and parses it.
 * The cStat decides what follows: 111 is a single registration, 112 sends the raw reply to
 * analisaVariosCadastros, and the rest counts as not consulted. Failures while fetching become
 * MotivoRetorno with an empty SituacaoRetorno, which leads to that same last outcome.
 */
#include "registration/ConsultaSefaz.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/RotinasTexto.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"
#include "common/bd/RotinasBanco.h"
#include "common/web/ClienteHttp.h"
#include "common/web/ConfiguracaoWeb.h"

#include <QHash>
#include <exception>

namespace {

using namespace ResultadoConsultaSefaz;

// Longer replies are used but not kept.
constexpr qsizetype TamanhoMaximoCache = 4000;

// The named entities the authorities' replies use: the XML ones and the Latin-1 letters and signs.
const QHash<QString, QChar> &entidadesNomeadas() {
    // Built once, on first use. The keys are case sensitive, as they must be: "Ccedil" and
    // "ccedil" are different letters.
    static const QHash<QString, QChar> tabela = [] {
        // Position is meaning here: entry i stands for the character 160 + i, so "Ccedil", at
        // index 39, is character 199. Inserting, removing or moving a name would shift the ones
        // after it.
        static const char *const latin1[] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
            "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
            "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
            "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
            "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
            "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
            "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
            "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
            "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
            "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        // The loop bound must match the number of names above, which cover characters 160 to 255.
        QHash<QString, QChar> t;
        for (int i = 0; i < 96; ++i)
            t.insert(QString::fromLatin1(latin1[i]), QChar(160 + i));
        t.insert(QStringLiteral("amp"), QLatin1Char('&'));
        t.insert(QStringLiteral("lt"), QLatin1Char('<'));
        t.insert(QStringLiteral("gt"), QLatin1Char('>'));
        t.insert(QStringLiteral("quot"), QLatin1Char('"'));
        t.insert(QStringLiteral("apos"), QLatin1Char('\''));
        return t;
    }();
    return tabela;
}

// A reply that carries the fiscal-document server's exception instead of a registration answer.
bool excecaoDoServidor(const QString &xml) {
    return xml.contains(QLatin1String("EXCEPTION")) || xml.contains(QLatin1String("EspdManNFeException"));
}

// MotivoRetorno of a server-side exception: the reply without the exception's markers.
QString motivoExcecao(QString xml) {
    // The longer marker has to be removed first: as case is ignored, removing "EXCEPTION" first
    // would leave "EspdManNFe" behind. "EspdManNFeException|Falha;" becomes "Falha".
    for (const char *marca : {"EspdManNFeException", "EXCEPTION", "|", ";"})
        xml.remove(QString::fromLatin1(marca), Qt::CaseInsensitive);
    return xml;
}

// With SituacaoRetorno empty, ConsultaCNPJ can match neither 111 nor 112 and so reports the client
// as not consulted. The raw XML is left in place for the caller to log.
void limpaSituacao(TXMLCadastro &r, const QString &motivo) {
    r.SituacaoCadastro.clear();
    r.SituacaoRetorno.clear();
    r.MotivoRetorno = motivo;
}

} // namespace

// Returns the text between the first opening and the first closing tag: "UF" in "<UF>SP</UF>"
// gives "SP". The tag must be written exactly so, without attributes. A missing tag, an empty
// element or a closing tag that comes first gives an empty string, so callers cannot tell absent
// from empty.
QString GetValueTag(const QString &sTag, const QString &sXML) {
    const QString abre = QLatin1Char('<') + sTag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + sTag + QLatin1Char('>');
    const qsizetype inicio = sXML.indexOf(abre);
    const qsizetype fim = sXML.indexOf(fecha);
    if (inicio < 0 || fim < 0)
        return {};
    const qsizetype de = inicio + abre.size();
    return fim > de ? sXML.mid(de, fim - de) : QString();
}

bool FindString(const QString &sSubString, const QString &sString) {
    return sString.contains(sSubString);
}

// Decodes in a single pass from left to right and never rescans its own output, so "&amp;lt;"
// becomes "&lt;" and not "<". What it does not recognise is kept as it stands.
QString DecodificaEntidades(const QString &texto) {
    if (!texto.contains(QLatin1Char('&')))
        return texto;
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A semicolon more than 10 places after the "&" is taken as unrelated text, so a bare "&"
        // in a company name stays and the text after it is not swallowed.
        const qsizetype fim = c == QLatin1Char('&') ? texto.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (fim < 0 || fim - i > 10) {
            r += c;
            continue;
        }
        const QString nome = texto.mid(i + 1, fim - i - 1);
        bool ok = false;
        char32_t codigo = 0;
        if (nome.startsWith(QLatin1String("#x")) || nome.startsWith(QLatin1String("#X")))
            codigo = nome.mid(2).toUInt(&ok, 16);
        else if (nome.startsWith(QLatin1Char('#')))
            codigo = nome.mid(1).toUInt(&ok, 10);
        // Zero and values above the last Unicode code point are refused; they then fail the name
        // lookup too, and the "&" is copied literally.
        if (ok && codigo > 0 && codigo <= 0x10FFFF) {
            r += QString::fromUcs4(&codigo, 1);
            // Moves to the semicolon, so that the loop's own increment continues just after the
            // entity.
            i = fim;
        } else if (const auto it = entidadesNomeadas().constFind(nome); it != entidadesNomeadas().cend()) {
            r += *it;
            i = fim;
        } else {
            r += c;
        }
    }
    return r;
}

QString EnderecoBaseEdoc(const QString &host, const QString &porta) {
    const QString base =
        host.trimmed().left(4) == QLatin1String("http") ? host : QStringLiteral("http://") + host;
    return base + QLatin1Char(':') + porta;
}

// Expects the digits alone: "12345678" becomes "12345-678". An empty code stays empty instead of
// turning into a lone hyphen.
QString FormataCep(const QString &cep) {
    return cep.isEmpty() ? cep : cep.left(5) + QLatin1Char('-') + cep.mid(5);
}

ConsultaSefaz::ConsultaSefaz(const BancoDados &banco, Progresso progresso)
    : m_banco(banco), m_progresso(std::move(progresso)) {}

ConsultaSefaz::~ConsultaSefaz() = default;

// The callback is optional; without one, the progress texts are dropped.
void ConsultaSefaz::progresso(const QString &texto) {
    if (m_progresso)
        m_progresso(texto);
}

// Clears the record and the labels, so that a failed query cannot show the data of the one before.
void ConsultaSefaz::Inicializa(double codigoEmpresa) {
    m_codigoEmpresa = codigoEmpresa;
    m_xmlCadastro = TXMLCadastro();
    m_rotulos = RotulosCadastro();
}

QString ConsultaSefaz::NomeDocumento() const {
    switch (m_tipoDocumento) {
    case TTipoDocumentoConsulta::tdIE:
        return QStringLiteral("IE");
    case TTipoDocumentoConsulta::tdCPF:
        return QStringLiteral("CPF");
    case TTipoDocumentoConsulta::tdCNPJ:
        break;
    }
    return QStringLiteral("CNPJ");
}

// Keeps the given city unless it is empty or "-" and the reply carries a cMun. Only then is the
// name looked up by municipality code, within the state named in the same text.
QString ConsultaSefaz::cidadePorCodigoIbge(const QString &xml, const QString &cidade) {
    if ((!cidade.isEmpty() && cidade != QLatin1String("-")) || !xml.contains(QLatin1String("<cMun>")))
        return cidade;
    // Both values come from the reply: they reach the database only as bound parameters.
    return BuscaValorTabela(m_banco, QStringLiteral("kovra_fin.cidade"), QStringLiteral("descricao"),
                            QStringLiteral("codigo_municipio_ibge"), GetValueTag(QStringLiteral("cMun"), xml),
                            QStringLiteral("uf = :uf"),
                            {{QStringLiteral("uf"), GetValueTag(QStringLiteral("UF"), xml)}})
        .toString();
}

// Fills the address fields of destino from one block of the reply. A complement is joined to the
// street, "Rua A" and "Sala 2" giving "Rua A, Sala 2".
void ConsultaSefaz::preencheEndereco(const QString &bloco, TXMLCadastro &destino, bool somenteNumerosCep) {
    const auto tag = [&bloco](const char *nome) { return GetValueTag(QString::fromLatin1(nome), bloco); };
    destino.Endereco = DecodificaEntidades(tag("xLgr"));
    const QString complemento = DecodificaEntidades(tag("xCpl"));
    if (!complemento.isEmpty())
        destino.Endereco += QStringLiteral(", ") + complemento;
    destino.Numero = tag("nro");
    destino.Bairro = DecodificaEntidades(tag("xBairro"));
    destino.Cidade = bloco.contains(QLatin1String("<xMun>")) ? DecodificaEntidades(tag("xMun")) : QString();
    // Has to follow the reading of xMun: the lookup by code is only the fallback for a missing
    // name.
    destino.Cidade = cidadePorCodigoIbge(bloco, destino.Cidade);
    destino.CEP = somenteNumerosCep ? SomenteNumeros(tag("CEP")) : tag("CEP");
}

// Fills r from the cache or the server. A failure while reading the parameters leaves by exception
// and is caught in ConsultaCNPJ; from the cache lookup on, failures end in MotivoRetorno instead.
void ConsultaSefaz::ObtemXMLCadastro(const QString &documento, const QString &uf, TXMLCadastro &r) {
    // The server address and the login are those of the company that kovra.pkg_kovra_get_empresa()
    // returns in this session.
    Consulta parametros(m_banco, QStringLiteral("select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, "
                                                "p.edoc_usuario, p.edoc_senha\n"
                                                "from kovra_fis.empresa e, kovra_nfe.parametros p\n"
                                                "where e.codigo_empresa = p.codigo_empresa\n"
                                                "and e.codigo_empresa = kovra.pkg_kovra_get_empresa()"));
    parametros.executa();
    if (!parametros.proxima()) {
        limpaSituacao(r, QStringLiteral("Parametros NFE não configurado para a empresa"));
        return;
    }
    const QString cnpjEmpresa = parametros.texto(QStringLiteral("cnpj"));
    const QString grupo = parametros.texto(QStringLiteral("edoc_grupo"));
    const QString base = EnderecoBaseEdoc(parametros.texto(QStringLiteral("edoc_host")),
                                          parametros.texto(QStringLiteral("edoc_porta")));

    try {
        // A reply from the last 24 hours for the same document and state spares a call to the
        // server.
        Consulta cache(m_banco,
                       QStringLiteral("select xml from KOVRA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = "
                                      ":pUF and data >= (") +
                           ExpressaoRelogioServidor() + QStringLiteral(" - interval '1 day')"));
        cache.param(QStringLiteral("pCNPJ"), documento).param(QStringLiteral("pUF"), uf).executa();
        QString emCache;
        // Passes over rows whose text has no cStat and stops at the first usable one.
        while (emCache.isEmpty() && cache.proxima()) {
            const QString xml = cache.texto(QStringLiteral("xml"));
            if (!GetValueTag(QStringLiteral("cStat"), xml).isEmpty())
                emCache = xml;
        }

        if (!emCache.isEmpty()) {
            r.XML = emCache;
        } else {
            // The client is created only when the cache has no answer, then kept for later
            // queries.
            if (!m_cliente)
                m_cliente = std::make_unique<ClienteHttp>();
            ClienteHttp &cliente = *m_cliente;
            // Applied again before each request; the time limit and the credentials come after it,
            // so they take precedence over whatever it sets.
            aplicaConfiguracaoWeb(cliente, Configuracao());
            // The server relays the authority's answer; it must come within this time or the client is not
            // checked.
            cliente.defineTempoLimite(m_tempoLeituraMs);
            cliente.autenticacaoBasica(parametros.texto(QStringLiteral("edoc_usuario")),
                                       parametros.texto(QStringLiteral("edoc_senha")));
            // Each value is encoded, since an "&" inside the group, for example, would otherwise
            // start a new parameter.
            RequisicaoHttp requisicao;
            requisicao.url = base + QStringLiteral("/ManagerAPIWeb/nfe/conscad?grupo=") + codificaUrl(grupo) +
                             QStringLiteral("&cnpj=") + codificaUrl(cnpjEmpresa) +
                             QStringLiteral("&CNPJConsCad=") + codificaUrl(documento) +
                             QStringLiteral("&UF=") + codificaUrl(uf);
            requisicao.cabecalhos = {
                {"encode", "true"}, {"cnpj", cnpjEmpresa.toUtf8()}, {"grupo", grupo.toUtf8()}};
            const RespostaHttp resposta = cliente.executa(requisicao);
            // When nothing is received r.XML stays empty, and ConsultaClienteSefaz relies on that
            // to stop querying the remaining clients.
            if (!resposta.recebida())
                throw Erro(resposta.falha);
            // Stored before the status is checked, so that the text of a refused request still
            // reaches the caller.
            r.XML = resposta.texto();
            // A refusal the server explains with its exception text (often with HTTP 400) is told in the
            // server's words below, not as the raw reply behind a status code.
            if ((resposta.status < 200 || resposta.status > 299) && !excecaoDoServidor(r.XML))
                throw Erro(QStringLiteral("HTTP %1 %2").arg(resposta.status).arg(r.XML.left(200)).trimmed());
            // Requiring a cStat keeps error texts out of the cache, where they would be of no use:
            // the lookup above skips such rows.
            if (r.XML.size() <= TamanhoMaximoCache &&
                !GetValueTag(QStringLiteral("cStat"), r.XML).isEmpty()) {
                // The purge, the delete and the insert run under one guard, confirmed only after
                // the last of them.
                GuardaTransacao guarda(m_banco, QStringLiteral("cache_cadastro"));
                // The cut is the midnight two days back: on a Thursday afternoon, rows up to
                // Tuesday 00:00 go. That lies beyond the one-day reading window, so no row still
                // in use is purged.
                executaSql(m_banco, QStringLiteral(
                                        "delete from KOVRA.CACHE_CADASTRO where data <= date_trunc('day', ") +
                                        ExpressaoRelogioServidor() + QStringLiteral(" - interval '2 days')"));
                const std::vector<std::pair<QString, QVariant>> chave = {{QStringLiteral("pCNPJ"), documento},
                                                                         {QStringLiteral("pUF"), uf}};
                // A row for this key may still exist, too old to be read but not yet purged; it
                // goes before the new one is inserted.
                executaSql(
                    m_banco,
                    QStringLiteral("delete from KOVRA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF"),
                    chave);
                auto insercao = chave;
                insercao.emplace_back(QStringLiteral("pXML"), r.XML);
                // The data column is not given here, so the table itself has to supply the date
                // that the lookup and the purge compare.
                executaSql(
                    m_banco,
                    QStringLiteral(
                        "insert into KOVRA.CACHE_CADASTRO(cnpj, uf, xml) values (:pCNPJ, :pUF, :pXML)"),
                    insercao);
                guarda.confirma();
            }
        }

        // Must come before the parsing: an exception text holds no registration, and its wording
        // is what the user needs to see.
        if (excecaoDoServidor(r.XML)) {
            limpaSituacao(r, motivoExcecao(r.XML));
            return;
        }

        // The registration fields are read inside the first infCad block only, while cStat and
        // xMotivo are searched in the whole reply. With several blocks, analisaVariosCadastros
        // reads them again one by one.
        const QString infCad = GetValueTag(QStringLiteral("infCad"), r.XML);
        const auto tag = [&infCad](const char *nome) {
            return GetValueTag(QString::fromLatin1(nome), infCad);
        };
        r.SituacaoCadastro = tag("cSit");
        r.SituacaoRetorno = GetValueTag(QStringLiteral("cStat"), r.XML);
        r.MotivoRetorno = GetValueTag(QStringLiteral("xMotivo"), r.XML);
        r.Nome = DecodificaEntidades(tag("xNome"));
        r.Fantasia = DecodificaEntidades(tag("xFant"));
        r.CNPJ = tag("CNPJ");
        r.IE = tag("IE");
        r.UF = tag("UF");
        r.RegimeApuracao = tag("xRegApur");
        r.CNAE = tag("CNAE");
        // The postal code is reduced to digits here because ConsultaCNPJ adds the hyphen
        // afterwards.
        preencheEndereco(infCad, r, true);
    } catch (const std::exception &e) {
        // Fields already parsed may remain in r, but ConsultaCNPJ copies them only when the status
        // is 111, which is cleared here.
        limpaSituacao(r, QString::fromUtf8(e.what()));
    }
}

// Copies the postal code as it stands, so callers format it first. The address reads like "Rua A
// 10 Centro Campinas-SP".
void ConsultaSefaz::atualizaRotulos() {
    const TXMLCadastro &x = m_xmlCadastro;
    m_rotulos.nome = x.Nome;
    m_rotulos.endereco = x.Endereco + QLatin1Char(' ') + x.Numero + QLatin1Char(' ') + x.Bairro +
                         QLatin1Char(' ') + x.Cidade + QLatin1Char('-') + x.UF;
    m_rotulos.cep = x.CEP;
}

// Runs the whole query and returns Habilitado, NaoHabilitado or NaoConsultado. The document is
// kept in m_documento because analisaVariosCadastros needs it to find the client.
int ConsultaSefaz::ConsultaCNPJ(double codigoEmpresa, const QString &cnpj, const QString &uf) {
    progresso(QStringLiteral("Incializando variáveis de ambiente"));
    Inicializa(codigoEmpresa);
    m_tipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    m_documento = cnpj;
    progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));

    // A separate record: until the status is known to be 111, only the XML, the status and the
    // reason pass into m_xmlCadastro.
    TXMLCadastro lido;
    try {
        ObtemXMLCadastro(cnpj, uf, lido);
        m_xmlCadastro.XML = lido.XML;
        progresso(QStringLiteral("Analisando retorno"));
        m_xmlCadastro.SituacaoRetorno = lido.SituacaoRetorno;
        m_xmlCadastro.MotivoRetorno = lido.MotivoRetorno;
        progresso(QStringLiteral("Retorno: ") + lido.SituacaoRetorno + QStringLiteral(" - ") +
                  lido.MotivoRetorno);
    } catch (const std::exception &e) {
        // Reading the server's parameters failed: the client was not checked.
        m_xmlCadastro.SituacaoRetorno.clear();
        m_xmlCadastro.MotivoRetorno = QString::fromUtf8(e.what());
        progresso(QStringLiteral("Conexão com eDoc falhou"));
    }

    if (m_xmlCadastro.SituacaoRetorno == QLatin1String("111")) {
        const QString xml = m_xmlCadastro.XML;
        m_xmlCadastro = lido;
        m_xmlCadastro.XML = xml;
        m_xmlCadastro.CEP = FormataCep(m_xmlCadastro.CEP);
        atualizaRotulos();
        // Only "1" counts as enabled; another value, or a missing cSit, gives NaoHabilitado.
        return m_xmlCadastro.SituacaoCadastro == QLatin1String("1") ? Habilitado : NaoHabilitado;
    }
    if (m_xmlCadastro.SituacaoRetorno == QLatin1String("112"))
        return analisaVariosCadastros();
    // No registration answer: a failure, a server-side exception or a status this query does not know.
    // The caller records such a client as not consulted, never as checked.
    return NaoConsultado;
}

// Goes through the registrations in reply order and stops at the first enabled one or at the
// client's own, whichever comes first. If the blocks are disabled, the client's own, then enabled,
// and the client's own is disabled too, the result is NaoHabilitado and the third is never read.
// m_xmlCadastro ends up describing the last block examined.
int ConsultaSefaz::analisaVariosCadastros() {
    // A database failure here reaches the caller: it is not a failure of the server.
    Consulta cliente(m_banco,
                     QStringLiteral("select kovra.so_numero(c.inscricao_estadual) inscricao_estadual\n"
                                    "from kovra_fin.cliente c\n"
                                    "where kovra.so_numero(c.cgc) = kovra.so_numero(:CNPJ)"));
    cliente.param(QStringLiteral("CNPJ"), m_documento).executa();
    const QString inscricaoCliente =
        cliente.proxima() ? cliente.texto(QStringLiteral("inscricao_estadual")) : QString();

    const QString abre = QStringLiteral("<infCad>");
    const QString fecha = QStringLiteral("</infCad>");
    QString resto = m_xmlCadastro.XML;
    int resultado = Habilitado;
    // Each pass cuts the text after a closing tag, so it gets shorter every time and the loop ends
    // when no closing tag is left.
    while (!resto.isEmpty()) {
        const qsizetype fim = resto.indexOf(fecha);
        if (fim < 0)
            break;
        const qsizetype inicio = resto.indexOf(abre);
        const qsizetype fimBloco = fim + fecha.size();
        // An opening tag that is missing, or that comes only after this closing tag, gives an
        // empty block, which is then skipped.
        const QString bloco =
            inicio >= 0 && inicio < fimBloco ? resto.mid(inicio, fimBloco - inicio) : QString();
        if (bloco.contains(abre)) {
            const QString interno = GetValueTag(QStringLiteral("infCad"), bloco);
            const auto tag = [&bloco](const char *nome) {
                return GetValueTag(QString::fromLatin1(nome), bloco);
            };
            TXMLCadastro &x = m_xmlCadastro;
            x.SituacaoCadastro = tag("cSit");
            x.Nome = DecodificaEntidades(tag("xNome"));
            x.Fantasia = DecodificaEntidades(GetValueTag(QStringLiteral("xFant"), interno));
            x.CNPJ = tag("CNPJ");
            x.IE = tag("IE");
            x.RegimeApuracao = tag("xRegApur");
            x.CNAE = tag("CNAE");
            x.UF = tag("UF");
            if (bloco.contains(QLatin1String("<ender>"))) {
                preencheEndereco(bloco, x, false);
                // Formatted before atualizaRotulos, which copies the code into the labels
                // unchanged.
                x.CEP = FormataCep(x.CEP);
                atualizaRotulos();
            }
            resultado = x.SituacaoCadastro == QLatin1String("1") ? Habilitado : NaoHabilitado;
            // Reaching the client's own registration settles the answer even when it is not
            // enabled.
            if (resultado == Habilitado || x.IE == inscricaoCliente)
                break;
        }
        resto = resto.mid(fimBloco);
    }
    return resultado;
}
