/*
 * Resolves a postal code, or searches by address, through a SOAP service, and records a resolved
 * code and its city in the database. Both lookups build session facts and an authentication hash,
 * configure a fresh HTTP client and send the request through the proxy. Consulta turns exceptions
 * into a result code and keeps its answer in m_dados, from which SincronizaTabelas works;
 * ConsultaEndereco lets failures through and touches neither m_dados nor the tables.
 */
#include "registration/PesquisaCep.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "common/web/ConfiguracaoWeb.h"
#include "registration/ConsultaSefaz.h"

#include <QCryptographicHash>
#include <exception>

QString InfoSessao(const BancoDados &banco) {
    // PostgreSQL gives a null address for a Unix-domain socket connection, and one null would make
    // the whole concatenation null, so COALESCE writes 'local' instead.
    Consulta c(banco,
               QStringLiteral("SELECT 'SR:' || COALESCE(host(inet_server_addr()), 'local') || ' CL:' || "
                              "COALESCE(host(inet_client_addr()), 'local') || ' DB:' || current_database() "
                              "|| ' U:' || current_user || ' UC:' || session_user AS info"));
    return c.primeiroValor().toString();
}

QString IdentificacaoEmpresa(const BancoDados &banco) {
    Consulta c(banco,
               QStringLiteral("SELECT UPPER(SUBSTR(current_database(), 1, 100)) AS db_name, "
                              "SUBSTR(kovra.so_numero(cgc), 1, 100) AS cnpj\n"
                              "FROM kovra_fis.empresa WHERE codigo_empresa = kovra.pkg_kovra_get_empresa()"));
    c.executa();
    return c.proxima() ? c.texto(QStringLiteral("db_name")) + c.texto(QStringLiteral("cnpj")) : QString();
}

QString HashAutenticacao(const QString &texto, const QString &prefixo, const QString &sufixo) {
    return QString::fromLatin1(
        QCryptographicHash::hash((prefixo + texto + sufixo).toUtf8(), QCryptographicHash::Md5)
            .toHex()
            .toUpper());
}

PesquisaCep::PesquisaCep(const BancoDados &banco) : m_banco(banco) {}

void PesquisaCep::Inicializa() {
    m_dados = TDadosCEP();
}

QString PesquisaCep::hash() const {
    const Configuracao configuracao;
    const QString prefixo = configuracao.valor(QStringLiteral("Cep/PrefixoHash")).toString();
    const QString sufixo = configuracao.valor(QStringLiteral("Cep/SufixoHash")).toString();
    // The fixed parts are agreed with the service: without them every request would be refused.
    if (prefixo.size() != 2 || sufixo.size() != 7)
        throw Erro(QStringLiteral("Chave de autenticação do serviço de CEP não configurada."));
    // The character '4' follows the company text: database ERP with CNPJ digits 123 hashes prefix
    // + "ERP1234" + suffix. Without a company row the middle is just "4".
    return HashAutenticacao(IdentificacaoEmpresa(m_banco) + QLatin1Char('4'), prefixo, sufixo);
}

// The returned proxy keeps a reference to cliente, so the caller must keep the client alive until
// its call ends.
IVRKCep PesquisaCep::proxy(ClienteHttp &cliente) const {
    const Configuracao configuracao;
    const QString endereco = configuracao.valor(QStringLiteral("Cep/Endereco")).toString();
    if (endereco.isEmpty())
        throw Erro(QStringLiteral("Endereço do serviço de CEP não configurado."));
    aplicaConfiguracaoWeb(cliente, configuracao);
    return IVRKCep(cliente, endereco);
}

