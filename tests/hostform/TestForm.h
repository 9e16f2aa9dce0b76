#pragma once
#include "EngineProcesses.h"
#include "qvVaziVu.h"

#include <QtTest>

// The host form with its protected state in reach of the tests.
class TestForm : public wordhost::TqvWordFormEx {
public:
    // No design of its own: the creation-time steps follow at once.
    explicit TestForm(QWidget *owner = nullptr) : TqvWordFormEx(owner) { AfterConstruction(); }

    using TqvWordFormEx::ArrangeToolButtons;
    using TqvWordFormEx::FSelfWindowState;
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::FwdfWordVersionNo;
    using TqvWordFormEx::IsCMShowingChanged;
    using TqvWordFormEx::IsShowWordPrintDialog;
    using TqvWordFormEx::OldWordPositionFlag;
    using TqvWordFormEx::OnEngineDialogs;
    using TqvWordFormEx::Position;
    using TqvWordFormEx::RunGuarded;
    using TqvWordFormEx::VersionNumberOf;
    using TqvWordFormEx::WindowState;

    // Shows the form and waits until its first open has ended, whichever way:
    // the form reports it, or (with no document to open) has tried.
    bool showAndWait(int ms = 60000)
    {
        QSignalSpy opened(this, &TqvWordFormEx::documentOpened);
        QSignalSpy failed(this, &TqvWordFormEx::openFailed);
        show();
        if (wdfFileFullPath().isEmpty())
            return testsupport::waitUntil([this] { return IsCMShowingChanged; }, ms);
        return testsupport::waitUntil([&] { return !opened.isEmpty() || !failed.isEmpty(); }, ms);
    }
};
