/*
 * Holds what the Ravex requests share: the test for an empty id, the test for a decline, and the
 * filling in of a request's common fields.
 */
#include "monitoring/ravex/RequisicaoRavex.h"

#include "common/web/LeitorJson.h"

bool semValor(const QVariant &valor) {
    return valor.isNull() || valor.toString().isEmpty();
}

// A decline comes with HTTP 200 and "success" false; any other status is not taken for one.
bool recusadaRavex(const RespostaHttp &resposta) {
    return resposta.status == 200 &&
           getCamposJsonString(resposta.texto(), QStringLiteral("success")) == QLatin1String("false");
}

void guardaIdRavex(RequisicaoMonitoramento &r, const char *tabela, const char *coluna,
                   const char *colunaChave, const QVariant &chave) {
    r.campoId = QStringLiteral("data");
    r.tabela = QString::fromLatin1(tabela);
    r.coluna = QString::fromLatin1(coluna);
    r.colunaChave = QString::fromLatin1(colunaChave);
    r.chave = chave;
}

RequisicaoMonitoramento requisicaoRavex(const QString &recurso, const QString &nome) {
    RequisicaoMonitoramento r;
    r.recurso = recurso;
    r.nome = nome;
    r.recusada = recusadaRavex;
    return r;
}
