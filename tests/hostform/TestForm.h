#pragma once
#include "EngineProcesses.h"
#include "qvVaziVu.h"

#include <QtTest>

// The host form with its protected state in reach of the tests.
class TestForm : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    using TqvWordFormEx::ArrangeToolButtons;
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::FwdfWordVersionNo;
    using TqvWordFormEx::IsCMShowingChanged;
    using TqvWordFormEx::OldWordPositionFlag;
    using TqvWordFormEx::VersionNumberOf;

    // Shows the form and waits until its first open has run.
    bool showAndWait(int ms = 60000)
    {
        show();
        return testsupport::waitUntil([this] { return IsCMShowingChanged; }, ms);
    }
};
