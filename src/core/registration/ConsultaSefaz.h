#pragma once

#include "common/bd/BancoDados.h"
#include "registration/ConsultaCadastro.h"

#include <QString>
#include <functional>
#include <memory>

class ClienteHttp;

// The kinds of document a registration query can be about; both entry points query a CNPJ.
enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

// Result codes of ConsultaCNPJ.
namespace ResultadoConsultaSefaz {
inline constexpr int Habilitado = 0;
inline constexpr int NaoHabilitado = 1;
// The query got no registration answer (no server parameters, no connection, HTTP error, a server-side
// exception, a status other than "111"/"112"): the client was not checked, and must never be taken for
// one that was.
inline constexpr int NaoConsultado = 9;
} // namespace ResultadoConsultaSefaz

// What the dialog shows of a registration answer: the name, the registered address and its postal code.
struct RotulosCadastro {
    QString nome;
    QString endereco;
    QString cep;
};

// The SEFAZ registration query of TF_SEFAZ, through the company's fiscal-document server ("Manager eDoc"):
// the server's parameters come from KOVRA_NFE.PARAMETROS of the session company, replies are kept a day in
// KOVRA.CACHE_CADASTRO. Never raises for a failure of the server or of the network: the reason goes to
// MotivoRetorno and the result says the client was not consulted.
class ConsultaSefaz : public ConsultaCadastro {
public:
    using Progresso = std::function<void(const QString &)>;

    explicit ConsultaSefaz(const BancoDados &banco, Progresso progresso = {});
    ~ConsultaSefaz() override;

    // The progress label ("LProgresso"): every step's text goes through it, and the screen repaints.
    void defineProgresso(Progresso progresso) { m_progresso = std::move(progresso); }
    // How long the server has to answer a query (12 s); the tests of a server that never answers shorten it.
    void defineTempoLeitura(int milissegundos) { m_tempoLeituraMs = milissegundos; }

    int ConsultaCNPJ(double codigoEmpresa, const QString &cnpj, const QString &uf) override;
    const TXMLCadastro &XMLCadastro() const override { return m_xmlCadastro; }
    TXMLCadastro &XMLCadastro() { return m_xmlCadastro; }
    const RotulosCadastro &rotulos() const { return m_rotulos; }

    void Inicializa(double codigoEmpresa);
    QString NomeDocumento() const;
    TTipoDocumentoConsulta tipoDocumento() const { return m_tipoDocumento; }
    const QString &documento() const { return m_documento; }

    // The server exchange and the parsing of its reply into `resultado`.
    void ObtemXMLCadastro(const QString &documento, const QString &uf, TXMLCadastro &resultado);

private:
    void progresso(const QString &texto);
    // The "112" answer: the registration blocks walked until an enabled one or the client's own.
    int analisaVariosCadastros();
    void preencheEndereco(const QString &bloco, TXMLCadastro &destino, bool somenteNumerosCep);
    QString cidadePorCodigoIbge(const QString &xml, const QString &cidade);
    void atualizaRotulos();

    BancoDados m_banco;
    Progresso m_progresso;
    double m_codigoEmpresa = 0;
    int m_tempoLeituraMs = 12000;
    TTipoDocumentoConsulta m_tipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    QString m_documento;
    TXMLCadastro m_xmlCadastro;
    RotulosCadastro m_rotulos;
    // One client for every query of this object, made on the first one that reaches the server: a check
    // of many clients then reuses one connection and TLS session instead of opening one per client.
    std::unique_ptr<ClienteHttp> m_cliente;
};

// The text between the first "<tag>" and the first "</tag>" of the reply; empty when either is missing.
// Exact and case-sensitive: a tag written with attributes or a prefix is not found.
QString GetValueTag(const QString &sTag, const QString &sXML);
bool FindString(const QString &sSubString, const QString &sString);
// The text with its HTML character entities (named, decimal and hexadecimal) resolved.
QString DecodificaEntidades(const QString &texto);
// The server's base address: "http://" in front of a host given without a scheme, then ":" and the port.
QString EnderecoBaseEdoc(const QString &host, const QString &porta);
// An eight-digit postal code with the hyphen before its sixth character ("78000000" -> "78000-000").
QString FormataCep(const QString &cep);
