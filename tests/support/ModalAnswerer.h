#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// What a message box showed when it came up.
struct SeenDialog {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// What a file dialog offered when it came up.
struct SeenFileDialog {
    QStringList filters;
    QString selectedFilter;
    QString directory;
    QString fileName;      // the name field's text
    QString defaultSuffix;
};

// Watches for the application's modal message boxes while their own event loop
// runs, records them and answers them like a user: by clicking the button with
// the text `decide` returns, or by pressing Escape for EscapeKey. `decide` is
// called while the box is still open.
class ModalAnswerer : public QObject
{
public:
    static inline const QString EscapeKey = QStringLiteral("<Escape>");
    // A file dialog's answer that keeps the name it offers: only Enter is pressed.
    static inline const QString OfferedName = QStringLiteral("<Offered>");
    using Decide = std::function<QString(int index, const SeenDialog &dialog)>;

    explicit ModalAnswerer(Decide decide);
    ~ModalAnswerer() override;
    ModalAnswerer(const ModalAnswerer &) = delete;
    ModalAnswerer &operator=(const ModalAnswerer &) = delete;

    QList<SeenDialog> seen;
    // How long the user reads a message box before answering it, the program
    // running on meanwhile; at once when 0.
    int readMs = 0;
    // File dialogs are answered by typing what this returns into the name field
    // and pressing Enter (EscapeKey cancels); unset, they count as strangers.
    std::function<QString(const SeenFileDialog &dialog)> fileDialog;
    // When set and not empty, the file type it names is chosen first, by arrow
    // keys in the dialog's type list.
    std::function<QString(const SeenFileDialog &dialog)> fileType;
    QList<SeenFileDialog> seenFileDialogs;
    // Modal windows that were no message box; they are closed unanswered and
    // reported as unexpected (unexpectedModals).
    int strangers = 0;

private:
    void poll();
    void answerFileDialog(QFileDialog *files, QLineEdit *name);
    void press(QMessageBox *box, const QString &answer);
    static qint64 now();

    Decide decide;
    QTimer timer;
};

namespace testsupport {
// A message box that comes up while no ModalAnswerer lives (an engine's end the
// test did not plan for, and the form's reopen question), or a modal window a
// ModalAnswerer did not expect, is declined (Escape) and reported here, and
// waitUntil gives up at once on it, so that the test fails with the reason
// instead of waiting on the box until its time limit. The watch starts with the
// first waitUntil of a widget program.
QStringList unexpectedModals();
void watchUnexpectedModals();
} // namespace testsupport
