// The transfer form with the engine docked and the template filled from the
// fields, saved as a picture for the documentation.
//
//   voucherpad_screenshot [file.png]
#include "Application.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"

#include "Screenshot.h"

#include <QDeadlineTimer>
#include <cstdio>

using namespace voucherpad;
using benchsupport::pause;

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

    const bool saved = benchsupport::saveWindowPicture(form, &launcher, out);
    form->close();
    delete form;
    return saved ? 0 : 1;
}
