#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Regional formats of the workstation (decimal and thousands separators, long time, short date).
// Brazilian by default; a deployment may change them in its settings file. Runs read them from here,
// never from a process-wide setting that a run would have to change and restore.
struct ConfiguracaoRegional {
    QChar separadorDecimal = QLatin1Char(',');
    QChar separadorMilhar = QLatin1Char('.');
    QString formatoHoraLonga = QStringLiteral("HH:mm:ss");
    QString formatoDataCurta = QStringLiteral("dd/MM/yyyy");

    // value with `casas` decimals, optionally with thousands separators (",0.000" style)
    QString formataNumero(double valor, int casas, bool comMilhar) const;
    // The same for a value already written as exact decimal text with "." ("-1234.500"): only the
    // separators change, so no digit is lost to a floating-point round trip.
    QString formataDecimal(const QString &texto, bool comMilhar) const;
};

// Deployment settings that no ERP table holds, from the INI file named by ROTEIRIZACAO_CONFIG, or
// "roteirizacao.ini" in the plug-in's folder, or else the installation's file under /etc (the package
// installs a commented template there). Nothing secret is compiled in. The file is read once, when
// the object is made: a run makes one for its command and asks it as often as it likes.
class Configuracao {
public:
    // Folder in which "roteirizacao.ini" is looked for when ROTEIRIZACAO_CONFIG is not set.
    static void defineDiretorioPadrao(const QString &diretorio);
    static QString caminhoArquivo();
    // The settings file of an installed workstation, read when neither of the others is there.
    static QString arquivoDoSistema();

    // Reads the whole settings file (caminhoArquivo() when empty); a missing file gives every default.
    explicit Configuracao(const QString &arquivo = QString());

    QVariant valor(const QString &chave, const QVariant &padrao = QVariant()) const;
    const ConfiguracaoRegional &regional() const { return m_regional; }

    // Stand-alone connections: the application role to take and the password that goes with the login.
    QString papelBanco() const { return valor(QStringLiteral("Banco/Papel")).toString(); }
    QString senhaBanco() const { return valor(QStringLiteral("Banco/Senha")).toString(); }

private:
    QVariantMap m_valores;
    ConfiguracaoRegional m_regional;
};
