#include "engine/model/WordPrint.h"
#include "engine/uno/Access.h"
#include "engine/EngineLog.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordView.h"
#include "engine/uno/DialogWatch.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/RefusingInteractionHandler.h"
#include "engine/uno/UnoSession.h"
#include "engine/uno/ViewImpl.h"
#include "engine/uno/DeprecatedCalls.h"

#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XPrintable.hpp>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <rtl/ref.hxx>

#include <functional>
#include <vector>

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {

// Throws for an empty handle, and calls live() for its check before any UNO call. The reference
// points into the handle's Impl, so do not keep it longer than the document.
const Word::Document::Impl &impl(const Word::Document &doc)
{
    if (!Access::d(doc))
        throw EngineError(QStringLiteral("文書がありません．"));
    Access::d(doc)->live();
    return *Access::d(doc);
}

// Takes the number as the user typed it. Spaces around it are ignored, so " 3 " is 3; an empty
// text, "2.5" or a number too large for an int is an error.
int wholeNumber(const QString &text, const char *what)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw EngineError(QStringLiteral("印刷の%1が数ではありません：%2").arg(QLatin1String(what), text));
    return n;
}

} // namespace

// ---- the document's printer and its print

QString Word::Document::PrinterName() const
{
    const auto &doc = impl(*this);
    return guarded([&] {
        Reference<view::XPrintable> printable(doc.model, UNO_QUERY_THROW);
        // The printer is described as a list of named values; a description without a name gives
        // an empty string.
        for (const auto &p : printable->getPrinter())
            if (p.Name == "Name")
                return toQ(p.Value.get<rtl::OUString>());
        return QString();
    });
}

void Word::Document::setPrinterName(const QString &name) const
{
    const auto &doc = impl(*this);
    // Setting the printer again makes the engine set up the printer anew.
    if (PrinterName() == name)
        return;
    guarded([&] {
        Reference<view::XPrintable> printable(doc.model, UNO_QUERY_THROW);
        Reference<util::XModifiable> modifiable(doc.model, UNO_QUERY_THROW);
        // The engine marks a document modified when its printer changes; the
        // printer is no content of the document.
        const bool wasModified = modifiable->isModified();
        printable->setPrinter(seq<beans::PropertyValue>({prop("Name", Any(toOU(name)))}));
        // Only a mark this call caused is taken back. A document with unsaved changes stays marked
        // as modified.
        if (!wasModified && modifiable->isModified())
            modifiable->setModified(false);
    });
    // The engine takes its default printer in place of one it does not know.
    const QString now = PrinterName();
    // Reading the name back is how an unknown printer is noticed. By then the document has the
    // printer the engine took instead, and the earlier one is not set again.
    if (now != name)
        throw EngineError(QStringLiteral("プリンタ「%1」が見つかりません．").arg(name));
}

// Every option is checked before the engine gets the job, so a refused call prints nothing.
void Word::Document::PrintOut(const PrintOutOptions &options) const
{
    const auto &doc = impl(*this);
    const int copies = wholeNumber(options.Copies, "部数");
    if (copies < 1)
        throw EngineError(QStringLiteral("印刷の部数は 1 以上です：%1").arg(copies));
    // CopyCount is a 16-bit value: 40000 would wrap to a negative number in the cast, so larger
    // requests are cut to 9999.
    std::vector<beans::PropertyValue> args{prop("CopyCount", Any(sal_Int16(std::min(copies, 9999)))),
                                           prop("Collate", Any(options.Collate)),
                                           // Handed to the queue before the call returns (see the header).
                                           prop("Wait", Any(true))};
    // From and To are read only for this range, so they may be empty when the whole document is
    // printed.
    if (options.Range == wdPrintFromTo) {
        const int from = wholeNumber(options.From, "開始ページ");
        const int to = wholeNumber(options.To, "終了ページ");
        // Pages count from 1 and a single page such as 3 to 3 is fine. The end is not compared
        // with the document's page count.
        if (from < 1 || to < from)
            throw EngineError(QStringLiteral("印刷するページの範囲が正しくありません：%1－%2").arg(from).arg(to));
        args.push_back(prop("Pages", Any(toOU(QStringLiteral("%1-%2").arg(from).arg(to)))));
    } else if (options.Range != wdPrintAllDocument) {
        throw EngineError(QStringLiteral("この印刷範囲は使えません．"));
    }
    guarded([&] {
        Reference<view::XPrintable> printable(doc.model, UNO_QUERY_THROW);
        printable->print(Sequence<beans::PropertyValue>(args.data(), sal_Int32(args.size())));
    });
}

