#pragma once

#include "common/web/ClienteHttp.h"

#include <QDate>
#include <QString>

class BancoDados;
class Configuracao;

// The SOAP 1.1 port "VisiLog_Rotas_PRO_WSSoap" of Visilog's route service "VisiLog_Rotas_PRO_WS",
// document/literal in the namespace "http://tempuri.org/": each operation is an element of that namespace
// holding its parameters, its SOAP action the namespace followed by the operation's name. Every parameter
// and result is text.
class VisiLog_Rotas_PRO_WSSoap {
public:
    static constexpr const char *kNamespace = "http://tempuri.org/";

    // Bound to the address given, over a client of its own set up from the deployment settings.
    VisiLog_Rotas_PRO_WSSoap(const QString &endereco, const Configuracao &configuracao);

    // The routes of the period, as the JSON text the service returns. Raises Erro when the service cannot
    // be reached or answers with an HTTP error or a SOAP fault.
    QString getRotasPer(const QString &SeacAut, const QString &Lote, const QString &status,
                        const QString &codRota, const QString &dateI, const QString &dateF);

private:
    ClienteHttp m_cliente;
    QString m_endereco;
};

// The client of the route service at the address of the deployment settings ("Visilog/Endereco"); raises
// Erro when the settings name none.
VisiLog_Rotas_PRO_WSSoap ServicoRotasVisilog(const Configuracao &configuracao);

// The credential text the service authenticates every call with: a JSON array of one object (account 212,
// local "001", then the password and the user). Both values are written as JSON strings, so a password
// holding a quote or a backslash stays one value.
QString textoSeacAut(const QString &usuario, const QString &senha);

// consultaRotasVisilog: the routes of the company from `de` to `ate`, asked with the company's Visilog
// credentials and the two dates in the short date format of the settings. A reply starting with "T" loses
// its first two characters; "[]" means no route in the period.
QString consultaRotasVisilog(const BancoDados &banco, int empresa, const QDate &de, const QDate &ate);
