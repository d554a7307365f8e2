#pragma once

#include "common/Configuracao.h"
#include "routing/Planejador.h"

#include <QString>

// The generic planner's fixed-width text files: one line per order (PED...txt) and per client
// (CLI...txt).

// One line of the order file.
struct TPedidoRoteirizador {
    QString idCliente, numeroPedido, pedidoInativo, peso, volume, situacaoPedido, situacaoIntegracao;
    QString linha() const; // 63 characters
};
// One line of the client file.
struct TClienteRoteirizador {
    QString id, nome, endereco, cidade, estado, cep, telefone, fax;
    QString linha() const; // 225 characters
};

// Right-aligned in n (blanks in front, then the first n characters) and left-aligned in n.
QString completaEsquerda(const QString &texto, int n);
QString completaDireita(const QString &texto, int n);
// "000000000.000000" with the workstation's decimal separator.
QString formataNumeroRoteirizador(double valor, const ConfiguracaoRegional &regional);

class PlanejadorGenerico : public Planejador {
public:
    AparenciaLayout aparencia() const override;
    ResultadoExportacao exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                const QVector<int> &marcadas, bool reenvio) const override;
};
