// Saves a picture of the form with its list filled, for the documentation.
//
// Usage: procreaper_screenshot OUTPUT.png (needs an X display with a window
// manager, so the title bar is in the picture)
#include "ExeName.h"
#include "Unit1.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

using namespace procreaper;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ProcReaper"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }

    TForm1 form;
    Form1 = &form;
    // No questions on the way: word processors are left out of the picture.
    form.setProcessFilter([](const ProcessRecord &record) {
        return !isWordProcessName(fileNamePart(record.exeName));
    });
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Kernel threads, named by number, sort first; the picture centres on this
    // program's own row instead.
    QTreeWidget *list = form.ListView1;
    const auto own = list->findItems(QString::number(QCoreApplication::applicationPid()), Qt::MatchExactly, 1);
    if (!own.isEmpty()) {
        list->setCurrentItem(own.first());
        list->scrollToItem(own.first(), QAbstractItemView::PositionAtCenter);
    }
    QTest::qWait(500);

    const QRect frame = form.frameGeometry();
    const QPixmap picture = form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
