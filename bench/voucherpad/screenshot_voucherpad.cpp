// The transfer form with the engine docked and the template filled from the
// fields, saved as a picture for the documentation.
//
//   voucherpad_screenshot [file.png]
#include "Application.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"

#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>
#include <cstdio>

using namespace voucherpad;

namespace {
void pause(int ms)
{
    QDeadlineTimer d(ms);
    while (!d.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}
} // namespace

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("VoucherPad"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VOUCHERPAD_SCREENSHOT);

    TForm1 launcher;
    launcher.show();
    auto *form = new TqvWordFormEx2(&launcher);
    form->setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
    form->show();
    QDeadlineTimer deadline(120000);
    while (form->wdfGetTextBoxText(7) != form->Edit8->text() || form->Edit8->text().isEmpty()) {
        if (deadline.hasExpired()) {
            fprintf(stderr, "the form did not fill the template\n");
            return 1;
        }
        pause(100);
    }
    form->Edit1->setText(QStringLiteral("12800"));
    form->Edit2->setText(QStringLiteral("株式会社青葉システム"));
    form->Edit2->setFocus();
    pause(2500); // the engine repaints in its own time

    // The window with its decorations, which are the launcher's.
    const QRect inner = launcher.geometry(), outer = launcher.frameGeometry();
    const QRect shot = form->geometry().marginsAdded(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                                             outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    const QPixmap pixels = form->screen()->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height());
    const bool saved = pixels.save(out, "PNG");
    printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(out));
    form->close();
    delete form;
    return saved ? 0 : 1;
}
