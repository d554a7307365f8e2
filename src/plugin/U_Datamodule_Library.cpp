/*
 * Holds the session shared with the host, the host's parameters, the language and the translator.
 * Construction installs the translator if its file exists; DBSync later attaches the session,
 * fills parametros and then picks the language from them, so parametro has nothing to find before
 * that call.
 */
#include "U_Datamodule_Library.h"

#include "common/Configuracao.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/RotinasBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library::TDataModule_Library(const QString &pastaHost, QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule_Library"));
    DataModuleCreate(pastaHost);
}

TDataModule_Library::~TDataModule_Library() {
    // The application must not keep a translator that is about to disappear.
    if (m_tradutorInstalado && QCoreApplication::instance())
        QCoreApplication::removeTranslator(&cxLocalizer);
}

void TDataModule_Library::DataModuleCreate(const QString &pastaHost) {
    const QString arquivo = QDir(pastaHost).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(arquivo))
        return;
    // The flag keeps the result of the installation, so the destructor removes the translator only
    // if it was installed.
    if (cxLocalizer.carrega(arquivo, 1) && QCoreApplication::instance())
        m_tradutorInstalado = QCoreApplication::installTranslator(&cxLocalizer);
}

void TDataModule_Library::DBSync(const QString &nomeConexaoHost) {
    Database1.desanexa();
    Database1.anexa(nomeConexaoHost);
    // Read over the first attachment, so that parametros is already filled when the session is
    // attached again.
    const QString linhas = LeParametrosSessao(Database1);
    Database1.desanexa();
    // Splitting an empty string would give a list with one empty entry, not an empty list.
    parametros = linhas.isEmpty() ? QStringList() : linhas.split(QLatin1Char('\n'));
    Database1.anexa(nomeConexaoHost);
    siLangDispatcher_Main.ativa(SeletorIdioma::idiomaDoParametro(parametro(QStringLiteral("LANGUAGE"))));
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa) {
    DefineEmpresaSessao(Database1, codigoEmpresa);
}

void TDataModule_Library::Database1AfterConnect() {
    aposConectar(Database1, parametros, Configuracao());
}

QString TDataModule_Library::parametro(const QString &nome) const {
    return valorParametro(parametros, nome);
}
