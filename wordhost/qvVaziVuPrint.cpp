// The print button: the form's print dialog, preset from the document, on the
// system's queues.
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordSelection.h"

#include <QComboBox>
#include <QEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>

namespace wordhost {

namespace {

// Runs the dialog's show handler once it is on screen.
class ShowWatch : public QObject {
public:
    ShowWatch(QObject *dialog, std::function<void()> shown) : QObject(dialog), m_shown(std::move(shown))
    {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

QComboBox *printerBox(QObject *dialog)
{
    return dialog ? dialog->findChild<QComboBox *>(QStringLiteral("printers")) : nullptr;
}

} // namespace

void TqvWordFormEx::btnPrintClick(QObject *)
{
    if (!FwdfFileOpened)
        return;
    int Current = 0;
    int Pages = 0;
    {
        // Not held while the dialog waits for the user.
        const auto gate = EnterDocument();
        const engine::Word::Selection Selection = FwdfWordApp->Selection();
        Current = Selection.Information(engine::Word::wdActiveEndPageNumber);
        Pages = Selection.Information(engine::Word::wdNumberOfPagesInDocument);
    }

    const QStringList printers = PrinterNames();
    QPrinter printer(FwdfPrinterNo >= 0 && FwdfPrinterNo < printers.size() ? QPrinterInfo::printerInfo(printers[FwdfPrinterNo])
                                                                           : QPrinterInfo::defaultPrinter());
    QPrintDialog dialog(&printer, this);
    PrintDialog1 = &dialog;
    const auto forget = qScopeGuard([this] { PrintDialog1 = nullptr; });
    // Page numbers only: no selection, no current page, no file.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, Pages);
    printer.setFromTo(Current, Current);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    new ShowWatch(&dialog, [this, &dialog] { PrintDialog1Show(&dialog); });
    connect(&dialog, &QDialog::finished, this, [this, &dialog] { PrintDialog1Close(&dialog); });

    // The document the dialog was opened for: an engine that ends while the
    // dialog is up takes it along, and the print is not sent to the document
    // opened again in its place.
    const int printedDocument = m_part->documentSerial();
    wdfStopHook(true);
    bool accepted = false;
    {
        const auto restartHooks = qScopeGuard([this] { wdfStartHook(); });
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted && FwdfFileOpened && m_part->documentSerial() == printedDocument) {
        const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
        const int FirstPage = range ? dialog.fromPage() : 1;
        const int LastPage = range ? dialog.toPage() : Pages;
        // The dialog's own collate box is not asked: several copies of several
        // pages always come out collated.
        wdfWordPrintOut(FirstPage, LastPage, printer.copyCount(), true, FwdfHeaderFooterPrint);
    }
    const auto gate = EnterDocument();
    RepaintWordWindow();
}

void TqvWordFormEx::PrintDialog1Show(QObject *Sender)
{
    auto *dialog = qobject_cast<QWidget *>(Sender);
    if (!dialog)
        return;
    // No typing goes through an input method here: only numbers are entered.
    dialog->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (QWidget *w : dialog->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The printer's own settings stay out of reach; the dialog switches the
    // button on again whenever another printer is chosen.
    auto *properties = dialog->findChild<QPushButton *>(QStringLiteral("properties"));
    if (properties) {
        properties->setEnabled(false);
        if (QComboBox *box = printerBox(dialog))
            connect(box, &QComboBox::currentIndexChanged, properties, [properties] { properties->setEnabled(false); },
                    Qt::QueuedConnection);
    }
}

void TqvWordFormEx::PrintDialog1Close(QObject *Sender)
{
    // Whichever way the dialog closed, the printer shown in it is the form's.
    const QComboBox *box = printerBox(Sender);
    const QString name = box ? box->currentText().left(260) : QString();
    FwdfPrinterNo = -1;
    const QStringList printers = PrinterNames();
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i].compare(name, Qt::CaseInsensitive) == 0) {
            FwdfPrinterNo = i;
            break;
        }
}

} // namespace wordhost
