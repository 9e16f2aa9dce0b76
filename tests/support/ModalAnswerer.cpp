#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

ModalAnswerer::ModalAnswerer(Decide decide)
    : decide(std::move(decide))
{
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer.start(20);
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