QStringList Word::Document::UndoActionTitles() const
{
    const auto &doc = impl(*this);
    return guarded([&] {
        Reference<document::XUndoManagerSupplier> supplier(doc.model, UNO_QUERY_THROW);
        QStringList titles;
        // Keeps the order of the undo manager, with the latest action first.
        for (const auto &t : supplier->getUndoManager()->getAllUndoActionTitles())
            titles << toQ(t);
        return titles;
    });
}

// ---- the application's active printer

QString TWordApplication::ActivePrinter() const
{
    return ActiveDocument().PrinterName();
}

void TWordApplication::FilePrintSetup(const QString &Printer, bool DoNotSetAsSysDefault)
{
    // The system's default printer is not changed here, so the caller has to pass true; otherwise
    // this throws before the document's printer is touched.
    if (!DoNotSetAsSysDefault)
        throw EngineError(QStringLiteral("既定のプリンタは変更できません．"));
    ActiveDocument().setPrinterName(Printer);
}

// ---- a hidden copy for one print

Word::PrintCopy::PrintCopy(const Document &original)
{
    const auto &doc = impl(original);
    auto session = doc.live();
    {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/wordhost-print-XXXXXX.fodt"));
        if (!file.open())
            throw EngineError(QStringLiteral("印刷用の一時ファイルを作れません．"));
        file.setAutoRemove(false);
        m_file = file.fileName();
    }
    try {
        // The engine's own format keeps everything the document holds; as one
        // flat file it carries no page thumbnail, whose rendering would cost
        // more than the rest of the store, for a file nobody looks at.
        storeDocument(doc, m_file, QStringLiteral("OpenDocument Text Flat XML"), false);
        m_copy = guarded([&] {
            const auto refuse = makeCallback<RefusingInteractionHandler>();
            auto args = seq<beans::PropertyValue>({
                prop("Hidden", Any(true)),
                prop("InteractionHandler", Any(Reference<task::XInteractionHandler>(refuse.get()))),
                prop("MacroExecutionMode", Any(sal_Int16(document::MacroExecMode::NEVER_EXECUTE))),
                prop("UpdateDocMode", Any(sal_Int16(document::UpdateDocMode::NO_UPDATE))),
            });
            Reference<frame::XComponentLoader> loader(session->desktop(), UNO_QUERY_THROW);
            const auto url = toOU(QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded));
            Reference<frame::XModel> model(loader->loadComponentFromURL(url, "_blank", 0, args), UNO_QUERY);
            if (!model.is())
                throw EngineError(QStringLiteral("印刷用の写しを開けません．%1").arg(refuse->lastRequest()));
            return makeDocument(session, model);
        });
        m_copy.setPrinterName(original.PrinterName());
    } catch (...) {
        release();
        throw;
    }
}

Word::PrintCopy::~PrintCopy()
{
    release();
}

