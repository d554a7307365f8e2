// roteirizador_demo: the route planner outside the system, for the demo and the end-to-end tests. It
// reads the order and client files that "Gerar" wrote for a Roadnet or a PathFind company, plans routes on
// the active vehicles of the fleet and writes the return file that "Processar Retorno" imports. It shares
// no code with the plug-in: what it writes must stand on the file layouts alone.

#include "ArquivosPathFind.h"
#include "ArquivosRoadnet.h"
#include "Roteirizador.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// One stream shared by all messages. They go to stderr because stdout is kept for the path of the
// written file, which a calling script can then read alone.
QTextStream &erro() {
    static QTextStream s(stderr);
    return s;
}

// Raised for what stops the run outside the contents of the files: the database, the folder, or an
// empty plan. main catches it together with FalhaArquivo as std::exception, and both carry their
// text as UTF-8.
class FalhaExecucao : public std::runtime_error {
public:
    explicit FalhaExecucao(const QString &texto) : std::runtime_error(texto.toStdString()) {}
};

// For messages only: the division leaves the integer grams of the plan untouched. The locale is
// fixed, so 1234567 reads "1.234,567 kg" on any machine.
QString quilos(qint64 gramas) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(gramas / 1000.0, 'f', 3) +
           QStringLiteral(" kg");
}

QString reais(double valor) {
    return QStringLiteral("R$ ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}

QString quilometros(double km) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(km, 'f', 2) + QStringLiteral(" km");
}

// Opened without the Text flag, since linhasDoArquivo takes off the CR itself.
void abre(QFile &arquivo) {
    if (!arquivo.open(QIODevice::ReadOnly))
        throw FalhaExecucao(
            QStringLiteral("Não foi possível ler %1: %2").arg(arquivo.fileName(), arquivo.errorString()));
}

// Turns "no such file" into an error and reports the file picked, so the user sees which day and
// run the plan rests on.
ArquivoDoDia exigeArquivo(const QDir &pasta, const QString &nomeBase) {
    const auto arquivo = arquivoMaisRecente(pasta, nomeBase);
    if (!arquivo)
        throw FalhaExecucao(
            QStringLiteral("Nenhum arquivo %1-dd-mm-aaaa.txt em %2.").arg(nomeBase, pasta.path()));
    erro() << "Lendo " << arquivo->caminho << Qt::endl;
    return *arquivo;
}

// A session of its own: the planner is a program of its own, not a guest of the ERP. The libpq
// connection string goes to the driver as it stands.
class Sessao {
public:
    // The connection is registered in Qt under the fixed name of nome(), and consulta and the
    // destructor find it again by that name. Only one Sessao may therefore exist at a time.
    explicit Sessao(const QString &conninfo) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome());
        db.setConnectOptions(conninfo);
        if (!db.open())
            throw FalhaExecucao(QStringLiteral("Não foi possível conectar ao banco: ") +
                                db.lastError().text());
    }
    ~Sessao() {
        // false means the connection is not opened just to be closed. The temporary handle is gone
        // at the end of this statement, as removeDatabase needs: no QSqlDatabase or query on the
        // connection may still be in use then, so queries must not outlive the session.
        QSqlDatabase::database(nome(), false).close();
        QSqlDatabase::removeDatabase(nome());
    }
    // A copy would share the connection name, and the first of the two destroyed would close the
    // connection for the other.
    Sessao(const Sessao &) = delete;
    Sessao &operator=(const Sessao &) = delete;

    // Prepares, binds and runs one statement. The keys of parametros come without the colon, which
    // is added here. The query returned stands before its first row, so callers must call next()
    // before reading a value.
    QSqlQuery consulta(const QString &sql, const QVariantMap &parametros = {}) const {
        QSqlQuery q(QSqlDatabase::database(nome(), false));
        // Has to be set before the statement is prepared. Results can then only be walked
        // forwards, which is all the callers here do.
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw FalhaExecucao(q.lastError().databaseText());
        for (auto p = parametros.cbegin(); p != parametros.cend(); ++p)
            q.bindValue(u':' + p.key(), p.value());
        if (!q.exec())
            throw FalhaExecucao(q.lastError().databaseText());
        return q;
    }

private:
    static QString nome() { return QStringLiteral("roteirizador_demo"); }
};

