#pragma once

#include "orders/ListaSelecionavel.h"

#include <QDate>
#include <optional>
#include <vector>

class BancoDados;

// The three order lists of the integration screen.
enum class TipoListaPedidos { Pendentes, Inconsistentes, Enviados };

struct ColunaVisivel {
    QString nome;
    QString legenda;
};

// The query of a list (Q_Pedidos, Q_PedidosInconsistente, Q_PedidosEnviados), with the parameters
// :CODIGO_EMPRESA, :DATA_INICIAL and :DATA_FINAL.
QString sqlListaPedidos(TipoListaPedidos tipo);
// Columns the grid shows, in order, with their captions (the tick column first where there is one).
const std::vector<ColunaVisivel> &colunasVisiveis(TipoListaPedidos tipo);
// "pendentes", "inconsistentes", "enviados" (the command line's names).
std::optional<TipoListaPedidos> tipoListaPorNome(const QString &nome);

class ListaPedidos : public ListaSelecionavel {
    Q_OBJECT
public:
    explicit ListaPedidos(TipoListaPedidos tipo, QObject *parent = nullptr);
    TipoListaPedidos tipo() const { return m_tipo; }

    // Closes and reopens the list for a company and a period (dates without time, both inclusive).
    void abre(const BancoDados &banco, int codigoEmpresa, const QDate &dataInicial, const QDate &dataFinal);

protected:
    // In the sent list, cancelled and refused orders are drawn in red.
    bool linhaVermelha(int linha) const override;

private:
    TipoListaPedidos m_tipo;
};
