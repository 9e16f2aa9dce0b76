// The drawing form with the engine docked and the test figure drawn, saved as a
// picture for the documentation.
//
//   shapetrial_screenshot [file.png]
#include "Application.h"
#include "ShapeTrialUnit.h"
#include "Unit1.h"

#include "Screenshot.h"
#include "engine/model/WordApplication.h"

#include <QDeadlineTimer>
#include <cstdio>

using benchsupport::pause;

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ShapeTrial"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SHAPETRIAL_SCREENSHOT);

    shapetrial::TForm1 launcher;
    launcher.show();
    auto *form = new shapetrial::TqvWordFormEx2(&launcher);
    form->setWdfFileFullPath(QStringLiteral("白紙文書.doc"));
    form->show();
    QDeadlineTimer deadline(120000);
    while (!form->wdfWordDoc() || !form->wdfWordDoc()->isConnected() || form->windowTitle() != QStringLiteral("白紙文書")) {
        if (deadline.hasExpired()) {
            fprintf(stderr, "the form did not open the blank document\n");
            return 1;
        }
        pause(100);
    }
    pause(1000);
    form->LineColor = QColor(0x1e, 0x5a, 0xb4);
    form->Button2->click();
    pause(3000); // the engine repaints in its own time

    const bool saved = benchsupport::saveWindowPicture(form, &launcher, out);
    form->close();
    delete form;
    return saved ? 0 : 1;
}
