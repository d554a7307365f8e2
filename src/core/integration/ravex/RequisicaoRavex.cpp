/*
 * Builds the parts Ravex requests have in common: the resource, the step name, and the table,
 * column and key that receive the returned id.
 */
#include "integration/ravex/RequisicaoRavex.h"

bool semValor(const QVariant &valor) {
    // A numeric 0 counts as filled, since its text is "0".
    return valor.isNull() || valor.toString().isEmpty();
}

void guardaIdRavex(RequisicaoMonitoramento &r, const char *tabela, const char *coluna,
                   const char *colunaChave, const QVariant &chave) {
    r.membroId = QStringLiteral("data");
    r.gravacao.tabela = QString::fromLatin1(tabela);
    r.gravacao.coluna = QString::fromLatin1(coluna);
    r.gravacao.colunaChave = QString::fromLatin1(colunaChave);
    r.gravacao.chave = chave;
}

RequisicaoMonitoramento requisicaoRavex(const QString &recurso, const QString &nome) {
    RequisicaoMonitoramento r;
    r.recurso = recurso;
    r.nome = nome;
    return r;
}
