#pragma once

#include <QSqlRecord>
#include <QString>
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
    QString caminhoExportacao() const { return texto(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")); }
    QString roteirizarPedidos() const { return texto(QStringLiteral("ROTEIRIZAR_PEDIDOS")); }
    QString filtro() const { return texto(QStringLiteral("ROTEIRIZAR_PEDIDOS_FILTRO")); }
    QVariant valor(const QString &coluna) const;
    QString texto(const QString &coluna) const;

private:
    QSqlRecord m_registro;
    bool m_existe = false;
    int m_empresa = 0;
};

// What the integration screen shows for a layout value.
struct AparenciaLayout {
    QString legendaTela;          // empty: the caption stays as it is
    bool gerarComoEnviar = false; // layout 4: "Gerar" reads "Enviar"
    bool retornoVisivel = false;  // "Processar Retorno" and the "Roteirizados" tab
    bool cargaInicialVisivel = false;
    bool cargaProdutos = false, cargaVeiculos = false, cargaClientes = false;
    bool colunaIdRavex = false; // "ID Ravex" in the vehicle grid
};
AparenciaLayout aparenciaLayout(std::optional<int> layout);
