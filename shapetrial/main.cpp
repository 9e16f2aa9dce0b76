#include "Application.h"
#include "ShapeTrialUnit.h"
#include "Unit1.h"

#include <QIcon>

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ShapeTrial"));
    app.setDesktopFileName(QStringLiteral("shapetrial"));
    app.setWindowIcon(QIcon(QStringLiteral(":/shapetrial/ShapeTrial.svg")));
    shapetrial::Form1 = new shapetrial::TForm1;
    // The drawing form lives as long as the program; it is only hidden between showings.
    shapetrial::qvWordFormEx2 = new shapetrial::TqvWordFormEx2(shapetrial::Form1);
    shapetrial::Form1->show();
    const int rc = app.exec();
    delete shapetrial::Form1;
    return rc;
}
