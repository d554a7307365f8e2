// The unit of work that the import (and every run that must be given up whole) works in: its own
// transaction on a free session, a savepoint inside the host's transaction otherwise.

#include "BancoTeste.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GuardaTransacaoTeste : public ::testing::Test {
protected:
    BancoTeste t;
    const BancoDados &banco = t.banco();
    SessaoParalela outro{t};

    void SetUp() override { t.executa(u"CREATE TABLE teste_guarda (n integer)"_s); }
    void insere(int n) { executaSql(banco, u"INSERT INTO teste_guarda VALUES (%1)"_s.arg(n)); }
    // The rows as the session sees them, and as another session sees them (what was committed).
    QString naSessao() {
        return t.valor(u"SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') FROM teste_guarda"_s)
            .toString();
    }
    QString confirmadas() {
        return outro.valor(u"SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') FROM teste_guarda"_s);
    }
};

TEST_F(GuardaTransacaoTeste, TransacaoPropriaConfirmadaOuDesfeita) {
    {
        GuardaTransacao guarda(banco);
        EXPECT_TRUE(guarda.transacaoPropria());
        EXPECT_TRUE(banco.transacaoAberta());
        insere(1);
        EXPECT_EQ(confirmadas(), QString());
        guarda.confirma();
        EXPECT_FALSE(banco.transacaoAberta());
    }
    EXPECT_EQ(confirmadas(), u"1"_s);

    // Given up by an error leaving the block: rolled back, and the session is free again.
    EXPECT_THROW(
        {
            GuardaTransacao guarda(banco);
            insere(2);
            executaSql(banco, u"SELECT 1 / 0"_s);
        },
        ErroBanco);
    EXPECT_FALSE(banco.transacaoAberta());
    EXPECT_EQ(naSessao(), u"1"_s);

    {
        GuardaTransacao guarda(banco);
        insere(3);
        guarda.desfaz();
        EXPECT_FALSE(banco.transacaoAberta());
        guarda.confirma(); // nothing left to confirm
    }
    EXPECT_EQ(confirmadas(), u"1"_s);
}

TEST_F(GuardaTransacaoTeste, DentroDaTransacaoDoHospedeiroSoDesfazOProprioTrabalho) {
    banco.iniciaTransacao();
    insere(1); // the host's work

    // A guard given up after a failed statement: its work is gone, the host's stays, and the host's
    // transaction, poisoned by the failure, can go on.
    EXPECT_THROW(
        {
            GuardaTransacao guarda(banco);
            EXPECT_FALSE(guarda.transacaoPropria());
            insere(2);
            executaSql(banco, u"SELECT 1 / 0"_s);
        },
        ErroBanco);
    EXPECT_TRUE(banco.transacaoAberta());
    EXPECT_EQ(naSessao(), u"1"_s);

    // A confirmed guard leaves the host's transaction open: its work is committed with the host's.
    {
        GuardaTransacao guarda(banco);
        insere(3);
        guarda.confirma();
    }
    EXPECT_TRUE(banco.transacaoAberta());
    EXPECT_EQ(naSessao(), u"1,3"_s);
    EXPECT_EQ(confirmadas(), QString());
    banco.confirma();
    EXPECT_EQ(confirmadas(), u"1,3"_s);
}

TEST_F(GuardaTransacaoTeste, SessaoQueCaiuNaoLevantaErroAoDesfazer) {
    const int processo = t.valor(u"SELECT pg_backend_pid()"_s).toInt();
    EXPECT_NO_THROW({
        GuardaTransacao guarda(banco);
        insere(1);
        outro.executa(u"SELECT pg_terminate_backend(%1)"_s.arg(processo));
    });
    EXPECT_EQ(confirmadas(), QString());
}

} // namespace
