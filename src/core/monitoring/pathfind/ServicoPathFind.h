#pragma once

#include "monitoring/ServicoMonitoramento.h"

// PathFind monitoring: the loading confirmation and the release of a manifest's route.
class ServicoPathFind : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("PathFind"); }
};
