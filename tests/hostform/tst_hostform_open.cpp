// The host form on the real engine: docking, a fresh engine per open, button
// states, the close question, the checks before an open, bad files.
#include "Application.h"
#include "ModalAnswerer.h"
#include "TestForm.h"
#include "engine/model/WordRange.h"
#include "XKeys.h"
#include "XEventLog.h"
#include "engine/process/LockFile.h"
#include "engine/model/WordApplication.h"
#include "platform/WindowDocking.h"

#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <csignal>

using namespace testsupport;

namespace {
// An engine the form is done with ends in the background within this (its
// bound and a margin for a loaded machine).
constexpr int EndBoundMs = 15000;
// The tests compare these texts whole with the dialog's own, so the full-width punctuation and the
// trailing wide blanks are part of what is checked.
const QString MsgNotSaved = QStringLiteral("現在の文書は変更されています．変更を破棄してよろしいですか．　　");
const QString MsgSamePath = QStringLiteral("現在と同名の文書です．置換えてよろしいですか．　　");
const QString MsgInUse = QStringLiteral("この文書は他の方が使用中です．使用できません．　　");
const QString MsgNotFound = QStringLiteral("指定した文書が見つかりません．文書名を確認して下さい．　　");

// Whole content as bytes: closeAsksOnlyAboutRealChanges reads the document before and after a
// discarded change and compares the two.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Types into the docked engine window with real key events.
void typeIntoEngine(TestForm &f, const QString &text)
{
    // The docked engine fills PanelLeft, so the panel's centre on the screen is a point inside the
    // engine's window. The click gives it the keyboard before the first key is sent.
    QVERIFY(clickInto(f.wdfWordHandle(), f.PanelLeft->mapToGlobal(f.PanelLeft->rect().center())));
    typeText(text);
    // The engine is a process of its own and takes the keys in its own time, so its document is
    // polled. The search is for a substring: text that the document held already would end the
    // wait at once, so pass text that is new to it.
    QVERIFY(waitUntil([&] { return f.wdfWordDoc()->document().Content().Text().contains(text); }, 5000));
}

// The file types an open dialog offers, as the user reads them.
QStringList offeredTypes(QFileDialog *dlg)
{
    QStringList out;
    // fileTypeCombo is the object name inside Qt's own file dialog, as are listView and
    // fileNameEdit further down. A native dialog of the desktop has no such child, and the result
    // would be an empty list.
    if (auto *types = dlg->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
            out << types->itemText(i);
    return out;
}

// The files the dialog lists for the user to pick, sorted.
QStringList listedFiles(QFileDialog *dlg)
{
    QStringList out;
    auto *view = dlg->findChild<QListView *>(QStringLiteral("listView"));
    if (!view || !view->model())
        return out;
    // The view's root is the folder on display. Rows have to be counted below it, since the
    // model's top level is the file system and not this folder.
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r) {
        const QModelIndex i = view->model()->index(r, 0, root);
        // A greyed entry is visible but cannot be picked, so it does not count as offered.
        if (view->model()->flags(i) & Qt::ItemIsEnabled)
            out << i.data().toString();
    }
    // Sorting makes the result independent of the view's order. QString sorts by character code,
    // so capitals come before small letters; the names used here differ in a small first letter,
    // which decides their order.
    out.sort();
    return out;
}

// The order is print, overwrite, save, zoom down, zoom up, whole page, page width, open. Open
// comes last because it needs no document: mid(0, 7) then gives the seven buttons that do. A new
// button belongs before it, and the expected lists in the tests change with it.
QList<bool> documentButtons(TestForm &f)
{
    return {f.btnPrint->isEnabled(), f.btnOverWrite->isEnabled(), f.btnFileSave->isEnabled(),
            f.btnZoomDown->isEnabled(), f.btnZoomUp->isEnabled(), f.btnZoomPageWhole->isEnabled(),
            f.btnZoomPageWidth->isEnabled(), f.btnFileOpen->isEnabled()};
}
} // namespace

// Tests against real engine processes. Forms are local to a test, but three things are shared: the
// folder m_dir, the reported engine version, and the machine's list of engine processes, which the
// tests read through enginePids(). A test takes the first or sole entry of that list for its own
// form's engine, so it has to start with none running; cleanup() sees to that.
class HostFormOpen : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A copy of a fixture under a name with a space, Japanese, '#' and '%'.
    QString copyOf(const QString &fixture, const QString &name = QStringLiteral("書類 #1 100%.doc"))
    {
        // The first argument chooses the content, the second the name in m_dir. The name may hold
        // subfolders, which must exist by then, as in
        // relativePathsAreTakenFromTheWorkingDirectory.
        return copyFixture(fixture, m_dir.filePath(name));
    }

