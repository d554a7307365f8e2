#pragma once

#include <QString>
#include <vector>

// What the plug-in reads and writes in the ERP's database, in one place: every table and view with the
// columns the statements name (and the kind of value each holds), every sequence drawn and every routine of
// the ERP called, each under the feature that needs it. "roteirizacao banco verifica" compares it with the
// database it connects to; a statement that names a new table, column, sequence or routine adds it here.

// The features as an ERP administrator switches them on: a company's planner layout, its monitoring service.
enum class RecursoBanco {
    Comum,
    Exportacao,
    Importacao,
    Cadastro,
    Monitoramento,
    MonitoramentoPathFind,
    MonitoramentoTrafegus,
    MonitoramentoRavex,
    MonitoramentoApisul,
    PlanejamentoRavex,
};

// The feature's name as the check lists it ("Exportação (Gerar, cargas iniciais)").
QString nomeRecursoBanco(RecursoBanco recurso);

// The kind of value a column holds: any type of the kind will do (numeric for integer, text for varchar).
enum class TipoColuna { Numero, Texto, DataHora, Bytes };

struct ColunaManifesto {
    QString nome;
    TipoColuna tipo;
};

struct TabelaManifesto {
    RecursoBanco recurso;
    QString tabela; // schema.table, lower case
    std::vector<ColunaManifesto> colunas;
};

// A sequence or a routine, schema.name in lower case.
struct ObjetoManifesto {
    RecursoBanco recurso;
    QString nome;
};

const std::vector<TabelaManifesto> &tabelasManifesto();
const std::vector<ObjetoManifesto> &sequenciasManifesto();
const std::vector<ObjetoManifesto> &rotinasManifesto();

// The kind of a PostgreSQL type as information_schema names it ("character varying" → Texto); nullopt-like
// answer through `conhecido` for a type no column of ours may have.
TipoColuna tipoDaColuna(const QString &tipoBanco, bool *conhecido = nullptr);
QString nomeTipoColuna(TipoColuna tipo);