int PesquisaCep::Consulta(const QString &pCEP) {
    QString cep = pCEP;
    // Drops the character at index 5, the hyphen: "78000-000" becomes "78000000". Text without the
    // hyphen would lose a digit, so the format is a precondition.
    cep.remove(5, 1);
    try {
        // Cleared first, so that a lookup that finds nothing does not leave the previous postal
        // code in Dados.
        Inicializa();
        const QString info = InfoSessao(m_banco);
        const QString hashAut = hash();
        ClienteHttp cliente;
        const CepStructArray lista = proxy(cliente).ConsultaCep(hashAut, cep, info);
        if (lista.empty())
            return ResultadoConsultaCep::NaoEncontrado;
        const CepStruct &primeiro = lista.front();
        m_dados.CodigoMunicipio = primeiro.cod_munic;
        // The hyphenated form is also the key that SincronizaTabelas searches and stores in
        // kovra_fin.cep.
        m_dados.CEP = FormataCep(primeiro.cep);
        m_dados.Endereco = primeiro.endereco;
        m_dados.UF = primeiro.uf;
        m_dados.Municipio = primeiro.nome_munic;
        m_dados.Bairro = primeiro.bairro;
        // Runs only once m_dados is filled. If it throws, the result is FalhaServico although
        // m_dados holds the answer, so callers go by the result code.
        SincronizaTabelas();
        return ResultadoConsultaCep::Encontrado;
    } catch (const std::exception &) {
        return ResultadoConsultaCep::FalhaServico;
    }
}

CepStructArray PesquisaCep::ConsultaEndereco(const QString &endereco, const QString &bairro,
                                             const QString &municipio, const QString &uf, int limite) {
    const QString info = InfoSessao(m_banco);
    const QString hashAut = hash();
    ClienteHttp cliente;
    CepStructArray lista =
        proxy(cliente).ConsultaEndereco(hashAut, endereco, bairro, municipio, uf, limite, info);
    for (CepStruct &c : lista)
        c.cep = FormataCep(c.cep);
    return lista;
}

// The leading :: picks the query class, because inside this class the plain name Consulta means
// the method. A city is matched by state and name, not by its municipality code.
void PesquisaCep::SincronizaTabelas() {
    ::Consulta cidade(m_banco,
                      QStringLiteral("select id_cidade from kovra_fin.cidade where uf = :uf and descricao = "
                                     ":descricao"));
    cidade.param(QStringLiteral("uf"), m_dados.UF)
        .param(QStringLiteral("descricao"), m_dados.Municipio)
        .executa();
    if (cidade.proxima()) {
        m_dados.IDCidade = cidade.numero(QStringLiteral("id_cidade"));
    } else {
        // Only a new city needs the code as a number. Empty or non-numeric text stops here, before
        // a sequence value is taken or a row written.
        bool numero = false;
        const int codigoIbge = m_dados.CodigoMunicipio.toInt(&numero);
        if (!numero)
            throw Erro(QStringLiteral("Código de município inválido: ") + m_dados.CodigoMunicipio);
        m_dados.IDCidade = ProximoSequencial(m_banco, QStringLiteral("KOVRA_FIN.SQ_CIDADE"));
        executaSql(
            m_banco,
            QStringLiteral(
                "insert into kovra_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) "
                "values (:id, :id, :descricao, :uf, :ibge)"),
            {{QStringLiteral("id"), m_dados.IDCidade},
             {QStringLiteral("descricao"), m_dados.Municipio},
             {QStringLiteral("uf"), m_dados.UF},
             {QStringLiteral("ibge"), codigoIbge}});
    }
    ::Consulta existente(m_banco, QStringLiteral("select cep from kovra_fin.cep where cep = :cep"));
    existente.param(QStringLiteral("cep"), m_dados.CEP).executa();
    // A postal code already on file stays as it is: a different street or district in the answer
    // does not overwrite it.
    if (existente.proxima())
        return;
    executaSql(m_banco,
               QStringLiteral("insert into kovra_fin.cep (cep, logradouro, codigo_cidade, bairro) "
                              "values (:cep, :logradouro, :cidade, :bairro)"),
               {{QStringLiteral("cep"), m_dados.CEP},
                {QStringLiteral("logradouro"), m_dados.Endereco},
                {QStringLiteral("cidade"), m_dados.IDCidade},
                {QStringLiteral("bairro"), m_dados.Bairro}});
}
