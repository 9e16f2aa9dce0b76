#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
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
    // A box answered a moment ago may still be closing.
    if (!modal || modal->property("answered").toBool())
        return;
    modal->setProperty("answered", true);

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
