#include "Application.h"
#include "Unit1.h"

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("VoucherPad"));
    Form1 = new TForm1;
    Form1->show();
    const int rc = app.exec();
    delete Form1;
    return rc;
}
