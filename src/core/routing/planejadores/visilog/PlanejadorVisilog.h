#pragma once

#include "common/arquivos/Planilha.h"
#include "routing/Planejador.h"

#include <QDate>
#include <QList>
#include <QString>

// Visilog's workbooks: the orders (PED...xls, sheet "Pedidos_xls") and the clients to be sent
// (CLI...xls, sheet "Clientes_xls").

// One row of the order workbook (the other columns are constant).
struct TPedidoRastreador {
    QString Documento, CNPJCliente, Nome;
    QDate DTPrevistaOperacao; // null: the cell stays empty
    double Peso = 0, Volume = 0, Valor = 0, TempoServico = 0;
    QString Endereco, Numero, Bairro, Cidade, EstadoUF, CEP;
    QString situacaoPedido, situacaoIntegracao = QStringLiteral("E");
    QList<CelulaPlanilha> celulas() const;
};
// One row of the client workbook.
struct TClienteRastreador {
    QString IDEntrada, CNPJ, Nome, Endereco, Numero, Bairro, Cidade, EstadoUF, CEP, CodRegiao, DescRegiao;
    QString situacaoIntegracao = QStringLiteral("E");
    QList<CelulaPlanilha> celulas() const;
};

class PlanejadorVisilog : public Planejador {
public:
    AparenciaLayout aparencia() const override;
    ResultadoExportacao exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                const QVector<int> &marcadas, bool reenvio) const override;
    // The routes come back from Visilog's route service, for the period of the screen.
    TipoRetorno tipoRetorno() const override { return TipoRetorno::Servico; }
    QString consultaRetorno(const BancoDados &banco, int empresa, const QDate &de,
                            const QDate &ate) const override;
    ResultadoImportacao importaRetorno(ImportacaoRotas &importacao, const QString &resposta,
                                       int empresa) const override;
};
