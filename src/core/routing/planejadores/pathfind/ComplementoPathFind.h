#pragma once

#include "routing/ImportacaoRotas.h"

#include <QDate>
#include <memory>
#include <optional>

// What a PathFind import writes besides the common rows: the route's polyline in its manifest, the
// route's toll as a fleet expense, and, when the company asks for it, the stop's coordinates in the order's
// delivery place or in its client.
class ComplementoPathFind : public ComplementoImportacao {
public:
    // idTipoDespesaPedagio: the company's expense type of tolls (ID_TIPO_DESPESA_PEDAGIO, 0 when none).
    explicit ComplementoPathFind(int idTipoDespesaPedagio);
    ~ComplementoPathFind() override;

    void inicia(ContextoImportacao &contexto) override;
    void rotaGravada(ContextoImportacao &contexto, const RotaImportada &rota, int romaneio) override;
    void paradaVinculada(ContextoImportacao &contexto, const ParadaRota &parada, int pedido) override;
    void termina() noexcept override;

    // Posts the toll of one route: the expense header of the manifest (inserted, or updated when the ERP
    // already holds one) and its toll item (updated, or inserted when there is none). Every problem is
    // recorded as an inconsistency of the route, which makes the run roll back.
    void lancaDespesaPedagio(ContextoImportacao &contexto, const QString &placa, int romaneio, int veiculo,
                             double kmInicial, double kmFinal, int quantidadeEntregas, double valor,
                             const QDate &dataViagem, const QDate &dataFinalViagem);

private:
    // What every toll of the run shares, read at its first toll.
    struct DadosDespesa {
        std::optional<int> categoriaViagem; // none when the company has not configured it
        int grupoDespesa = 0;
        bool necessitaAprovacao = false;
        std::optional<int> fornecedor; // the supplier record of the company itself
    };
    const DadosDespesa &dadosDespesa(ContextoImportacao &contexto);

    // The statements a route runs, prepared once per run on the run's session.
    struct Comandos;
    std::unique_ptr<Comandos> m_comandos;

    const int m_idTipoDespesaPedagio;
    bool m_atualizaCoordenadas = false;
    std::optional<DadosDespesa> m_dadosDespesa;
};
