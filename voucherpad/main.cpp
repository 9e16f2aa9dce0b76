/*
 * Runs the windowed program: the application is made before its form and outlives it.
 */
#include "Application.h"
#include "Unit1.h"

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("VoucherPad"));
    using voucherpad::Form1;
    Form1 = new voucherpad::TForm1;
    Form1->show();
    const int rc = app.exec();
    delete Form1;
    return rc;
}
