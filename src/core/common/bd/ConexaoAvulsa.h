#pragma once

#include <QString>
#include <QStringList>

class BancoDados;
class Configuracao;

// Opens a stand-alone session (the command line's, or a tool's) from a libpq connection string, under
// the QtSql connection name given, and prepares it as the host prepares its own (aposConectar).
// Raises ErroBanco with the server's message when the connection fails. The password never appears in
// a message.
void abreConexaoAvulsa(const QString &nomeConexao, const QString &conninfo, const Configuracao &configuracao,
                       const QStringList &parametros = {});
void fechaConexaoAvulsa(const QString &nomeConexao);

// What a session of its own needs before the plug-in works in it: the application role, the national
// settings, and the current company (the "DEFAULT COMPANY" parameter, 1 when missing or not a number).
void aposConectar(const BancoDados &banco, const QStringList &parametros, const Configuracao &configuracao);

// Value of NAME in NAME=VALUE lines; empty when missing.
QString valorParametro(const QStringList &parametros, const QString &nome);