Coordenada deposito(const Sessao &sessao, int empresa) {
    QSqlQuery q = sessao.consulta(QStringLiteral("SELECT latitude, longitude FROM kovra_fis.empresa "
                                                 "WHERE codigo_empresa = :empresa"),
                                  {{QStringLiteral("empresa"), empresa}});
    if (!q.next())
        throw FalhaExecucao(QStringLiteral("Empresa %1 não cadastrada.").arg(empresa));
    // Read as text to pass the same test as the client file's coordinates: a NULL column becomes
    // an empty text and is refused, like 0,0.
    const auto local = coordenada(q.value(0).toString(), q.value(1).toString());
    // A client without coordinates is merely delivered last, but without the depot there is no
    // point to start a route from, so the run ends.
    if (!local)
        throw FalhaExecucao(QStringLiteral("A empresa %1 não tem as coordenadas do depósito "
                                           "(LATITUDE e LONGITUDE de KOVRA_FIS.EMPRESA).")
                                .arg(empresa));
    return *local;
}

// The fleet register is the installation's, not a company's: the route import finds a plate among all
// active vehicles, so the planner plans on all of them.
std::vector<VeiculoRoteirizavel> veiculosAtivos(const Sessao &sessao) {
    // The database does the conversion to whole grams, the unit of the orders' weights, so that
    // loads and capacities compare as integers. roteiriza sorts the vehicles again; the order here
    // sets that of the warnings below.
    QSqlQuery q = sessao.consulta(QStringLiteral("SELECT codigo_equipamento, TRIM(numero_placa), "
                                                 "ROUND(capacidade_carga * 1000)::bigint "
                                                 "FROM kovra_fro.equipamento WHERE ativo_inativo = 'A' "
                                                 "ORDER BY codigo_equipamento"));
    std::vector<VeiculoRoteirizavel> veiculos;
    while (q.next()) {
        VeiculoRoteirizavel v;
        v.codigo = q.value(0).toInt();
        v.placa = q.value(1).toString();
        // A capacity never filled in counts as 0 and drops the vehicle in the next test. Such a
        // vehicle costs a warning, not the run.
        v.capacidadeGramas = q.value(2).isNull() ? 0 : q.value(2).toLongLong();
        if (v.placa.isEmpty() || v.capacidadeGramas <= 0) {
            erro() << "Veículo " << v.codigo << " sem placa ou sem capacidade de carga: não usado."
                   << Qt::endl;
            continue;
        }
        veiculos.push_back(v);
    }
    return veiculos;
}

enum class Planejador { Roadnet, PathFind };

// Which planner the company's files are for, and for PathFind the layout its route import reads.
struct PlanejadorEmpresa {
    // These defaults hold for a company without a row in parametros.
    Planejador planejador = Planejador::Roadnet;
    LayoutPathFind layout = LayoutPathFind::Primeiro;
    bool atualizaCoordenadas = false; // the PathFind import writes the stops' coordinates to the clients
};

// A company whose export layout is 3 writes for PathFind, any other is planned as Roadnet, unless the
// planner was chosen on the command line. PathFind companies that monitor their trips on it
// (UTILIZA_MONITORAMENTO_VIAGEM 1, LAYOUT_INTEGRACAO "P") have their routes read in the 14_6 layout.
PlanejadorEmpresa planejadorDaEmpresa(const Sessao &sessao, int empresa,
                                      std::optional<Planejador> escolhido) {
    // The two conditions are evaluated in SQL. A NULL in layout_integracao or
    // atualizar_coordenadas_cliente cannot make its condition true, and a NULL result reads as
    // false through toBool.
    QSqlQuery q = sessao.consulta(
        QStringLiteral("SELECT layout_exportacao_dados, COALESCE(utiliza_monitoramento_viagem, 0) = 1 "
                       "AND layout_integracao = 'P', atualizar_coordenadas_cliente = 1 "
                       "FROM kovra_ven.parametros WHERE codigo_empresa = :empresa"),
        {{QStringLiteral("empresa"), empresa}});
    // Without a row there is nothing to read from q, so temParametros is tested before every
    // q.value below.
    const bool temParametros = q.next();
    PlanejadorEmpresa resultado;
    // The command line replaces only the choice of planner. Layout and coordinate update still
    // come from the company's row, so a company planned as PathFind by option keeps its monitoring
    // layout.
    if (escolhido)
        resultado.planejador = *escolhido;
    else if (temParametros && q.value(0).toInt() == 3)
        resultado.planejador = Planejador::PathFind;
    if (temParametros && q.value(1).toBool())
        resultado.layout = LayoutPathFind::Monitoramento14_6;
    resultado.atualizaCoordenadas = temParametros && q.value(2).toBool();
    return resultado;
}

