// A program that opens one document in the host form and ends the moment the
// open is over: stands for a user who quits right after an open. It prints its
// engine's process id and profile folder first.
#include "qvVaziVu.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

class Form : public wordhost::TqvWordFormEx {
public:
    Form() { AfterConstruction(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto *form = new Form;
    form->setWdfFileFullPath(QString::fromLocal8Bit(argv[1]));
    QObject::connect(form, &wordhost::TqvWordFormEx::documentOpened, [form] {
        std::printf("%d %s\n", int(form->wdfWordApp()->ProcessId()), qPrintable(form->wdfWordApp()->ProfileDir()));
        std::fflush(stdout);
        form->close();
        QCoreApplication::quit();
    });
    QObject::connect(form, &wordhost::TqvWordFormEx::openFailed, [] { QCoreApplication::exit(3); });
    form->show();
    const int rc = app.exec();
    delete form;
    return rc;
}
