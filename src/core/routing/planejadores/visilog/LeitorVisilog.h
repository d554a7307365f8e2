#pragma once

#include "routing/ImportacaoRotas.h"

// The reply of Visilog's route service: a JSON array of routes, each with its plate (ROT_PLACA), its code
// (ROT_CODROTA) and its orders (ROT_LISTPED: PED_DOC, PED_ROTA_SEQ, PED_ROTA). The last delivery of a
// route is loaded first: an order's loading sequence is the route's number of orders minus its
// PED_ROTA_SEQ plus one.
class LeitorVisilog : public LeitorRotas {
public:
    VarianteImportacao variante() const override;
    // Raises Erro when the reply is not an array of route objects or a key that is read is missing: the
    // plate of a route, the code of a route without plate, the order or the sequence of a stop.
    std::vector<RotaImportada> le(QIODevice &origem) override;
};

// TF_ImportacaoVisilogRotas.processaRetorno: imports the reply of the service for the company, in a run
// that keeps what is valid and stores its inconsistencies. A reply that is not JSON at all imports
// nothing and says nothing: the result has no run and no inconsistency.
ResultadoImportacao processaRetornoVisilog(ImportacaoRotas &importacao, const QString &resposta, int empresa);