private slots:
    // As the programs run: in Japanese, with the toolkit's own texts too.
    void initTestCase() { wordhost::TApplication::LoadJapaneseTexts(qApp); }

    // Qt Test runs this after each test and each data row, failed ones included.
    void cleanup()
    {
        // The version is a static setting of the process. Without this reset, the 11.0 of one test
        // would also hold for the forms of the tests after it.
        engine::TWordApplication::setReportedVersion(QStringLiteral("16.0"));
        // Engines end in the background after their form has closed. One still alive here would be
        // counted, or taken for the form's own, by the next test.
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 10000));
    }

    // One form goes through a first open, two more opens, the template cases and a close. The
    // inner block ends the form's life, so the last wait sees an engine that ends with no form
    // left to look after.
    void docksTheEngineAndStartsAFreshOnePerOpen()
    {
        const QString doc = copyOf(QStringLiteral("plain.doc"));
        XEventLog log;
        // Declared outside the block because it is needed once the form is gone.
        pid_t closingPid = 0;
        {
            TestForm f;
            // The path is set before the form is shown: showing it opens the document, with no
            // call to wdfWordFileOpen.
            f.setWdfFileFullPath(doc);
            QVERIFY(f.showAndWait());
            QVERIFY(f.FwdfFileOpened);
            // The title is the file name without folder and extension; the '#', the blank and the
            // '%' come through unchanged.
            QCOMPARE(f.windowTitle(), QStringLiteral("書類 #1 100%"));
            QCOMPARE(f.wdfFileFullPath(), doc);
            QCOMPARE(f.wdfWordVersionNo(), 16);
            QVERIFY(platform::isDescendant(f.wdfWordHandle(), f.PanelLeft->winId()));
            // The geometry is relative to the parent window, so (0, 0) with the panel's size means
            // that the engine covers the panel exactly.
            QCOMPARE(platform::windowGeometry(f.wdfWordHandle()), QRect(QPoint(0, 0), f.PanelLeft->size()));
            QCOMPARE(documentButtons(f), (QList<bool>{true, true, true, true, true, true, true, true}));
            QCOMPARE(enginePids().size(), 1);

            // The engine window follows the panel's size.
            f.resize(900, 600);
            // The resize goes through the X server to another process, which is why the new size
            // is waited for and not compared at once.
            QVERIFY(waitUntil([&] { return platform::windowGeometry(f.wdfWordHandle()).size() == f.PanelLeft->size(); }, 3000));

            // Every open quits the engine in use and starts a new one.
            for (int i = 0; i < 2; ++i) {
                // Read before the open, since afterwards the list may for a while hold the old
                // engine and the new one together.
                const pid_t before = enginePids().value(0);
                // A successful open returns the path it was given, a refused one an empty string.
                // The turns open other0.doc and other1.doc, so no question about an equal path
                // comes up.
                QCOMPARE(f.wdfWordFileOpen(copyOf(QStringLiteral("plain.doc"), QStringLiteral("other%1.doc").arg(i)), false),
                         m_dir.filePath(QStringLiteral("other%1.doc").arg(i)));
                // The engine in use is handed off and ends in the background.
                QVERIFY(waitUntil([&] { return !processAlive(before) && enginePids().size() == 1; }, EndBoundMs));
                QVERIFY(platform::isDescendant(f.wdfWordHandle(), f.PanelLeft->winId()));
            }

            // A template gives a new untitled document: nothing to overwrite.
            QVERIFY(!f.wdfWordFileOpen(copyOf(QStringLiteral("plain.doc"), QStringLiteral("ひな形.DOT")), false).isEmpty());
            // The capitals in .DOT make no difference: the extension is enough for the document to
            // count as a template.
            QVERIFY(!f.btnOverWrite->isEnabled());
            QVERIFY(f.btnPrint->isEnabled() && f.btnFileSave->isEnabled());
            // A bare name without a folder is accepted here and is not refused as missing.
            QVERIFY(!f.wdfWordFileOpen(QStringLiteral("normal.dot"), false).isEmpty());
            QVERIFY(!f.btnOverWrite->isEnabled());
            // With true as the second argument an ordinary .doc is opened as a template is: the
            // same file opened at the start of this test could be overwritten, now it cannot.
            QVERIFY(!f.wdfWordFileOpen(copyOf(QStringLiteral("plain.doc")), true).isEmpty());
            QVERIFY(!f.btnOverWrite->isEnabled());

            // Watching has to begin before the close, and the window ids below are read before it
            // too, because the form may no longer know them afterwards.
            log.watch(platform::rootWindow());
            log.watch(f.PanelLeft->winId());
            const auto xid = f.wdfWordHandle();
            const auto panel = f.PanelLeft->winId();
            closingPid = enginePids().value(0);
            QVERIFY(f.close());
            QVERIFY(!f.isVisible());
            const auto events = log.drain();
            // Given back to the desktop before our panel's window is destroyed.
            int givenBack = -1, panelGone = int(events.size());
            // panelGone starts one past the last event. If the close hides the form and the
            // panel's window lives on, there is no destroy event and the order below still holds:
            // with 5 events and the engine given back at index 2, 2 < 5.
            for (int i = 0; i < events.size(); ++i) {
                // The first return to the root window counts; later ones do not move the index.
                if (events[i].kind == XEventLog::Entry::Reparent && events[i].window == xid && events[i].parent == platform::rootWindow() && givenBack < 0)
                    givenBack = i;
                if (events[i].kind == XEventLog::Entry::Destroy && events[i].window == panel)
                    panelGone = std::min(panelGone, i);
            }
            QVERIFY(givenBack >= 0);
            QVERIFY(givenBack < panelGone);
        }
        // The engine ends in the background, within its bound.
        QVERIFY(waitUntil([&] { return !processAlive(closingPid) && enginePids().isEmpty() && engineProfileCount() == 0; },
                          EndBoundMs));
    }

    // The same order as on a close, but with the destructor alone doing the work. Here the
    // destruction of a window has to be seen as well, so its index starts at -1 and is checked by
    // itself.
    void destroyingTheFormGivesTheEngineBackFirst()
    {
        XEventLog log;
        auto *f = new TestForm;
        f->setWdfFileFullPath(copyOf(QStringLiteral("plain.doc")));
        QVERIFY(f->showAndWait());
        QVERIFY(f->FwdfFileOpened);
        // These ids and the pid are all that is left to compare with once the form is deleted.
        const auto xid = f->wdfWordHandle();
        const auto panel = f->PanelLeft->winId();
        const auto formWindow = f->winId();
        const pid_t engine = enginePids().value(0);
        log.watch(platform::rootWindow());
        log.watch(panel);
        // X reports a window's destruction to those who watch the window itself or its parent, so
        // the parent of the panel is watched too.
        log.watch(platform::parentWindow(panel));
        delete f; // no close first
        const auto events = log.drain();
        int givenBack = -1, ourWindowGone = -1;
        for (int i = 0; i < events.size(); ++i) {
            const auto &e = events[i];
            if (e.kind == XEventLog::Entry::Reparent && e.window == xid && e.parent == platform::rootWindow() && givenBack < 0)
                givenBack = i;
            // Whichever of the two windows goes first sets the mark, as the engine must be out
            // before either of them.
            if (e.kind == XEventLog::Entry::Destroy && (e.window == panel || e.window == formWindow) && ourWindowGone < 0)
                ourWindowGone = i;
        }
        // Both seen, in this order: a check that fails when either is missing.
        QVERIFY2(givenBack >= 0, "the engine's window was never given back");
        QVERIFY2(ourWindowGone >= 0, "the destruction of our window was not seen");
        QVERIFY(givenBack < ourWindowGone);
        QVERIFY(waitUntil([&] { return !processAlive(engine) && enginePids().isEmpty() && engineProfileCount() == 0; },
                          EndBoundMs));
    }

    // The engine is started and docked even without a path, so that Open and New can work at once.
    void shownWithoutADocumentOnlyOffersOpen()
    {
        TestForm f;
        QVERIFY(f.showAndWait());
        QVERIFY(!f.FwdfFileOpened);
        QVERIFY(platform::isDescendant(f.wdfWordHandle(), f.PanelLeft->winId()));
        QCOMPARE(documentButtons(f), (QList<bool>{false, false, false, false, false, false, false, true}));
        QVERIFY(f.btnNewDoc->isEnabled() && f.btnClose->isEnabled());
        QCOMPARE(f.windowTitle(), QStringLiteral("qvWordFormEx"));
        // The answerer is there for a question that should not come: it would be answered and
        // counted, where otherwise the close would wait for a user.
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        QVERIFY(f.close());
        QCOMPARE(answer.seen.size(), 0);
        QVERIFY(waitUntil([] { return enginePids().isEmpty() && engineProfileCount() == 0; }, EndBoundMs));
    }

    // Three closes: unchanged, changed and cancelled, changed and discarded. The second must leave
    // the form as it was, or the third would have nothing to ask about.
    void closeAsksOnlyAboutRealChanges()
    {
        const QString doc = copyOf(QStringLiteral("plain.doc"));
        const QByteArray original = readAll(doc);
        {
            // Unchanged: no question at all.
            TestForm f;
            f.setWdfFileFullPath(doc);
            QVERIFY(f.showAndWait());
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QVERIFY(f.close());
            QCOMPARE(answer.seen.size(), 0);
        }
        TestForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        typeIntoEngine(f, QStringLiteral("changed"));
        // Typing has cleared the engine's saved mark, which is what makes the close ask.
        QVERIFY(!f.wdfWordDoc()->Saved());
        const pid_t engine = enginePids().value(0);
        {
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("キャンセル"); });
            // close() returns false when the form refuses it.
            QVERIFY(!f.close());
            QCOMPARE(answer.seen.size(), 1);
            QCOMPARE(answer.seen[0].text, MsgNotSaved);
            QCOMPARE(answer.seen[0].title, QStringLiteral("確認"));
            QCOMPARE(answer.seen[0].icon, QMessageBox::NoIcon);
            QCOMPARE(answer.seen[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
        }
        // Cancel keeps everything.
        QVERIFY(f.isVisible());
        QVERIFY(f.FwdfFileOpened);
        QVERIFY(processAlive(engine));
        QVERIFY(platform::isDescendant(f.wdfWordHandle(), f.PanelLeft->winId()));
        QVERIFY(!f.wdfWordDoc()->Saved());
        {
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QVERIFY(f.close());
            QCOMPARE(answer.seen.size(), 1);
        }
        QVERIFY(waitUntil([&] { return !processAlive(engine); }, 5000));
        // OK means discard: the typed text must not have reached the file.
        QCOMPARE(readAll(doc), original);
        // A close forgets the path although the form object lives on. Whoever shows it again with
        // a document has to set the path again, as twentyOpenCloseCyclesLeaveNothing does.
        QVERIFY(f.wdfFileFullPath().isEmpty());
        QVERIFY(!f.FwdfFileOpened);
    }

    // The steps build on each other: doc stays open in the first engine through all the refusals,
    // and afterOpen goes from 0 to 1 to 2 with the opens that succeed. A step put in between has
    // to keep both in mind.
    void checksBeforeAnOpen()
    {
        const QString doc = copyOf(QStringLiteral("plain.doc"));
        TestForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        const pid_t engine = enginePids().value(0);
        // The event after an open runs for an open that succeeded, never for
        // a refused one.
        int afterOpen = 0;
        // A wrong sender adds 100, so it cannot pass for a correct count of 1 or 2.
        f.setOnAfterWordFileOpen([&](QObject *sender) { afterOpen += sender == &f ? 1 : 100; });

        struct Case {
            QString path;
            QString answer;
            QString text;
            QString title;
            bool opens;
        };
        // Made before the cases run and used after them, for the lock held by another program.
        const QString other = copyOf(QStringLiteral("plain.doc"), QStringLiteral("other.doc"));
        const QList<Case> cases{
            {m_dir.filePath(QStringLiteral("missing.doc")), QStringLiteral("OK"), MsgNotFound, QStringLiteral("情報"), false},
            {doc, QStringLiteral("キャンセル"), MsgSamePath, QStringLiteral("確認"), false},
            // The same file under another letter case is another file here.
            {m_dir.filePath(QStringLiteral("書類 #1 100%.DOC")), QStringLiteral("OK"), MsgNotFound, QStringLiteral("情報"), false},
        };
        for (const Case &c : cases) {
            // A fresh answerer for each case, so its list of seen dialogs starts empty and must
            // end with exactly one.
            ModalAnswerer answer([&](int, const SeenDialog &) { return c.answer; });
            // A refusal returns an empty string: with opens false, isEmpty() has to be true.
            QCOMPARE(f.wdfWordFileOpen(c.path, false).isEmpty(), !c.opens);
            QCOMPARE(answer.seen.size(), 1);
            QCOMPARE(answer.seen[0].text, c.text);
            QCOMPARE(answer.seen[0].title, c.title);
            QCOMPARE(enginePids().value(0), engine); // nothing was restarted
        }

        // In use: another program holds a lock on the file.
        QProcess holder;
        // The flock tool takes the lock on the file and holds it while its command, a sleep of 60
        // seconds, runs. The steps that need the lock have to be done in that time.
        holder.start(QStringLiteral("flock"), {other, QStringLiteral("sleep"), QStringLiteral("60")});
        QVERIFY(holder.waitForStarted());
        // A started process does not yet have the lock. With -n the tool gives up at once with a
        // non-zero code when the file is locked, so a failing try shows that the holder has it.
        QVERIFY(waitUntil([&] { return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), other, QStringLiteral("true")}) != 0; }, 3000));
        {
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QVERIFY(f.wdfWordFileOpen(other, false).isEmpty());
            QCOMPARE(answer.seen.size(), 1);
            QCOMPARE(answer.seen[0].text, MsgInUse);
            QCOMPARE(answer.seen[0].title, QStringLiteral("情報"));
            QCOMPARE(answer.seen[0].buttons, QStringList{QStringLiteral("OK")});
        }
        QCOMPARE(afterOpen, 0);
        // A read-only file opens without the trial, even while it is held.
        QFile::setPermissions(other, QFile::ReadOwner);
        // No answerer is set here, as no notice is expected.
        QCOMPARE(f.wdfWordFileOpen(other, false), other);
        QCOMPARE(afterOpen, 1);
        holder.kill();
        holder.waitForFinished();
        QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);

        // In use: another engine has it open and holds its lock file.
        const QString third = copyOf(QStringLiteral("plain.doc"), QStringLiteral("third.doc"));
        {
            // An engine with no form, driven directly, stands for another user's.
            engine::TWordApplication elsewhere;
            elsewhere.Connect();
            elsewhere.Documents().Open(third);
            // Makes sure that the refusal below comes from a lock file whose owner is alive.
            QVERIFY(engine::LockFile::heldByLiveOwner(third));
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QVERIFY(f.wdfWordFileOpen(third, false).isEmpty());
            QCOMPARE(answer.seen.size(), 1);
            QCOMPARE(answer.seen[0].text, MsgInUse);
            QCOMPARE(afterOpen, 1);
            // Killed, its lock file stays behind: stale, it must not block an open.
            ::kill(elsewhere.ProcessId(), SIGKILL);
            // The file may still be there; what changes is that its owner is no longer a live
            // process.
            QVERIFY(waitUntil([&] { return !engine::LockFile::heldByLiveOwner(third); }, 5000));
            elsewhere.Quit();
        }
        QCOMPARE(f.wdfWordFileOpen(third, false), third);
        QCOMPARE(afterOpen, 2);

        // Same path, answered OK: reopened in a fresh engine.
        const pid_t before = enginePids().value(0);
        {
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QCOMPARE(f.wdfWordFileOpen(third, false), third);
            QCOMPARE(answer.seen.size(), 1);
        }
        // The size alone would not do, as it is also 1 before the new engine starts; the old pid
        // has to be gone too.
        QVERIFY(waitUntil([&] { return enginePids().size() == 1 && !enginePids().contains(before); }, EndBoundMs));

        // Not yet visible, or an empty path: nothing happens.
        TestForm hidden;
        QVERIFY(hidden.wdfWordFileOpen(doc, false).isEmpty());
        QVERIFY(f.wdfWordFileOpen(QString(), false).isEmpty());
        QVERIFY(f.close());
    }

    // The row's value is both the fixture to copy and the file's name, so the error text can be
    // searched for it.
    void badFilesEndInTheStandardErrorAndTheFormStaysUsable_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("damaged") << "damaged.doc";
        QTest::newRow("password") << "password.doc";
    }
    void badFilesEndInTheStandardErrorAndTheFormStaysUsable()
    {
        QFETCH(QString, fixture);
        // The standard error box has the application's name as its title, so it is set to a known
        // value here.
        QCoreApplication::setApplicationName(QStringLiteral("HostFormTest"));
        TestForm f;
        f.setWdfFileFullPath(copyOf(fixture, fixture));
        {
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QVERIFY(f.showAndWait());
            QVERIFY(waitUntil([&] { return !answer.seen.isEmpty(); }, 30000));
            QCOMPARE(answer.seen[0].title, QStringLiteral("HostFormTest"));
            QCOMPARE(answer.seen[0].icon, QMessageBox::Critical);
            QVERIFY(answer.seen[0].text.contains(fixture));
        }
        QVERIFY(!f.FwdfFileOpened);
        QVERIFY(!f.btnPrint->isEnabled());
        QVERIFY(f.btnFileOpen->isEnabled());
        // A failed open must not leave the form with its painting switched off.
        QVERIFY(f.updatesEnabled());
        const QString good = copyOf(QStringLiteral("plain.doc"));
        // An open that works straight afterwards shows that nothing of the failed one stands in
        // the way.
        QCOMPARE(f.wdfWordFileOpen(good, false), good);
        QVERIFY(f.FwdfFileOpened);
        QVERIFY(f.close());
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    // The document is marked as changed and its engine killed at once. No question is required or
    // counted here; what matters is that close() succeeds.
    void aDeadEngineNeverKeepsTheFormOpen()
    {
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("plain.doc")));
        QVERIFY(f.showAndWait());
        // Sets the unsaved state without typing; with a live engine the close would ask because of
        // it.
        f.wdfWordDoc()->setSaved(false);
        ::kill(enginePids().value(0), SIGKILL);
        ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        QVERIFY(f.close());
        // A process ended by SIGKILL cannot tidy up, so its profile has to be removed from the
        // form's side.
        QVERIFY(waitUntil([] { return engineProfileCount() == 0; }, EndBoundMs));
    }

    void aCloseAskedForDuringAnOpenWaitsForTheOpen()
    {
        // The close button pressed while the document is still opening: the
        // open finishes, then the form closes as asked.
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("plain.doc")));
        QSignalSpy closed(&f, &wordhost::TqvWordFormEx::closed);
        // Calling close() from the handler puts the request inside the open every time, with no
        // timing to get right.
        f.setOnBeforeWordFileOpen([&](QObject *) { f.close(); });
        QVERIFY(f.showAndWait());
        QVERIFY(closed.wait(30000));
        QVERIFY(!f.isVisible());
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 10000));
    }

    void aDeadEngineIsReplacedByTheNextOpen()
    {
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("plain.doc")));
        QVERIFY(f.showAndWait());
        const pid_t dead = enginePids().value(0);
        // Connected before the kill, so the signal cannot be missed.
        QSignalSpy ended(&f, &wordhost::TqvWordFormEx::engineEnded);
        // The user declines to have the document brought back.
        ModalAnswerer decline([](int, const SeenDialog &) { return QStringLiteral("キャンセル"); });
        ::kill(dead, SIGKILL);
        // Noticed at once, not at the next call: the document's commands go off.
        QVERIFY(ended.wait(3000));
        QVERIFY(!f.FwdfFileOpened);
        // Open is left out, because its state between the loss and the replacement is not laid
        // down here.
        QCOMPARE(documentButtons(f).mid(0, 7), (QList<bool>{false, false, false, false, false, false, false}));
        QVERIFY(waitUntil([&] { return !processAlive(dead); }, 3000));
        // One question; then a fresh, empty engine in the panel, and Open on.
        QVERIFY(waitUntil([&] { return decline.seen.size() == 1; }, 10000));
        // The eighth value, Open, turns on when the replacement engine is ready. Starting one
        // takes time, hence the long bound.
        QVERIFY(waitUntil(
            [&] { return documentButtons(f) == QList<bool>{false, false, false, false, false, false, false, true}; },
            60000));
        // Counted again after the replacement, to catch a second question asked in the meantime.
        QCOMPARE(decline.seen.size(), 1);
        const QString next = copyOf(QStringLiteral("plain.doc"), QStringLiteral("after-crash.doc"));
        QCOMPARE(f.wdfWordFileOpen(next, false), next);
        QVERIFY(f.FwdfFileOpened);
        QVERIFY(platform::isDescendant(f.wdfWordHandle(), f.PanelLeft->winId()));
        QVERIFY(f.close());
    }

    // A deriving form's last steps are its destructor (FormDestroy is not
    // virtual, so no override could run from the base destructor): they run
    // while its document is still open in a live engine, and the engine ends
    // with the form after them.
    void aDerivingFormsLastStepsSeeItsDocument()
    {
        struct Deriving : TestForm {
            // Points to a string outside the form, since the form is gone when the test reads it.
            QString *seen = nullptr;
            // In C++ this body runs before the destructors of the base classes, so the base has
            // not yet let go of the engine.
            ~Deriving() override
            {
                *seen = wdfWordApp() && wdfWordApp()->IsAlive() && FwdfFileOpened ? wdfWordDoc()->Name() : QString();
            }
        };
        // Stays empty if the application is missing, the engine dead or no document open, and then
        // the comparison with the file name fails.
        QString seen;
        auto *f = new Deriving;
        f->seen = &seen;
        f->setWdfFileFullPath(copyOf(QStringLiteral("plain.doc"), QStringLiteral("last-steps.doc")));
        QVERIFY(f->showAndWait());
        const pid_t engine = f->wdfWordApp()->ProcessId();
        delete f;
        QCOMPARE(seen, QStringLiteral("last-steps.doc"));
        QVERIFY(waitUntil([&] { return !processAlive(engine) && enginePids().isEmpty(); }, 10000));
    }

    void olderVersionsOfferOnlyDocFilesAndCancelKeepsThePath()
    {
        // Set before the form is shown, as its engine starts then; "11.0" gives version 11.
        engine::TWordApplication::setReportedVersion(QStringLiteral("11.0"));
        const QString doc = copyOf(QStringLiteral("plain.doc"));
        TestForm f;
        f.setWdfFileFullPath(doc);
        QVERIFY(f.showAndWait());
        QCOMPARE(f.wdfWordVersionNo(), 11);
        QStringList filters;
        // btnFileOpenClick does not return while the dialog is open. The timer is set first and
        // fires in the dialog's own event loop.
        QTimer::singleShot(500, [&] {
            if (auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                filters = offeredTypes(dlg);
                dlg->reject();
            }
        });
        f.btnFileOpenClick(f.btnFileOpen);
        // With version 16 the dialog offers four types, with 11 this one.
        QCOMPARE(filters, QStringList{QStringLiteral("ワード文書 (*.doc)")});
        // Cancelling keeps the path; choosing a file that is then refused clears it, as
        // openButtonOpensTheChosenFileAndForgetsARefusedOne shows.
        QCOMPARE(f.wdfFileFullPath(), doc);
        QVERIFY(f.close());
    }

    // Each file type lists what its label says, picked as a user picks it.
    void theOpenDialogsFileTypesListWhatTheirLabelsSay()
    {
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("plain.doc")));
        QVERIFY(f.showAndWait());
        // Empty files are enough, as they are listed and not opened.
        QTemporaryDir folder;
        for (const char *name : {"a.doc", "b.docx", "c.txt", "d.DOC"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QMap<QString, QStringList> listed;
        // A failed QVERIFY inside the lambda would leave just the lambda, so the trouble is noted
        // here and checked after the dialog has ended.
        QString trouble;
        QTimer::singleShot(300, [&] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *types = dlg ? dlg->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")) : nullptr;
            if (!types) {
                trouble = QStringLiteral("no open dialog with its file types");
                return;
            }
            dlg->setDirectory(folder.path());
            for (int i = 0; i < types->count(); ++i) {
                // The first type is already chosen when the dialog opens; a Down key moves on to
                // each of the others.
                if (i > 0)
                    QTest::keyClick(types, Qt::Key_Down);
                QStringList now, before;
                // The folder is read in the background: listed once it holds still.
                waitUntil([&] {
                    // before takes the last reading and now a new one. Readings of nothing, a.doc,
                    // a.doc with b.docx, and the same again end the wait at the fourth, the first
                    // that is not empty and equals the one before.
                    before = std::exchange(now, listedFiles(dlg));
                    return !now.isEmpty() && now == before;
                }, 5000);
                listed[types->currentText()] = now;
            }
            dlg->reject();
        });
        f.btnFileOpenClick(f.btnFileOpen);
        QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
        // An upper-case name is a Word document too.
        const QStringList docs{QStringLiteral("a.doc"), QStringLiteral("d.DOC")};
        // A label that was not offered gives an empty list from value() and so fails the
        // comparison.
        QCOMPARE(listed.value(QStringLiteral("ワード文書 (*.doc;*.docx)")),
            (QStringList{QStringLiteral("a.doc"), QStringLiteral("b.docx"), QStringLiteral("d.DOC")}));
        QCOMPARE(listed.value(QStringLiteral("ワード文書 (*.doc)")), docs);
        QCOMPARE(listed.value(QStringLiteral("ワード文書 (*.docx)")), QStringList{QStringLiteral("b.docx")});
        QCOMPARE(listed.value(QStringLiteral("すべてのファイル (*)")),
            (QStringList{QStringLiteral("a.doc"), QStringLiteral("b.docx"), QStringLiteral("c.txt"), QStringLiteral("d.DOC")}));
        QVERIFY(f.close());
    }

    // Two rounds through the Open button: a file locked by another program, which is refused, then
    // a free one, which replaces the document and its engine.
    void openButtonOpensTheChosenFileAndForgetsARefusedOne()
    {
        const QString first = copyOf(QStringLiteral("plain.doc"));
        const QString held = copyOf(QStringLiteral("plain.doc"), QStringLiteral("held.doc"));
        const QString next = m_dir.filePath(QStringLiteral("next.docx"));
        {
            // A real .docx is needed, so an engine makes it from the .doc fixture. It quits before
            // the form is shown, because the first pid in the list is taken for the form's engine
            // below.
            engine::TWordApplication e;
            e.Connect();
            e.Documents().Open(copyOf(QStringLiteral("plain.doc"), QStringLiteral("tmp.doc"))).SaveCopyAs(next);
            e.Quit();
        }
        TestForm f;
        f.setWdfFileFullPath(first);
        QVERIFY(f.showAndWait());
        const pid_t engine = enginePids().value(0);
        QProcess holder;
        holder.start(QStringLiteral("flock"), {held, QStringLiteral("sleep"), QStringLiteral("60")});
        QVERIFY(waitUntil([&] { return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), held, QStringLiteral("true")}) != 0; }, 3000));

        // The file dialog chooses, then the notice about the held file is answered.
        auto choose = [](const QString &path, QStringList *filters, QStringList *notices) {
            // A repeating timer serves both dialogs in turn, as the click handler returns after
            // the last of them. The caller owns it, and deleting it stops the answers. The two
            // lists are written through their pointers and must outlive it.
            auto *timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, timer, [=] {
                QWidget *modal = QApplication::activeModalWidget();
                if (auto *dlg = qobject_cast<QFileDialog *>(modal)) {
                    *filters = offeredTypes(dlg);
                    // As a user does: the full name typed into the name field, then Enter.
                    if (auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                        // A full path in the name field works whatever folder the dialog shows.
                        name->setText(path);
                        QTest::keyClick(name, Qt::Key_Return);
                    }
                } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    *notices << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            timer->start(100);
            return timer;
        };
        QStringList filters, notices;
        QTimer *t = choose(held, &filters, &notices);
        f.btnFileOpenClick(f.btnFileOpen);
        QCOMPARE(filters, (QStringList{QStringLiteral("ワード文書 (*.doc;*.docx)"), QStringLiteral("ワード文書 (*.doc)"),
                              QStringLiteral("ワード文書 (*.docx)"), QStringLiteral("すべてのファイル (*)")}));
        QCOMPARE(notices, QStringList{MsgInUse});
        QVERIFY(f.wdfFileFullPath().isEmpty()); // refused: forgotten, while the old document stays
        QVERIFY(f.FwdfFileOpened);
        // The refusal comes before any engine is replaced, so the pid is unchanged.
        QCOMPARE(enginePids().value(0), engine);
        // Has to go before the next choose(): two timers would both answer, and this one would
        // type the locked file's path again.
        delete t;

        // Notices are appended, so the first round's would still be there.
        notices.clear();
        t = choose(next, &filters, &notices);
        f.btnFileOpenClick(f.btnFileOpen);
        delete t;
        QCOMPARE(f.wdfFileFullPath(), next);
        QVERIFY(notices.isEmpty());
        // A fresh engine holds it; the old one ends in the background.
        QVERIFY(waitUntil([&] { return enginePids().size() == 1 && !enginePids().contains(engine); }, EndBoundMs));
        holder.kill();
        holder.waitForFinished();
        QVERIFY(f.close());
    }

    void relativePathsAreTakenFromTheWorkingDirectory()
    {
        const QString base = m_dir.filePath(QStringLiteral("相対"));
        for (const QString &sub : {QStringLiteral("/work/docs"), QStringLiteral("/x")})
            QVERIFY(QDir().mkpath(base + sub));
        // Two files named a.doc in different folders, so the full name of the opened document
        // tells which one was taken.
        copyOf(QStringLiteral("plain.doc"), QStringLiteral("相対/work/docs/a.doc"));
        copyOf(QStringLiteral("plain.doc"), QStringLiteral("相対/x/a.doc"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(base + QStringLiteral("/work")));
        // The working directory belongs to the whole process. The guard puts it back on a failed
        // check as well, where QVERIFY returns early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        TestForm f;
        QVERIFY(f.showAndWait());
        struct Case {
            QString given;
            QString opened; // empty: refused with the notice
            QString notice;
        };
        // With <base>/work as the working directory, docs/a.doc becomes <base>/work/docs/a.doc,
        // and ../x/a.doc becomes <base>/x/a.doc with the ".." resolved. The missing file comes
        // last, so the check after the loop can look for the second case's document.
        const QList<Case> cases{
            {QStringLiteral("docs/a.doc"), base + QStringLiteral("/work/docs/a.doc"), QString()},
            {QStringLiteral("../x/a.doc"), base + QStringLiteral("/x/a.doc"), QString()},
            {QStringLiteral("missing/a.doc"), QString(), MsgNotFound},
        };
        for (const Case &c : cases) {
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            QCOMPARE(f.wdfWordFileOpen(c.given, false), c.opened);
            // An open that succeeds must do so without a dialog, hence 0.
            QCOMPARE(answer.seen.size(), c.notice.isEmpty() ? 0 : 1);
            if (!c.notice.isEmpty())
                QCOMPARE(answer.seen[0].text, c.notice);
            else
                QCOMPARE(f.wdfWordDoc()->FullName(), c.opened);
        }
        // A refused open leaves the document before it.
        QCOMPARE(f.wdfFileFullPath(), base + QStringLiteral("/x/a.doc"));
        QVERIFY(f.close());
    }

    // One form object is used throughout, so anything a cycle left in it would meet the next one.
    void twentyOpenCloseCyclesLeaveNothing()
    {
        const QString doc = copyOf(QStringLiteral("plain.doc"));
        TestForm f;
        for (int i = 0; i < 20; ++i) {
            // Needed in each turn, as the close before has cleared the path.
            f.setWdfFileFullPath(doc);
            QVERIFY(f.showAndWait());
            QVERIFY(f.FwdfFileOpened);
            QVERIFY(f.close());
        }
        // Waited for once, after the last turn: engines of earlier turns may still be ending while
        // later ones run, and the bound counts from the last close.
        QVERIFY(waitUntil([] { return enginePids().isEmpty() && engineProfileCount() == 0; }, EndBoundMs));
    }
};

QTEST_MAIN(HostFormOpen)
#include "tst_hostform_open.moc"
