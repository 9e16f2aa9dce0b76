#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QPrintDialog;

// What the form's print dialog offered when it came up.
struct DialogPreset {
    int from = -1, to = -1, min = -1, max = -1;
    QString printer;
    bool propertiesUsable = true; // the printer's properties could be opened
    bool pagesOnly = false;       // no selection, current page or file offered
};

// Answers the application's print dialog from inside its own event loop, once:
// records what it offered, then runs `answer`, which acts as a user would.
class PrintDialogAnswerer : public QObject {
public:
    using Answer = std::function<void(QPrintDialog *)>;
    explicit PrintDialogAnswerer(Answer answer);
    bool done = false;
    DialogPreset preset;

    // The user's press of the dialog's print button.
    static void pressPrint(QPrintDialog *d);

private:
    void poll();
    Answer m_answer;
    QTimer m_timer;
};
