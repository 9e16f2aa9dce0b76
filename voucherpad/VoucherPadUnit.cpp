#include "VoucherPadUnit.h"

TqvWordFormEx2 *qvWordFormEx2 = nullptr;

TqvWordFormEx2::TqvWordFormEx2(QWidget *owner) : TqvWordFormEx(owner)
{
    setObjectName(QStringLiteral("qvWordFormEx2"));
    setWindowTitle(QStringLiteral("qvWordFormEx2"));
    PanelRight->setFixedWidth(286);
    resize(984, 613);
}