void Word::PrintCopy::release()
{
    // Also runs for a copy that was only partly built: each step checks that there is something to
    // release, and clearing both members makes a second call do nothing.
    if (Access::d(m_copy) && Access::d(m_copy)->model.is()) {
        try {
            // The copy's own hidden frame goes with it.
            Reference<util::XCloseable>(Access::d(m_copy)->model, UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception &e) {
            // Logged and not thrown, as this runs from the destructor and must still go on to
            // delete the file.
            qCWarning(lcEngine) << "the print copy could not be closed:" << toQ(e.Message);
        }
        m_copy = {};
    }
    // Deleted after the close, since the engine may hold the file open while the document is
    // loaded.
    if (!m_file.isEmpty())
        QFile::remove(m_file);
    m_file.clear();
}

void Word::PrintCopy::DeletePrimaryHeader()
{
    const auto &doc = impl(m_copy);
    guarded([&] {
        Reference<text::XTextDocument> text(doc.model, UNO_QUERY_THROW);
        auto cursor = text->getText()->createTextCursor();
        cursor->gotoStart(false);
        rtl::OUString styleName;
        Reference<beans::XPropertySet>(cursor, UNO_QUERY_THROW)->getPropertyValue("PageStyleName") >>= styleName;
        Reference<style::XStyleFamiliesSupplier> families(doc.model, UNO_QUERY_THROW);
        Reference<container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> style(pageStyles->getByName(styleName), UNO_QUERY_THROW);
        if (!style->getPropertyValue("HeaderIsOn").get<bool>())
            return;
        Reference<text::XText> header(style->getPropertyValue("HeaderText"), UNO_QUERY_THROW);
        // Removed as a range from the first paragraph to the last, the text
        // takes the drawings and frames anchored in it along, in one call:
        // the text's own setString keeps one paragraph, and what is anchored
        // there with it.
        auto all = header->createTextCursor();
        all->gotoStart(false);
        all->gotoEnd(true);
        all->setString(rtl::OUString());
    });
}

// ---- the engine's own print dialog

void Word::Dialog::Open()
{
    // Checked before a window is needed, as the print dialog is the only one offered.
    if (id != wdDialogFilePrint)
        throw EngineError(QStringLiteral("このダイアログは表示できません．"));
    if (!d)
        throw EngineError(QStringLiteral("文書のウィンドウがありません．"));
    auto controller = d->live();
    auto session = liveOrThrow(d->session);
    guarded([&] {
        // Not waited for by the engine: it would hold this caller until the
        // user closes the dialog, with our own windows frozen meanwhile.
        Reference<frame::XDispatchProvider> provider(controller->getFrame(), UNO_QUERY_THROW);
        // Returns without waiting for the dialog, which may not be on screen yet; Show does the
        // waiting.
        frame::DispatchHelper::create(session->context())
            ->executeDispatch(provider, ".uno:Print", "", 0, seq<beans::PropertyValue>({prop("SynchronMode", Any(false))}));
    });
}

int Word::Dialog::Show(int)
{
    auto session = liveOrThrow(d->session);
    // The wait is a loop of its own that takes no user input: a click on the
    // caller's window cannot run one of its commands inside the dialog's wait.
    QEventLoop loop;
    bool appeared = false;
    bool done = false;
    std::exception_ptr failed;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    std::function<void()> look;
    // News of the engine's windows comes on the engine's thread: it only asks
    // the loop to look again. No news comes once the watch is detached, which
    // is before the loop goes.
    const rtl::Reference<DialogWatch> watch = makeCallback<DialogWatch>([&loop, &look](std::uint64_t) {
        QMetaObject::invokeMethod(
            &loop,
            [&look] {
                if (look)
                    look();
            },
            Qt::QueuedConnection);
    });
    look = [&] {
        if (done)
            return;
        try {
            const bool shown = guarded([&] { return watch->anyShown(); });
            appeared = appeared || shown;
            if (appeared && !shown)
                finish();
        } catch (...) {
            failed = std::current_exception();
            finish();
        }
    };
    Reference<awt::XExtendedToolkit> toolkit;
    guarded([&] {
        toolkit.set(awt::Toolkit::create(session->context()), UNO_QUERY_THROW);
        deprecated::addTopWindowListener(toolkit, Reference<awt::XTopWindowListener>(watch.get()));
    });
    const auto unwatch = qScopeGuard([&] {
        look = nullptr;
        watch->detach();
        try {
            deprecated::removeTopWindowListener(toolkit, Reference<awt::XTopWindowListener>(watch.get()));
        } catch (const uno::Exception &) {
            // The engine has ended, and its listeners with it.
        }
    });
    Open();
    // The engine does not report every hide as a close: looked at again now
    // and then, and given a few seconds to show the dialog at all.
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, &loop, [&] { look(); });
    again.start(100);
    QTimer appears;
    appears.setSingleShot(true);
    QObject::connect(&appears, &QTimer::timeout, &loop, [&] {
        if (!appeared)
            finish();
    });
    appears.start(5000);
    look();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (failed)
        std::rethrow_exception(failed);
    return appeared ? -1 : 0;
}

} // namespace engine
