#include "Unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ProcReaper"));

    TForm1 form;
    Form1 = &form;
    form.show();
    const int exitCode = app.exec();
    Form1 = nullptr;
    return exitCode;
}
