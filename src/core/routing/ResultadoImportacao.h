#pragma once

#include <QtGlobal>

// How a route import ended. The user has already been told in every case.
struct ResultadoImportacao {
    enum class Situacao {
        Gravado,            // the run was stored whole
        ComInconsistencias, // some orders or routes were not imported (see the run's inconsistencies)
        Erro,               // the return could not be read or the run failed: nothing of it was kept
    };
    Situacao situacao = Situacao::Erro;
    // The stored run (ID_RETORNO_ROTEIRIZADOR): the run of Gravado, and of ComInconsistencias when the
    // planner keeps a run with inconsistencies; 0 when no run was kept.
    qint64 idRetorno = 0;

    bool gravado() const { return situacao == Situacao::Gravado; }
};
