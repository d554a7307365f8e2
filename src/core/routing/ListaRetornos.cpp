/*
 * Loads the import runs of a company and period, then answers row questions from what was loaded.
 * abre binds the parameters of sql() and passes the query to the base class. The row helpers read
 * that result by column name, so a rename in sql() must be repeated in them and in
 * colunasVisiveis.
 */
#include "routing/ListaRetornos.h"

#include "common/bd/Consulta.h"

ListaRetornos::ListaRetornos(QObject *parent) : ListaSelecionavel(parent) {
    defineFormato(QStringLiteral("DATA_IMPORTACAO"), Formato::DataHora);
}

// The upper bound is the day after data_final, excluded: for 1 to 3 March the range stops before 4
// March 00:00, so a run of 3 March 23:59 is still listed.
QString ListaRetornos::sql() {
    // The period is compared by whole days; written as a range so the index on the import time serves.
    return QStringLiteral(
        "SELECT R.CODIGO_EMPRESA, R.ID_RETORNO_ROTEIRIZADOR, R.DATA_IMPORTACAO,\n"
        "CASE R.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'F' THEN 'Finalizado' END AS SITUACAODESC,\n"
        "R.SITUACAO, octet_length(R.ARQUIVO) AS TAMANHO_ARQUIVO, R.NOME_ARQUIVO, R.INCONSISTENCIAS\n"
        "FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR R\n"
        "WHERE R.DATA_IMPORTACAO >= CAST(:data_inicial AS date)\n"
        "AND R.DATA_IMPORTACAO < CAST(:data_final AS date) + 1\n"
        "AND R.CODIGO_EMPRESA = :codigo_empresa\n"
        "ORDER BY R.ID_RETORNO_ROTEIRIZADOR");
}

const std::vector<ColunaVisivel> &ListaRetornos::colunasVisiveis() {
    static const std::vector<ColunaVisivel> colunas{
        {QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), QStringLiteral("Código")},
        {QStringLiteral("DATA_IMPORTACAO"), QStringLiteral("Data Importação")},
        {QStringLiteral("INCONSISTENCIAS"), QStringLiteral("Inconsistências")},
    };
    return colunas;
}

void ListaRetornos::abre(const BancoDados &banco, int codigoEmpresa, const QDate &dataInicial,
                         const QDate &dataFinal) {
    Consulta c(banco, sql());
    c.param(QStringLiteral("data_inicial"), dataInicial)
        .param(QStringLiteral("data_final"), dataFinal)
        .param(QStringLiteral("codigo_empresa"), double(codigoEmpresa));
    ListaSelecionavel::abre(c);
}

int ListaRetornos::idRetorno(int linha) const {
    return valor(linha, QStringLiteral("ID_RETORNO_ROTEIRIZADOR")).toInt();
}

// Scans from the top, so the cost grows with the list.
int ListaRetornos::linhaDoRetorno(int id) const {
    for (int l = 0; l < rowCount(); ++l)
        if (idRetorno(l) == id)
            return l;
    return -1;
}

// octet_length of a null ARQUIVO is null, which converts to 0, so a run without a file and one
// with an empty file both give false.
bool ListaRetornos::possuiArquivo(int linha) const {
    return valor(linha, QStringLiteral("TAMANHO_ARQUIVO")).toLongLong() > 0;
}

QVariant ListaRetornos::data(const QModelIndex &index, int role) const {
    // The reason of a refused undo can be long: the whole text shows over the cell.
    if (role == Qt::ToolTipRole && index.isValid() &&
        index.column() == coluna(QStringLiteral("INCONSISTENCIAS")))
        return ListaSelecionavel::data(index, Qt::DisplayRole);
    return ListaSelecionavel::data(index, role);
}
