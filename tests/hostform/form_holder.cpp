// A program that opens a document in the host form and ends the moment the
// open is over: stands for a user who quits right after an open. Given a second
// document, it opens that one in the same form first (the first engine handed
// off to end in the background) and ends right after that open. It prints the
// process id and profile folder of each engine it used, one line each.
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

class Form : public wordhost::TqvWordFormEx {
public:
    Form() { AfterConstruction(); }
};

namespace {
void printEngine(Form *form)
{
    std::printf("%d %s\n", int(form->wdfWordApp()->ProcessId()), qPrintable(form->wdfWordApp()->ProfileDir()));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString second = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto *form = new Form;
    form->setWdfFileFullPath(QString::fromLocal8Bit(argv[1]));
    bool secondAsked = second.isEmpty();
    QObject::connect(form, &wordhost::TqvWordFormEx::documentOpened, [form, second, &secondAsked] {
        printEngine(form);
        if (!secondAsked) {
            secondAsked = true;
            // Not from inside the first open: the next one starts once it is over.
            QTimer::singleShot(0, form, [form, second] {
                if (form->wdfWordFileOpen(second, false).isEmpty())
                    QCoreApplication::exit(3);
            });
            return;
        }
        form->close();
        QCoreApplication::quit();
    });
    QObject::connect(form, &wordhost::TqvWordFormEx::openFailed, [] { QCoreApplication::exit(3); });
    form->show();
    const int rc = app.exec();
    delete form;
    return rc;
}
