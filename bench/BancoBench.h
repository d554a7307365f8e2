#pragma once

#include "common/Configuracao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"

#include <cstdio>
#include <cstdlib>

// The benchmark's database, prepared by bench/run and named by ROTEIRIZACAO_BENCH_DB; the program ends
// with a usage line when it is not set.
inline BancoDados abreBancoBench() {
    const QString conninfo = qEnvironmentVariable("ROTEIRIZACAO_BENCH_DB");
    if (conninfo.isEmpty()) {
        std::fprintf(stderr, "ROTEIRIZACAO_BENCH_DB: the benchmark database (bench/run prepares it)\n");
        std::exit(2);
    }
    abreConexaoAvulsa(QStringLiteral("bench"), conninfo, Configuracao());
    return BancoDados(QStringLiteral("bench"));
}
