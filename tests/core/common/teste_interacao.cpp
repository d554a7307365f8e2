#include "InteracaoTeste.h"
#include "common/Erros.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Tipo = InteracaoTeste::Tipo;

namespace {

TEST(ExecutaComando, SilenciosoRecusaEErros) {
    InteracaoTeste i;
    // A finished command reports success and shows nothing.
    EXPECT_TRUE(executaComando(i, [] {}));
    // A silent abort ends quietly.
    EXPECT_FALSE(executaComando(i, [] { throw AbortoSilencioso(); }));
    EXPECT_TRUE(i.mensagens.empty());
    // A refusal shows its error once and then ends silently.
    EXPECT_FALSE(
        executaComando(i, [&] { recusaOperacao(i, u"É necessário selecionar ao menos um pedido."_s); }));
    EXPECT_EQ(i.textos(Tipo::Erro),
              QStringList{u"OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido."_s});
    EXPECT_TRUE(i.textos(Tipo::Falha).isEmpty());
    // Anything else reaches the unhandled-error display with its text.
    EXPECT_FALSE(executaComando(i, [] { throw ErroBanco(u"ERRO: relação não existe"_s); }));
    EXPECT_FALSE(executaComando(i, [] { throw std::runtime_error("falhou"); }));
    EXPECT_FALSE(executaComando(i, [] { throw 42; }));
    EXPECT_EQ(i.textos(Tipo::Falha),
              (QStringList{u"ERRO: relação não existe"_s, u"falhou"_s, u"Erro desconhecido."_s}));
}

TEST(InteracaoTeste, PerguntaSemRespostaFalha) {
    InteracaoTeste i;
    i.respostas = {true, false};
    EXPECT_TRUE(i.pergunta(u"Confirma?"_s));
    EXPECT_FALSE(i.pergunta(u"Confirma de novo?"_s));
    EXPECT_EQ(i.textos(Tipo::Pergunta).size(), 2);
}

} // namespace
