#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class BancoDados;

// One-row lookups, sequence numbers, the server clock and the list table KOVRA.CLAUSULA_IN.
// Each routine runs one statement of its own on the session and keeps nothing between calls.

QString NomeEmpresa(const BancoDados &banco, double codigoEmpresa);
QString UsuarioBanco(const BancoDados &banco);
// The session's database user as an expression inside a statement (the USUARIO a row is written with).
QString ExpressaoUsuarioBanco();
// The database's own name of a user typed in any case (user names are told apart by case here, not by the
// people who type them); the typed name when the database has no such user.
QString NomeUsuarioBanco(const BancoDados &banco, const QString &digitado);
int CodigoUsuarioBanco(const BancoDados &banco);

// Table, columns and key are names fixed in the calling code. An extra condition that depends on outside
// data names it as a parameter (":uf") and passes the value in parametrosCondicao.
QVariant BuscaValorTabela(const BancoDados &banco, const QString &tabela, const QString &colunas,
                          const QString &colunaChave, const QVariant &valorChave,
                          const QString &condicao = QString(),
                          const std::vector<std::pair<QString, QVariant>> &parametrosCondicao = {});
QVariant ValorConfiguracao(const BancoDados &banco, const QString &coluna);
QVariant EmpresaSessao(const BancoDados &banco);
void DefineEmpresaSessao(const BancoDados &banco, double codigoEmpresa);
double ProximoSequencial(const BancoDados &banco, const QString &sequencia);
// The same draw as an expression inside a statement (the key of an INSERT ... RETURNING), for runs that
// write many rows and cannot afford a statement per key. The name is one fixed in the calling code.
QString ExpressaoProximoSequencial(const QString &sequencia);
QDateTime DataHoraServidor(const BancoDados &banco);
// The values as the text of an array, bound as one parameter and cast in the statement
// (CAST(:valores AS text[])), so that a statement of many rows (unnest) has a few parameters instead of one
// per value. Dates and times go as their wall-clock text; a null value is a null element.
QString TextoMatriz(const QVariantList &valores);
// The same for whole numbers, written as they are ("{1,2,3}"): they need no quoting.
QString TextoMatrizNumeros(const QList<qint64> &numeros);
// The server clock as an expression inside a statement (the time a row is written), read when the
// statement runs, also inside a long transaction.
QString ExpressaoRelogioServidor();

void LimpaClausulaIn(const BancoDados &banco, int chave);
void InsereClausulaIn(const BancoDados &banco, int chave, const QVariant &valor);
// The numbers of a list at once, in one statement (an export of thousands of orders fills its list in one
// round trip instead of one per order).
void InsereClausulaInNumeros(const BancoDados &banco, int chave, const QList<qint64> &numeros);

// The host's connection parameters left in kovra.kovra_session, as NAME=VALUE lines; the rows are
// deleted once read.
QString LeParametrosSessao(const BancoDados &banco);

// The text of a date or date-time as the short date format writes it: "dd/mm/yyyy", followed by a blank
// and the time "hh:mm:ss" unless the time is exactly midnight.
QString TextoDataHora(const QDateTime &valor);

// True when the local clock is within 0.125 day (3 hours) of the server's, both ways inclusive.
bool RelogiosCompativeis(const QDateTime &servidor, const QDateTime &local);