// What the user left out stays recognisable: planejador empty, data invalid, saida empty. planeja
// fills each of them in from the database or the order file.
struct Opcoes {
    QString conninfo;
    int empresa = 0;
    std::optional<Planejador> planejador;
    QDir pasta;
    QDate data;
    QString saida;
};

// Runs one plan from start to end: company settings, files, coordinates, depot and fleet, routes,
// report, return file. The settings come first because they decide which order file to look for,
// and the writing comes last, so a failure in an earlier step leaves no return file behind.
// Returns 0; failures leave as exceptions.
int planeja(const Opcoes &opcoes) {
    Sessao sessao(opcoes.conninfo);
    const PlanejadorEmpresa tipo = planejadorDaEmpresa(sessao, opcoes.empresa, opcoes.planejador);
    const bool pathFind = tipo.planejador == Planejador::PathFind;
    erro() << "Planejador: "
           << (!pathFind                                 ? QStringLiteral("Roadnet")
               : tipo.layout == LayoutPathFind::Primeiro ? QStringLiteral("PathFind")
                                                         : QStringLiteral("PathFind, layout 14_6"))
           << Qt::endl;
    // A stop's coordinates are those of the first client line that placed it, or blanks: written over a
    // delivery place of the client, or over a client the file left out, they would move or blank it.
    if (pathFind && tipo.atualizaCoordenadas)
        erro() << "Atenção: a empresa " << opcoes.empresa
               << " atualiza as coordenadas dos clientes pelo retorno (ATUALIZAR_COORDENADAS_CLIENTE = 1); "
                  "as deste roteirizador são as da primeira linha do cliente no arquivo de clientes, "
                  "em branco quando não há."
               << Qt::endl;
    const ArquivoDoDia arquivoPedidos =
        exigeArquivo(opcoes.pasta, pathFind ? QStringLiteral("REMESSA_PEDIDO") : QStringLiteral("Pedido"));
    // Picked on its own, so its day and run may differ from those of the order file. Only the
    // order file's date is used further on.
    const ArquivoDoDia arquivoClientes = exigeArquivo(opcoes.pasta, QStringLiteral("REMESSA_CLIENTE"));

    QStringList avisos;
    std::vector<PedidoRoteirizavel> pedidos;
    QHash<QString, Coordenada> clientes;
    {
        // The block closes the file as soon as its lines are in memory.
        QFile arquivo(arquivoPedidos.caminho);
        abre(arquivo);
        pedidos = pathFind ? lePedidosPathFind(arquivo, avisos) : lePedidosRoadnet(arquivo, avisos);
    }
    {
        QFile arquivo(arquivoClientes.caminho);
        abre(arquivo);
        clientes = leClientesRoadnet(arquivo);
    }
    // To the readers an empty file is simply a list without orders; it becomes an error here.
    if (pedidos.empty())
        throw FalhaExecucao(QStringLiteral("O arquivo de pedidos não tem pedidos."));
    // Joins orders and clients by the code as text, trimmed on both sides. Nothing else is evened
    // out: "0012" does not find "12". An order whose client is not found keeps local empty and
    // goes to the end of its route.
    for (PedidoRoteirizavel &p : pedidos) {
        const auto local = clientes.constFind(p.cliente);
        if (local != clientes.cend())
            p.local = *local;
    }

    const Coordenada origem = deposito(sessao, opcoes.empresa);
    std::vector<VeiculoRoteirizavel> veiculos = veiculosAtivos(sessao);
    if (pathFind)
        std::erase_if(veiculos, [](const VeiculoRoteirizavel &v) {
            // A plate of exactly eight characters still fits. A longer one would be cut by
            // retornoPathFind and name another plate, so the vehicle is taken out before planning
            // and its orders can go to others.
            if (v.placa.size() <= kLarguraPlacaPathFind)
                return false;
            erro() << "Veículo " << v.codigo << ": a placa " << v.placa << " não cabe nos "
                   << kLarguraPlacaPathFind << " caracteres do arquivo do PathFind: não usado." << Qt::endl;
            return true;
        });
    if (veiculos.empty())
        throw FalhaExecucao(QStringLiteral("Não há veículo ativo com placa e capacidade de carga."));

    // The orders are moved into the plan, and pedidos must not be read after this; those that fit
    // nowhere come back in foraDaRota. With the PathFind limit of 99 stops, the hundredth order
    // goes to the next vehicle with room even when weight is left on the first.
    Roteirizacao plano =
        roteiriza(origem, veiculos, std::move(pedidos),
                  pathFind ? kMaximoParadasPathFind : std::numeric_limits<std::size_t>::max());

    for (const QString &aviso : std::as_const(avisos))
        erro() << aviso << Qt::endl;
    // The plan lists them heaviest first; by number they are easier to look up.
    std::sort(plano.foraDaRota.begin(), plano.foraDaRota.end(),
              [](const auto &a, const auto &b) { return a.pedido.sequencial < b.pedido.sequencial; });
    for (const PedidoForaDaRota &f : plano.foraDaRota)
        erro() << "Pedido " << f.pedido.sequencial << " fora das rotas: " << quilos(f.pedido.pesoGramas)
               << (f.motivo == MotivoForaDaRota::MaisPesadoQueTodosOsVeiculos
                       ? QStringLiteral(", mais que a capacidade de qualquer veículo.")
                       : QStringLiteral(", sem capacidade restante nos veículos."))
               << Qt::endl;
    // Checked before a name is chosen for the return file, so a plan without routes never produces
    // an empty one.
    if (plano.rotas.empty())
        throw FalhaExecucao(QStringLiteral("Nenhum pedido coube num veículo: não há rota a gravar."));
    // Counts plano.rotas from 1, as both return file writers do, so the route numbers reported
    // match those in the file.
    int numero = 0;
    for (const RotaPlanejada &r : plano.rotas) {
        erro() << "Rota " << ++numero << ": " << r.veiculo.placa << ", " << r.paradas.size()
               << " entrega(s), " << quilos(r.pesoGramas) << " de " << quilos(r.veiculo.capacidadeGramas)
               << ", " << quilometros(r.distanciaKm);
        // The same function prices the header of the return file, so the toll shown is the one
        // written.
        if (pathFind)
            erro() << ", pedágio " << reais(pedagioDaRota(r));
        erro() << Qt::endl;
        for (const PedidoRoteirizavel &p : r.paradas)
            if (!p.local)
                erro() << "  Pedido " << p.sequencial << ": cliente " << p.cliente
                       << " sem coordenadas no arquivo de clientes, entregue no fim da rota." << Qt::endl;
    }

    // The route date is the day the orders were exported for, unless told otherwise.
    const QDate data = opcoes.data.isValid() ? opcoes.data : arquivoPedidos.data;
    // A path given by the user is taken as it stands, and a file already there is replaced on
    // commit; only the default name avoids existing files. The date chosen reaches the lines of a
    // Roadnet file and the default name, while the contents of a PathFind file do not depend on
    // it.
    const QString caminho = opcoes.saida.isEmpty() ? nomeRetornoLivre(opcoes.pasta, data) : opcoes.saida;
    QSaveFile arquivo(caminho);
    // In the monitoring layout one route identifier names the whole file: the day and run of its orders.
    const QString idRoute = arquivoPedidos.data.toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral("%1").arg(arquivoPedidos.repeticao, 3, 10, QLatin1Char('0'));
    // Built before the file is opened: a header that does not fit raises FalhaArquivo while
    // nothing has been touched. idRoute is eight digits of the day plus the run padded to three,
    // so run 2 ends in "002"; with the nine digits a run may have it reaches 17 characters, within
    // the 25 of its field.
    const QByteArray conteudo = pathFind ? retornoPathFind(plano.rotas, origem, tipo.layout, idRoute)
                                         : retornoRoadnet(plano.rotas, data);
    // QSaveFile writes to a temporary file, and commit gives it the final name. If any of the
    // three steps fails, the target path keeps what it had, and no half-written file is left for
    // the import.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) < 0 || !arquivo.commit())
        throw FalhaExecucao(
            QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
    // The only output on stdout apart from the parser's own help.
    QTextStream(stdout) << QDir::toNativeSeparators(caminho) << Qt::endl;
    return 0;
}

} // namespace

