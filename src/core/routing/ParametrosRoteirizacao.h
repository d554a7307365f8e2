#pragma once

#include "routing/Planejador.h"

#include <QSqlRecord>
#include <QString>
#include <memory>
#include <optional>

class BancoDados;

// Q_Parametros: the company's routing parameters (KOVRA_VEN.PARAMETROS), reopened whenever the company
// changes. A company without a row has no layout: every layout-dependent element stays as for an unknown
// value and the export stops on the missing folder.
class ParametrosRoteirizacao {
public:
    void abre(const BancoDados &banco, int codigoEmpresa);
    bool existe() const { return m_existe; }
    int codigoEmpresa() const { return m_empresa; }

    std::optional<int> layout() const; // LAYOUT_EXPORTACAO_DADOS
    // The company's planner, chosen once from its layout when the parameters are read.
    const Planejador &planejador() const { return *m_planejador; }
    QString caminhoExportacao() const { return texto(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")); }
    QString roteirizarPedidos() const { return texto(QStringLiteral("ROTEIRIZAR_PEDIDOS")); }
    QString filtro() const { return texto(QStringLiteral("ROTEIRIZAR_PEDIDOS_FILTRO")); }
    QVariant valor(const QString &coluna) const;
    QString texto(const QString &coluna) const;

private:
    QSqlRecord m_registro;
    std::shared_ptr<const Planejador> m_planejador = criaPlanejador(std::nullopt);
    bool m_existe = false;
    int m_empresa = 0;
};
