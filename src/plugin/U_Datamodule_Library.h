#pragma once

#include "common/Idioma.h"
#include "common/bd/BancoDados.h"

#include <QObject>
#include <QStringList>

// The shared data module: the session every query runs in (Database1, borrowed from the host), the host's
// session parameters, the user-interface language and the translator of Qt's own dialog texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // pastaHost: folder of the host's executable, where "traducaodevexpress.ini" may sit.
    explicit TDataModule_Library(const QString &pastaHost, QObject *parent = nullptr);
    ~TDataModule_Library() override;

    BancoDados Database1;
    // Database1's parameter list: the host's session parameters as NAME=VALUE lines.
    QStringList parametros;
    SeletorIdioma siLangDispatcher_Main;
    TradutorKit cxLocalizer;

    // Attaches Database1 to the host's connection (its QtSql name), takes over the host's session
    // parameters (reading and deleting its "*BDE*" rows) and sets the language from LANGUAGE.
    void DBSync(const QString &nomeConexaoHost);
    // Makes the company the session's current one.
    void SetEmpresa(double codigoEmpresa);
    // Only for a connection Database1 opens itself: role, national settings, default company.
    void Database1AfterConnect();

    QString parametro(const QString &nome) const;

private:
    void DataModuleCreate(const QString &pastaHost);
    bool m_tradutorInstalado = false;
};
