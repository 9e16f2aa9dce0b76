/*
 * Shows the process window and runs the event loop, with Form1 pointing at the window for as long
 * as that loop runs.
 */
#include "Unit1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace procreaper;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ProcReaper"));
    // The toolkit's own texts in Japanese, like every other text of the program.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);

    // Declared after app, so the window is destroyed first: a widget must not outlive the
    // application object.
    TForm1 form;
    Form1 = &form;
    form.show();
    const int exitCode = app.exec();
    Form1 = nullptr;
    return exitCode;
}
