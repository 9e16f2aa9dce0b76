#pragma once
#include "qvVaziVu.h"

// The transfer form: the host form on the transfer-form template.
class TqvWordFormEx2 : public wordhost::TqvWordFormEx {
    Q_OBJECT
public:
    explicit TqvWordFormEx2(QWidget *owner = nullptr);
};

extern TqvWordFormEx2 *qvWordFormEx2;
