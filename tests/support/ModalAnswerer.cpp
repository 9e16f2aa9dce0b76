#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QLineEdit>
#include <QTest>

namespace {
int g_answerers = 0;
QStringList g_unexpected;

void reportUnexpected(const QString &what)
{
    qWarning("%s", qPrintable(what));
    g_unexpected << what;
}

// Declines a message box nobody answers once it has stood for a while: a test
// that answers boxes by hand gets its moment first.
class UnexpectedBoxes : public QObject {
public:
    UnexpectedBoxes()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(100);
    }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (g_answerers > 0 || !box || !box->isVisible()) {
            m_box = nullptr;
            return;
        }
        if (box != m_box) {
            m_box = box;
            m_since.start();
            return;
        }
        if (m_since.elapsed() < 1000)
            return;
        m_box = nullptr;
        reportUnexpected(QStringLiteral("a message nobody expected came up and was declined: [%1] %2")
                             .arg(box->windowTitle(), box->text()));
        QTest::keyClick(box, Qt::Key_Escape);
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_box;
    QElapsedTimer m_since;
};
} // namespace

namespace testsupport {
QStringList unexpectedModals()
{
    return g_unexpected;
}

void watchUnexpectedModals()
{
    static UnexpectedBoxes *watch = nullptr;
    if (!watch && qobject_cast<QApplication *>(QCoreApplication::instance()))
        watch = new UnexpectedBoxes;
}
} // namespace testsupport

ModalAnswerer::ModalAnswerer(Decide decide)
    : decide(std::move(decide))
{
    ++g_answerers;
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer.start(20);
}

ModalAnswerer::~ModalAnswerer()
{
    --g_answerers;
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (modal->property("answered").toBool()) {
        // A box answered a moment ago may still be closing; one still open
        // long after lost the click (it came before the box was laid out),
        // and gets the same answer again rather than hanging the test.
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box && box->isVisible() && modal->property("answeredAt").toLongLong() + 1500 < now())
            press(box, modal->property("answer").toString());
        return;
    }
    modal->setProperty("answered", true);

    auto *files = qobject_cast<QFileDialog *>(modal);
    auto *name = files ? files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    if (name && fileDialog) {
        // Answered once the dialog has settled: it fills in the offered name
        // again when its folder has been read.
        QTimer::singleShot(400, files, [this, files, name] { answerFileDialog(files, name); });
        return;
    }

    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box) {
        ++strangers;
        reportUnexpected(QStringLiteral("a modal window nobody expected came up and was closed: %1 [%2]")
                             .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle()));
        modal->close();
        return;
    }

    SeenDialog dialog;
    dialog.title = box->windowTitle();
    dialog.text = box->text();
    dialog.icon = box->icon();
    for (QAbstractButton *button : box->buttons())
        dialog.buttons << button->text();
    seen << dialog;

    const QString answer = decide(int(seen.size()) - 1, dialog);
    box->setProperty("answer", answer);
    if (readMs > 0) {
        // Counted as answered from the end of the reading on.
        box->setProperty("answeredAt", now() + readMs);
        QTimer::singleShot(readMs, box, [self = QPointer<ModalAnswerer>(this), box, answer] {
            if (self)
                self->press(box, answer);
        });
        return;
    }
    press(box, answer);
}

qint64 ModalAnswerer::now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void ModalAnswerer::press(QMessageBox *box, const QString &answer)
{
    box->setProperty("answeredAt", now());
    if (answer == EscapeKey) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == answer) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    qWarning("no button %s; closing the box", qPrintable(answer));
    QTest::keyClick(box, Qt::Key_Escape);
}

void ModalAnswerer::answerFileDialog(QFileDialog *files, QLineEdit *name)
{
    SeenFileDialog d{files->nameFilters(), files->selectedNameFilter(), files->directory().absolutePath(),
                     name->text(), files->defaultSuffix()};
    seenFileDialogs << d;
    const QString answer = fileDialog(d);
    if (answer == EscapeKey) {
        QTest::keyClick(files, Qt::Key_Escape);
        files->setProperty("answered", false);
        return;
    }
    const QString type = fileType ? fileType(d) : QString();
    if (!type.isEmpty()) {
        if (auto *types = files->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            types->setFocus();
            const int target = types->findText(type);
            for (int step = 0; target >= 0 && types->currentIndex() != target && step < types->count(); ++step)
                QTest::keyClick(types, types->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    // The name typed over the offered one in one go: key by key, the dialog's
    // completer would offer names of its own on the way.
    name->setFocus();
    if (answer != OfferedName)
        name->setText(answer);
    // A box the dialog raises on Enter (a name that exists) is answered by the
    // watcher's own timer meanwhile.
    QTest::keyClick(name, Qt::Key_Return);
    // The same dialog object comes back on the next use.
    files->setProperty("answered", false);
}
