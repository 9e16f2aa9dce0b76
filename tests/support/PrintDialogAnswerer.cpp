/*
 * Answers a print dialog from a timer, which goes on firing in the dialog's own event loop while
 * the code that opened it is blocked. The first visible print dialog has its offered settings
 * copied into preset and is then handed to the test's callback. One object answers one dialog.
 */
#include "PrintDialogAnswerer.h"
#include "XKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QDebug>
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
    // Set before the wait below, which runs the event loop and could otherwise let poll start
    // again on the same dialog.
    done = true;
    m_timer.stop();
    // The dialog's show handler has run once it is on screen.
    if (!QTest::qWaitForWindowExposed(d))
        qWarning() << "the print dialog was not shown";
    // Read before the callback runs, so preset holds what the dialog offered and not what the test
    // changed.
    preset.from = d->fromPage();
    preset.to = d->toPage();
    preset.min = d->minPage();
    preset.max = d->maxPage();
    if (auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers")))
        preset.printer = printers->currentText();
    auto *properties = d->findChild<QPushButton *>(QStringLiteral("properties"));
    preset.propertiesUsable = properties && properties->isVisible() && properties->isEnabled();
    // True when selection, print to file and current page are all switched off.
    preset.pagesOnly = !d->testOption(QAbstractPrintDialog::PrintSelection) && !d->testOption(QAbstractPrintDialog::PrintToFile)
        && !d->testOption(QAbstractPrintDialog::PrintCurrentPage);
    m_answer(d);
}

void PrintDialogAnswerer::pressPrint(QPrintDialog *d)
{
    if (!testsupport::clickOn(d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)))
        qWarning() << "the click on the print button did not arrive";
}
