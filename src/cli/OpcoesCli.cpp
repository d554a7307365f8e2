/*
 * Splits the command line into the options shared by the commands and the arguments left to the
 * chosen one, and reads those on request. leOpcoes runs first and fills the OpcoesCli; the command
 * then queries it by option name. Mistakes in shared options return an exit code, while mistakes
 * in a command's own options throw Erro when they are read.
 */
#include "OpcoesCli.h"

#include "common/Erros.h"
#include "common/bd/RotinasBanco.h"

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
constexpr int kDiasPeriodoPadrao = 30;

// The default stands in only for an absent option; a date that is present but invalid throws
// instead of quietly listing another period.
QDate dataOpcao(const OpcoesCli &opcoes, const QString &nome, const QDate &padrao) {
    const auto texto = opcoes.valor(nome);
    if (!texto)
        return padrao;
    const QDate data = QDate::fromString(*texto, kFormatoData);
    if (!data.isValid())
        throw Erro(nome + QStringLiteral(": data inválida \"") + *texto +
                   QStringLiteral("\" (use DD/MM/AAAA)."));
    return data;
}

} // namespace

QString Periodo::texto() const {
    return QStringLiteral("de %1 a %2").arg(de.toString(kFormatoData), ate.toString(kFormatoData));
}

// Finds the first argument equal to the name, so "--de=X" is not recognised.
std::optional<QString> OpcoesCli::valor(const QString &nome) const {
    const qsizetype i = argumentos.indexOf(nome);
    if (i < 0)
        return std::nullopt;
    if (i + 1 >= argumentos.size())
        throw Erro(nome + QStringLiteral(" precisa de um valor."));
    return argumentos.at(i + 1);
}

bool OpcoesCli::possui(const QString &nome) const {
    return argumentos.contains(nome);
}

// Each argument starting with "--" is skipped together with the one after it: "--geojson r.json 7"
// gives "7". Returns a null string when nothing is left.
QString OpcoesCli::posicional() const {
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        if (argumentos[i].startsWith(QLatin1String("--"))) {
            ++i; // its value
            continue;
        }
        return argumentos[i];
    }
    return QString();
}

Periodo OpcoesCli::periodo(const BancoDados &banco) const {
    // Today is the server's date, so a wrong clock on this machine does not shift the period. The
    // default start counts back from today, not from --ate.
    const QDate hoje = DataHoraServidor(banco).date();
    Periodo periodo;
    periodo.de = dataOpcao(*this, QStringLiteral("--de"), hoje.addDays(-kDiasPeriodoPadrao));
    periodo.ate = dataOpcao(*this, QStringLiteral("--ate"), hoje);
    return periodo;
}

int OpcoesCli::codigoEmpresa(const BancoDados &banco) const {
    return empresa.value_or(EmpresaSessao(banco).toInt());
}

std::optional<int> leOpcoes(const QStringList &argumentos, OpcoesCli &opcoes, QTextStream &erros) {
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        // Moves i past the value, so the loop does not read it again as an argument.
        auto proximo = [&](QString &destino) {
            if (i + 1 >= argumentos.size())
                return false;
            destino = argumentos.at(++i);
            return true;
        };
        // Stops at once: whatever comes after is neither read nor checked.
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("ajuda")) {
            opcoes.ajuda = true;
            return std::nullopt;
        } else if (a == QLatin1String("--version")) {
            opcoes.versao = true;
            return std::nullopt;
        } else if (a == QLatin1String("--db")) {
            if (!proximo(opcoes.conexao)) {
                erros << "--db precisa da conexão." << Qt::endl;
                return kUsoErrado;
            }
        } else if (a == QLatin1String("--empresa")) {
            QString valor;
            bool ok = false;
            if (proximo(valor))
                opcoes.empresa = valor.toInt(&ok);
            // ok is still false when the value is missing, and toInt clears it when the value is
            // not a number.
            if (!ok) {
                erros << "--empresa precisa do código da empresa." << Qt::endl;
                return kUsoErrado;
            }
        } else if (a == QLatin1String("--sim")) {
            opcoes.sim = true;
        } else if (opcoes.comando.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            // The first word without "--" is the command, so a command's own option with a value
            // must follow the name: in "--lista enviados pedidos" the command would be "enviados".
            opcoes.comando = a;
        } else {
            opcoes.argumentos << a;
        }
    }
    return std::nullopt;
}
