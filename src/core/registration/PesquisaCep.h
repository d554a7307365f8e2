#pragma once

#include "common/bd/BancoDados.h"
#include "registration/ProxyCep.h"

#include <QString>

// The last postal code resolved.
struct TDadosCEP {
    double IDCidade = 0;     // id of the city in KOVRA_FIN.CIDADE
    QString CodigoMunicipio; // the national (IBGE) city code
    QString CEP;             // "00000-000"
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};

// Result codes of PesquisaCep::Consulta.
namespace ResultadoConsultaCep {
inline constexpr int Encontrado = 0;
inline constexpr int NaoEncontrado = -1;
inline constexpr int Cancelado = -2; // the search dialog was left without a choice
inline constexpr int FalhaServico = 9;
} // namespace ResultadoConsultaCep

// The postal-code lookup of TF_CEP: resolves postal codes and searches them by address in the ERP maker's
// postal-code service, and keeps the cities and postal codes it learns in KOVRA_FIN.CIDADE and
// KOVRA_FIN.CEP. The service's address and the fixed parts of its authentication hash are deployment
// settings ([Cep] Endereco, PrefixoHash, SufixoHash).
class PesquisaCep {
public:
    explicit PesquisaCep(const BancoDados &banco);

    // 0 found (Dados filled, tables in step), -1 not found, 9 the service or the database failed. Never
    // raises. pCEP is "00000-000".
    int Consulta(const QString &pCEP);
    // The search by address, entries in the order received; failures raise.
    CepStructArray ConsultaEndereco(const QString &endereco, const QString &bairro, const QString &municipio,
                                    const QString &uf, int limite);

    void Inicializa();
    void SincronizaTabelas();
    const TDadosCEP &Dados() const { return m_dados; }

private:
    IVRKCep proxy(ClienteHttp &cliente) const;
    QString hash() const;

    BancoDados m_banco;
    TDadosCEP m_dados;
};

// PostgreSQL's facts about the session, tagged: "SR:<server> CL:<client> DB:<database> U:<user> UC:<session
// user>"; empty when the query gives no row.
QString InfoSessao(const BancoDados &banco);
// The database's name in upper case followed by the session company's CNPJ digits; empty without company.
QString IdentificacaoEmpresa(const BancoDados &banco);
// MD5 of prefix + text + suffix (the agreed fixed parts), as 32 upper-case hexadecimal digits.
QString HashAutenticacao(const QString &texto, const QString &prefixo, const QString &sufixo);
