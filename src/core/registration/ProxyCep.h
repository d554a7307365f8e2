#pragma once

#include "common/web/ClienteHttp.h"

#include <QString>
#include <vector>

// One entry of the postal-code service's answers (type CepStruct of "urn:ActionWebService").
struct CepStruct {
    QString cod_munic;
    QString cep;
    QString endereco;
    QString uf;
    QString nome_munic;
    QString bairro;
};
using CepStructArray = std::vector<CepStruct>;

// Typed proxy of the postal-code service IVRKCep: SOAP 1.1 in RPC style with encoded (xsi:type) parameters,
// namespace "urn:U_VRK-IVRKCep". Only the two lookups are called; the provider operations the interface
// also declares are not. Raises Erro when the service gives no usable answer.
class IVRKCep {
public:
    IVRKCep(ClienteHttp &cliente, QString endereco);

    CepStructArray ConsultaCep(const QString &pHashAut, const QString &cep, const QString &pInfo);
    CepStructArray ConsultaEndereco(const QString &pHashAut, const QString &endereco, const QString &bairro,
                                    const QString &nome_munic, const QString &uf, int limit,
                                    const QString &pInfo);

private:
    CepStructArray chama(const QString &operacao, const std::vector<std::pair<QString, QString>> &parametros);

    ClienteHttp &m_cliente;
    QString m_endereco;
};

// Reads the CepStruct entries of an answer's body, in the order received.
CepStructArray leCepStructArray(const QByteArray &resposta);