// Checks the options and hands them to planeja. The exit code is 0 when the return file was
// written, 1 when planning failed and 2 when an option is missing or wrong.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("roteirizador_demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Roteirizador de demonstração: lê os arquivos de pedidos (Pedido para o Roadnet, REMESSA_PEDIDO "
        "para o PathFind) e REMESSA_CLIENTE mais recentes da pasta, distribui os pedidos nos veículos "
        "ativos e grava o arquivo de retorno do planejador."));
    parser.addHelpOption();
    const QCommandLineOption opBanco(QStringLiteral("db"),
                                     QStringLiteral("Conexão libpq (padrão: a variável ROTEIRIZACAO_DB)."),
                                     QStringLiteral("conexao"));
    const QCommandLineOption opEmpresa(
        QStringLiteral("empresa"), QStringLiteral("Código da empresa (depósito)."), QStringLiteral("codigo"));
    const QCommandLineOption opPlanejador(
        QStringLiteral("planejador"),
        QStringLiteral("roadnet ou pathfind (padrão: pathfind para a empresa de layout de exportação 3, "
                       "roadnet para as outras)."),
        QStringLiteral("planejador"));
    const QCommandLineOption opPasta(
        QStringLiteral("pasta"), QStringLiteral("Pasta dos arquivos exportados."), QStringLiteral("pasta"));
    const QCommandLineOption opData(
        QStringLiteral("data"),
        QStringLiteral("Data das rotas, DD/MM/AAAA (padrão: a do nome do arquivo Pedido)."),
        QStringLiteral("data"));
    const QCommandLineOption opSaida(
        QStringLiteral("saida"),
        QStringLiteral("Arquivo de retorno (padrão: RETORNO-dd-mm-aaaa.txt na pasta)."),
        QStringLiteral("arquivo"));
    parser.addOptions({opBanco, opEmpresa, opPlanejador, opPasta, opData, opSaida});
    // Ends the program by itself on --help or an unknown option, so the code below sees only
    // options it knows.
    parser.process(app);

    // Returns the exit code so that each check can report and leave in one statement.
    const auto uso = [&](const QString &texto) {
        erro() << texto << Qt::endl << Qt::endl << parser.helpText();
        erro().flush();
        return 2;
    };
    Opcoes opcoes;
    // An option given but empty is not replaced by the environment variable; it is refused in the
    // next test.
    opcoes.conninfo = parser.isSet(opBanco) ? parser.value(opBanco) : qEnvironmentVariable("ROTEIRIZACAO_DB");
    if (opcoes.conninfo.trimmed().isEmpty())
        return uso(QStringLiteral("Informe a conexão com --db ou ROTEIRIZACAO_DB."));
    bool ok = false;
    // A missing --empresa gives an empty text, which toInt refuses through ok, so it needs no test
    // of its own.
    opcoes.empresa = parser.value(opEmpresa).toInt(&ok);
    if (!ok || opcoes.empresa <= 0)
        return uso(QStringLiteral("Informe o código da empresa com --empresa."));
    if (parser.isSet(opPlanejador)) {
        const QString nome = parser.value(opPlanejador).toLower();
        if (nome == QStringLiteral("roadnet"))
            opcoes.planejador = Planejador::Roadnet;
        else if (nome == QStringLiteral("pathfind"))
            opcoes.planejador = Planejador::PathFind;
        else
            return uso(QStringLiteral("Planejador desconhecido: %1 (use roadnet ou pathfind).")
                           .arg(parser.value(opPlanejador)));
    }
    if (!parser.isSet(opPasta) || !QFileInfo(parser.value(opPasta)).isDir())
        return uso(QStringLiteral("Informe com --pasta uma pasta existente."));
    opcoes.pasta = QDir(parser.value(opPasta));
    if (parser.isSet(opData)) {
        // Has to be refused here: planeja takes an invalid date as "not given" and would quietly
        // use the day of the order file.
        opcoes.data = QDate::fromString(parser.value(opData), QStringLiteral("dd/MM/yyyy"));
        if (!opcoes.data.isValid())
            return uso(QStringLiteral("Data inválida: %1 (use DD/MM/AAAA).").arg(parser.value(opData)));
    }
    opcoes.saida = parser.value(opSaida);

    // By the time the handler runs, the Sessao inside planeja has been destroyed and its
    // connection closed, while app still exists.
    try {
        return planeja(opcoes);
    } catch (const std::exception &e) {
        erro() << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
