#pragma once

#include "TF_Single_Form5.h"

class TDataModule_Library;

// The route-planning integration screen.
class TF_IntegracaoPedidosRoteirizacao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_IntegracaoPedidosRoteirizacao(QWidget *parent = nullptr);
};
