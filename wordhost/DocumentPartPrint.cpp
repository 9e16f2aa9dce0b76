// Printing through the engine: the print itself, the engine's own print
// dialog, and the part's printer number following the engine's printer.
#include "DocumentPartPrivate.h"
#include "ErrorText.h"
#include "HostLog.h"
#include "engine/EngineError.h"
#include "engine/model/WordPrint.h"
#include "engine/model/WordSelection.h"
#include "engine/model/WordView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <optional>

namespace wordhost {

namespace {
std::function<QStringList()> &printerList()
{
    static std::function<QStringList()> list;
    return list;
}
} // namespace

void DocumentPart::setPrinterList(std::function<QStringList()> list)
{
    printerList() = std::move(list);
}

QStringList DocumentPart::PrinterNames()
{
    return printerList() ? printerList()() : QStringList();
}

bool DocumentPart::PrintCollate(int FirstPage, int LastPage, int ACopies, bool CollateFlag)
{
    return LastPage - FirstPage > 0 && ACopies > 1 ? CollateFlag : true;
}

int DocumentPart::PrinterIndexOf(const QStringList &Printers, const QString &ActivePrinter, int Current)
{
    // An exact name first: one queue's name may lie inside another's ("PDF" in
    // "PDF2"), and the first of those in the list is not the one meant.
    for (int i = 0; i < Printers.size(); ++i)
        if (Printers[i].compare(ActivePrinter, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < Printers.size(); ++i)
        if (!Printers[i].isEmpty() && ActivePrinter.contains(Printers[i]))
            return i;
    return Current;
}

QString DocumentPart::PrinterNameOf(int PrinterNo) const
{
    const QStringList printers = PrinterNames();
    if (PrinterNo < 0 || PrinterNo >= printers.size())
        throw engine::EngineError(printers.isEmpty()
                ? QStringLiteral("プリンタがありません．　　")
                : QStringLiteral("印刷するプリンタ（%1 番）がありません．　　").arg(PrinterNo));
    return printers[PrinterNo];
}

void DocumentPart::SyncPrinterNo()
{
    try {
        d->f.FwdfPrinterNo = PrinterIndexOf(PrinterNames(), d->FwdfWordApp->ActivePrinter(), d->f.FwdfPrinterNo);
    } catch (const std::exception &e) {
        qCWarning(lcHost) << "the engine's printer could not be read:" << MessageOf(e);
    }
}

void DocumentPart::wdfWordPrintOut(int FirstPage, int LastPage, int ACopies, bool CollateFlag, bool HeaderPrintFlg)
{
    if (!d->FwdfFileOpened)
        return;
    const auto gate = EnterDocument();
    const int Total = d->FwdfWordApp->Selection().Information(engine::Word::wdNumberOfPagesInDocument);
    const int Low = std::min(FirstPage, LastPage);
    const int High = std::max(FirstPage, LastPage);
    const bool Collate = PrintCollate(FirstPage, LastPage, ACopies, CollateFlag);
    if (Low <= Total) {
        const QString Name = PrinterNameOf(d->f.FwdfPrinterNo);
        d->view->viewLockUpdates(true);
        const auto unlock = qScopeGuard([this] {
            d->view->viewLockUpdates(false);
            RepaintWordWindow();
        });
        d->FwdfWordApp->FilePrintSetup(Name, true);
        engine::Word::Document Doc = d->FwdfWordDoc->document();
        // Without the header a hidden copy is printed: the document itself is
        // never changed, so nothing has to be put back, also when the print fails.
        std::optional<engine::Word::PrintCopy> Copy;
        if (!HeaderPrintFlg) {
            Copy.emplace(Doc);
            Copy->DeletePrimaryHeader();
            Doc = Copy->document();
        }
        engine::Word::PrintOutOptions Options;
        Options.Background = true;
        Options.Range = engine::Word::wdPrintFromTo;
        Options.From = QString::number(Low);
        Options.To = QString::number(High);
        Options.Copies = QString::number(ACopies);
        Options.Collate = Collate;
        try {
            Doc.PrintOut(Options);
        } catch (const std::exception &e) {
            qCWarning(lcHost) << "the print failed:" << MessageOf(e);
        }
    }
    SyncPrinterNo();
}

bool DocumentPart::wdfWordShowPrintDialog()
{
    if (!d->FwdfWordDoc || !d->FwdfWordDoc->isConnected())
        return false;
    {
        // Not held while the engine's dialog waits for the user.
        const auto gate = EnterDocument();
        d->FwdfWordApp->FilePrintSetup(PrinterNameOf(d->f.FwdfPrinterNo), true);
    }
    // The wait below learns of the dialog from this part's own engine.
    d->f.IsShowWordPrintDialog = true;
    bool Result = false;
    // The engine the dialog belongs to: one that ended meanwhile has nothing
    // left to read back.
    const QPointer<engine::TWordApplication> shownBy = d->FwdfWordApp;
    {
        const auto done = qScopeGuard([this] {
            d->f.IsShowWordPrintDialog = false;
            RepaintWordWindow();
        });
        try {
            const auto gate = EnterDocument();
            if (d->f.FwdfWordVersionNo < 14) {
                // The engine's own print shortcut, on its own window.
                d->view->viewKeysToEngine();
                d->FwdfWordApp->RunCommand(QStringLiteral(".uno:Print"));
            } else {
                d->FwdfWordApp->Dialogs().Item(engine::Word::wdDialogFilePrint).Open();
            }
        } catch (const std::exception &e) {
            if (d->f.FwdfWordVersionNo < 14)
                throw;
            qCWarning(lcHost) << "the engine's print dialog failed:" << MessageOf(e);
        }
        Result = d->WaitForEngineDialog(d->EngineDialogAppearsMs);
    }
    if (shownBy && shownBy == d->FwdfWordApp && shownBy->IsAlive())
        SyncPrinterNo();
    return Result;
}

bool DocumentPartPrivate::WaitForEngineDialog(int appearsMs)
{
    // Counts as a use of the engine: an end meanwhile is told once the wait is
    // over, not inside it.
    const FormLife::Use use(m_life);
    QPointer<engine::TWordApplication> app = FwdfWordApp;
    if (!app || !app->IsAlive())
        return false;
    QEventLoop loop;
    bool appeared = false;
    const auto over = [&] {
        appeared = appeared || m_engineDialogUp;
        return !app || !app->IsAlive() || (appeared && !m_engineDialogUp);
    };
    const auto check = [&] {
        if (over())
            loop.quit();
    };
    QObject::connect(m_connection, &EngineConnection::dialogsChanged, &loop, check);
    QObject::connect(m_connection, &EngineConnection::ended, &loop, &QEventLoop::quit);
    QTimer appears;
    appears.setSingleShot(true);
    QObject::connect(&appears, &QTimer::timeout, &loop, [&] {
        if (over() || !appeared)
            loop.quit();
    });
    // The engine shows its dialog through its own event loop and answers calls
    // meanwhile: one that stops answering is ended by the watchdog, on the
    // worker's thread, and the wait ends with it.
    auto asking = std::make_shared<bool>(false);
    QTimer ping;
    ping.setInterval(EnginePingMs);
    QObject::connect(&ping, &QTimer::timeout, &loop, [this, app, asking] {
        if (*asking || !app)
            return;
        *asking = true;
        app->ArmWatchdog(DocumentPart::EngineAnswerBoundMs);
        m_textBoxQueue->put(QStringLiteral("engine answers while its dialog is up"),
            [check = app->ResponseCheck(), self = QPointer<DocumentPart>(&q), app, asking] {
                check();
                QMetaObject::invokeMethod(
                    self,
                    [app, asking] {
                        if (app)
                            app->DisarmWatchdog();
                        *asking = false;
                    },
                    Qt::QueuedConnection);
            });
    });
    appears.start(appearsMs);
    ping.start();
    if (!over())
        loop.exec();
    if (*asking && app)
        app->DisarmWatchdog();
    return appeared;
}

} // namespace wordhost
