/*
 * Holds the database against the manifest and the companies' parameters, and gathers what is
 * missing under the feature that needs it. leCatalogo() reads the catalog once and
 * comparaManifesto() works on that copy in memory. The parameters then tell which features are in
 * use, and confereApi() looks up the registry rows of the monitoring services. A lack is recorded
 * whether or not its feature is used; falhou() is where the two lists, faltas and configurados,
 * meet.
 */
#include "instalacao/VerificacaoBanco.h"

#include "common/bd/Consulta.h"
#include "integration/ParametrosMonitoramento.h"

#include <QHash>
#include <QSet>

namespace {

// The catalog of the ERP's schemas as the session's user sees it.
struct Catalogo {
    // Tables, sequences and routines are all keyed as "schema.name", the form the manifest's names
    // are looked up in.
    QHash<QString, QHash<QString, QString>> colunas; // table → column → type
    QSet<QString> sequencias, rotinas;

    // Guards a query before it runs: false when the table or one of the columns is not in the
    // catalog, so that a lack becomes a line of the result and not an SQL error.
    bool temColunas(const QString &tabela, const QStringList &nomes) const {
        const auto t = colunas.constFind(tabela);
        if (t == colunas.cend())
            return false;
        for (const QString &n : nomes)
            if (!t->contains(n))
                return false;
        return true;
    }
};

// Two queries fill the catalog for the schemas whose names start with "kovra". A table enters
// through its first visible column, so a table of which the session's user sees no column counts
// as absent.
Catalogo leCatalogo(const BancoDados &banco) {
    Catalogo c;
    Consulta colunas(banco, QStringLiteral("SELECT table_schema || '.' || table_name AS tabela, column_name, "
                                           "data_type FROM information_schema.columns "
                                           "WHERE table_schema LIKE 'kovra%'"));
    colunas.executa();
    while (colunas.proxima())
        c.colunas[colunas.texto(QStringLiteral("tabela"))].insert(
            colunas.texto(QStringLiteral("column_name")), colunas.texto(QStringLiteral("data_type")));
    // One query brings both kinds, told apart by the letter in `tipo`: S goes to the sequences, R
    // to the routines. Overloads of a routine share one name and fall into one entry of the set,
    // so the comparison proves a name and not its arguments.
    Consulta objetos(banco, QStringLiteral("SELECT 'S' AS tipo, n.nspname || '.' || s.relname AS nome "
                                           "FROM pg_class s JOIN pg_namespace n ON n.oid = s.relnamespace "
                                           "WHERE s.relkind = 'S' AND n.nspname LIKE 'kovra%' "
                                           "UNION ALL SELECT 'R', n.nspname || '.' || p.proname "
                                           "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                           "WHERE n.nspname LIKE 'kovra%'"));
    objetos.executa();
    while (objetos.proxima())
        (objetos.texto(QStringLiteral("tipo")) == QLatin1String("S") ? c.sequencias : c.rotinas)
            << objetos.texto(QStringLiteral("nome"));
    return c;
}

// Maps the letter of the monitoring layout to its feature. For another letter, or none, *ok is
// false and the value returned is a mere filler that the caller must not use.
RecursoBanco recursoDoServico(const QString &layoutIntegracao, bool *ok) {
    *ok = true;
    if (layoutIntegracao == QLatin1String("P"))
        return RecursoBanco::MonitoramentoPathFind;
    if (layoutIntegracao == QLatin1String("T"))
        return RecursoBanco::MonitoramentoTrafegus;
    if (layoutIntegracao == QLatin1String("X"))
        return RecursoBanco::MonitoramentoRavex;
    if (layoutIntegracao == QLatin1String("A"))
        return RecursoBanco::MonitoramentoApisul;
    *ok = false;
    return RecursoBanco::Monitoramento;
}

// Adds a line to v.faltas for each manifest entry the catalog does not satisfy, for the features
// in use and the others alike.
void comparaManifesto(const Catalogo &c, VerificacaoBanco &v) {
    for (const TabelaManifesto &t : tabelasManifesto()) {
        const auto tabela = c.colunas.constFind(t.tabela);
        if (tabela == c.colunas.cend()) {
            v.faltas.push_back({t.recurso, QStringLiteral("tabela %1 ausente").arg(t.tabela)});
            // An absent table gives one line; going on would add one more for each of its columns
            // and bury the cause.
            continue;
        }
        for (const ColunaManifesto &coluna : t.colunas) {
            const auto tipo = tabela->constFind(coluna.nome);
            if (tipo == tabela->cend()) {
                v.faltas.push_back(
                    {t.recurso, QStringLiteral("coluna %1.%2 ausente").arg(t.tabela, coluna.nome)});
                continue;
            }
            bool conhecido = false;
            // Kinds are compared, not exact type names, so different database types of one kind
            // pass. A type tipoDaColuna() does not know is a lack even if the kind it returns
            // happens to match, and the call has to come first because it sets `conhecido`.
            if (tipoDaColuna(*tipo, &conhecido) != coluna.tipo || !conhecido)
                v.faltas.push_back(
                    {t.recurso, QStringLiteral("coluna %1.%2 é %3, esperado um tipo de %4")
                                    .arg(t.tabela, coluna.nome, *tipo, nomeTipoColuna(coluna.tipo))});
        }
    }
    for (const ObjetoManifesto &s : sequenciasManifesto())
        if (!c.sequencias.contains(s.nome))
            v.faltas.push_back({s.recurso, QStringLiteral("sequência %1 ausente").arg(s.nome)});
    for (const ObjetoManifesto &r : rotinasManifesto())
        if (!c.rotinas.contains(r.nome))
            v.faltas.push_back({r.recurso, QStringLiteral("rotina %1 ausente").arg(r.nome)});
}

// The API a company's monitoring service calls: present in the registry, with resources to call.
void confereApi(const BancoDados &banco, int empresa, const ParametrosMonitoramento &p, RecursoBanco recurso,
                VerificacaoBanco &v) {
    // The three tests build on each other: the parameters give an id, the registry has that id,
    // the API has resources. The first that fails is the one told, so a company gets at most one
    // line here.
    const int idApi = p.idApi();
    if (idApi <= 0) {
        v.faltas.push_back({recurso, QStringLiteral("empresa %1: os parâmetros (kovra_ven.parametros) não "
                                                    "indicam a API do serviço")
                                         .arg(empresa)});
        return;
    }
    // The count comes as a subquery, so an API without resources still returns its row with 0. A
    // plain join would return no row and look like an absent API.
    Consulta api(banco,
                 QStringLiteral("SELECT api.nome, (SELECT count(*) FROM kovra_mat.integracao_recurso r "
                                "WHERE r.id_integracao_api = api.id_integracao_api) AS recursos "
                                "FROM kovra_mat.integracao_api api "
                                "WHERE api.id_integracao_api = :id_integracao_api"));
    api.param(QStringLiteral("id_integracao_api"), idApi).executa();
    if (!api.proxima())
        v.faltas.push_back({recurso, QStringLiteral("empresa %1: API %2 ausente no cadastro de APIs "
                                                    "(kovra_mat.integracao_api)")
                                         .arg(empresa)
                                         .arg(idApi)});
    else if (api.inteiro(QStringLiteral("recursos")) == 0)
        v.faltas.push_back({recurso, QStringLiteral("empresa %1: API %2 (%3) sem recursos em "
                                                    "kovra_mat.integracao_recurso")
                                         .arg(empresa)
                                         .arg(idApi)
                                         .arg(api.texto(QStringLiteral("nome")))});
}

} // namespace

// A lack under a feature no company uses stays in the list without failing the check. For example,
// a missing Ravex table does not count while no company has layout X.
bool VerificacaoBanco::falhou() const {
    for (const FaltaBanco &f : faltas)
        if (configurado(f.recurso))
            return true;
    return false;
}

VerificacaoBanco verificaBanco(const BancoDados &banco, std::optional<int> empresa) {
    VerificacaoBanco v;
    // These four count for any database, whatever the companies' parameters say.
    v.configurados = {RecursoBanco::Comum, RecursoBanco::Exportacao, RecursoBanco::Importacao,
                      RecursoBanco::Cadastro};
    const Catalogo catalogo = leCatalogo(banco);
    comparaManifesto(catalogo, v);

    // Asked of the catalog first because the query further down would fail outright on a missing
    // column.
    const bool leParametros =
        catalogo.temColunas(QStringLiteral("kovra_ven.parametros"),
                            {QStringLiteral("codigo_empresa"), QStringLiteral("layout_exportacao_dados"),
                             QStringLiteral("layout_integracao"), QStringLiteral("id_api_carga_pathfind"),
                             QStringLiteral("id_api_carga_trafegus"), QStringLiteral("id_api_ravex"),
                             QStringLiteral("id_api_apisul")});
    if (!leParametros) {
        // Without the parameters no one can tell which features the companies use: all of them count.
        for (int r = int(RecursoBanco::Comum); r <= int(RecursoBanco::PlanejamentoRavex); ++r)
            v.configurados.insert(RecursoBanco(r));
        return v;
    }
    // The WHERE is added only with a company given, and the parameter is bound under the same
    // condition; the two have to change together.
    Consulta q(banco, QStringLiteral("SELECT codigo_empresa, layout_exportacao_dados, layout_integracao "
                                     "FROM kovra_ven.parametros") +
                          (empresa ? QStringLiteral(" WHERE codigo_empresa = :empresa") : QString()) +
                          QStringLiteral(" ORDER BY codigo_empresa"));
    if (empresa)
        q.param(QStringLiteral("empresa"), *empresa);
    q.completa().executa();
    bool encontrada = false;
    // confereApi() reads exactly these columns. Without them the services still count as used, but
    // their registry rows are not looked up.
    const bool leApis = catalogo.temColunas(QStringLiteral("kovra_mat.integracao_api"),
                                            {QStringLiteral("id_integracao_api"), QStringLiteral("nome")}) &&
                        catalogo.temColunas(QStringLiteral("kovra_mat.integracao_recurso"),
                                            {QStringLiteral("id_integracao_api")});
    while (q.proxima()) {
        encontrada = true;
        const int codigo = q.inteiro(QStringLiteral("codigo_empresa"));
        // Stands before the monitoring test because it does not depend on it: a company of layout
        // 4 without monitoring still uses Ravex planning.
        if (q.inteiro(QStringLiteral("layout_exportacao_dados")) == 4)
            v.configurados.insert(RecursoBanco::PlanejamentoRavex);
        bool usaServico = false;
        const RecursoBanco servico =
            recursoDoServico(q.texto(QStringLiteral("layout_integracao")), &usaServico);
        if (!usaServico)
            continue;
        // A service brings two features, the common monitoring part and its own. A company of
        // layout 4 with letter T adds PlanejamentoRavex, Monitoramento and MonitoramentoTrafegus.
        v.configurados.insert(RecursoBanco::Monitoramento);
        v.configurados.insert(servico);
        if (leApis)
            confereApi(banco, codigo, ParametrosMonitoramento::le(banco, codigo), servico, v);
    }
    // Put under Comum, which is always configured, so a company without parameters makes falhou()
    // true. Without a company asked for, an empty table adds no such line.
    if (empresa && !encontrada)
        v.faltas.push_back({RecursoBanco::Comum, QStringLiteral("empresa %1: sem parâmetros de roteirização "
                                                                "(kovra_ven.parametros)")
                                                     .arg(*empresa)});
    return v;
}
