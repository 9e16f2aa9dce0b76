#include "PrintDialogAnswerer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QTest>

PrintDialogAnswerer::PrintDialogAnswerer(Answer answer) : m_answer(std::move(answer))
{
    connect(&m_timer, &QTimer::timeout, this, &PrintDialogAnswerer::poll);
    m_timer.start(100);
}

void PrintDialogAnswerer::poll()
{
    auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
    if (!d || done || !d->isVisible())
        return;
    done = true;
    m_timer.stop();
    // The dialog's show handler has run once it is painted.
    QTest::qWait(500);
    preset.from = d->fromPage();
    preset.to = d->toPage();
    preset.min = d->minPage();
    preset.max = d->maxPage();
    if (auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers")))
        preset.printer = printers->currentText();
    auto *properties = d->findChild<QPushButton *>(QStringLiteral("properties"));
    preset.propertiesUsable = properties && properties->isVisible() && properties->isEnabled();
    preset.pagesOnly = !d->testOption(QAbstractPrintDialog::PrintSelection) && !d->testOption(QAbstractPrintDialog::PrintToFile)
        && !d->testOption(QAbstractPrintDialog::PrintCurrentPage);
    m_answer(d);
}

void PrintDialogAnswerer::pressPrint(QPrintDialog *d)
{
    QWidget *ok = d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    const QPoint c = ok->mapToGlobal(ok->rect().center());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(c.x()), QString::number(c.y()),
                                                  QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(300);
}
