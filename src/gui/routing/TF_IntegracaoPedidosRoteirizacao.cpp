#include "TF_IntegracaoPedidosRoteirizacao.h"

TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(QWidget *parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    setWindowTitle(QStringLiteral("Integração Roteirização"));
    resize(1024, 700);
}
