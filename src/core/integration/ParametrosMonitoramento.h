#pragma once

#include <QString>
#include <QVariant>

class BancoDados;

// The company's monitoring parameters (tab "Sistema Monitoramento" of the commercial parameters): which
// service follows its trips and the API registry entry of each service.
struct ParametrosMonitoramento {
    bool encontrado = false;
    // "P" PathFind, "T" Trafegus, "X" Ravex, "A" Apisul; anything else names no service.
    QString layout_integracao;
    QVariant id_api_carga_pathfind;
    QVariant id_api_carga_trafegus;
    QVariant codigo_pgr_padrao;
    QVariant id_api_ravex;
    QVariant id_empresa_ravex;
    QVariant id_embarcador_ravex;
    QVariant id_api_apisul;

    // Q_Parametros: the row of the company; nothing found leaves every value null.
    static ParametrosMonitoramento le(const BancoDados &banco, int codigoEmpresa);

    // The API registry id of the company's service; 0 when the layout names none.
    int idApi() const;
    // The monitoring form's caption for the layout.
    QString titulo() const;
};
