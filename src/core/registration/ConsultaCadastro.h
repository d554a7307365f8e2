#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

// The parsed reply of a registration query, in the order the fiscal-document server's reply is read.
struct TXMLCadastro {
    QString XML;              // the raw reply
    QString SituacaoRetorno;  // cStat
    QString MotivoRetorno;    // xMotivo, or why the query failed
    QString SituacaoCadastro; // cSit: "1" = enabled
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
};

// The tax-registration query of one document in one state, as the multi-client check and the command line
// use it: the result code of ConsultaCNPJ and the last parsed reply.
class ConsultaCadastro {
public:
    virtual ~ConsultaCadastro() = default;
    virtual int ConsultaCNPJ(double codigoEmpresa, const QString &documento, const QString &uf) = 0;
    virtual const TXMLCadastro &XMLCadastro() const = 0;
};

// The query through the company's fiscal-document server, over the given session.
std::unique_ptr<ConsultaCadastro> criaConsultaCadastro(const QSqlDatabase &banco);
