#pragma once

#include "routing/ImportacaoRotas.h"

#include <memory>

// The PathFind return file, fixed width, one record per line: a header line per route ("HEADER" in
// positions 1-7, the plate, the number of deliveries, the distance and the toll), its stop lines, and any
// line holding "POLY" carrying the route's drawn path from position 17 on. The first line is a header of
// exactly 90 characters. Companies with trip monitoring on PathFind write the stops in the 14_6 layout,
// which adds the stop code, the route identifier (idRoute) and the point of interest.
class LeitorPathFind : public LeitorRotas {
public:
    enum class Layout { Primeiro, Monitoramento14_6 };

    // complemento writes the polyline, the toll expense and the coordinates (none when null).
    explicit LeitorPathFind(Layout layout, std::unique_ptr<ComplementoImportacao> complemento = nullptr);
    ~LeitorPathFind() override;

    VarianteImportacao variante() const override;
    // Raises RetornoRecusado for a first line that is not a 90-character header, Erro naming the line and
    // the value for a number that cannot be converted.
    std::vector<RotaImportada> le(QIODevice &origem) override;
    ComplementoImportacao *complemento() override { return m_complemento.get(); }
    // 14_6: a file whose last stop names another idRoute than its first is refused with one message.
    QString erroNoLugarDasInconsistencias() const override { return m_erroIdRoute; }

private:
    Layout m_layout;
    std::unique_ptr<ComplementoImportacao> m_complemento;
    QString m_erroIdRoute;
};
