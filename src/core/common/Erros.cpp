/*
 * Builds errors that keep their text both as UTF-8 for what() and as QString, and refuses
 * operations by telling the user first and then throwing the silent abort.
 */
#include "common/Erros.h"

#include "common/Interacao.h"

Erro::Erro(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}

void recusaOperacao(Interacao &interacao, const QString &motivo) {
    interacao.erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! ") + motivo);
    throw AbortoSilencioso();
}
