#pragma once

#include "routing/ImportacaoRotas.h"

// The Roadnet return file: one stop per line, at least six fields separated by ";" (plate; route distance
// in km with "," or "."; stop sequence; date YYYY-MM-DD; order; route number), blanks around a field
// ignored, anything after the sixth field ignored. A line whose route number differs from the previous
// line's starts a new route; only that first line gives the route's plate and distance.
class LeitorRoadnet : public LeitorRotas {
public:
    VarianteImportacao variante() const override;
    // Raises Erro naming the line and the value when a field cannot be converted (a blank line included)
    // or the date is not a real calendar date.
    std::vector<RotaImportada> le(QIODevice &origem) override;
};
