// The host form's rules that need no engine: toolbar layout, button states,
// version numbers, the OS rule, the engine's lock-file format, where keys go,
// and input given while the form waits.
#include "Application.h"
#include "HookKeys.h"
#include "KeyRouting.h"
#include "OffThread.h"
#include "TestForm.h"
#include "XKeys.h"
#include "engine/process/LockFile.h"
#include "platform/OsInfo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QVBoxLayout>

namespace {
// A deriving form with a design of its own: two buttons shown that the host
// form hides, and a maximized window.
class DesignedForm : public wordhost::TqvWordFormEx {
public:
    // The constructor only records the design. The host form acts on it after this constructor has
    // returned, so a test must let the event loop run before it checks the outcome.
    DesignedForm()
    {
        // Design visibility gives a button a place in the row when the form is laid out; a later
        // setVisible(true) moves no other button.
        btnNewDoc->setDesignVisible(true);
        btnHelp->setDesignVisible(true);
        WindowState = wordhost::TWindowState::wsMaximized;
        // An explicit move on a window sets Qt::WA_Moved, which the test looks for once the form
        // is shown.
        move(40, 30);
    }
    using TqvWordFormEx::ArrangeToolButtons;
    using TqvWordFormEx::FSelfWindowState;
    using TqvWordFormEx::Position;
};

// Which buttons take a click, one character each ('x' on, '-' off): new, open,
// print, overwrite, save, zoom down, zoom up, whole page, page width.
QString enabledSet(const wordhost::ToolbarState &s)
{
    QString out;
    for (bool on : {s.newDoc, s.fileOpen, s.print, s.overWrite, s.fileSave, s.zoomDown, s.zoomUp, s.zoomPageWhole,
                    s.zoomPageWidth})
        out += on ? QLatin1Char('x') : QLatin1Char('-');
    return out;
}
} // namespace

class HostFormLogic : public QObject {
    Q_OBJECT

    static QList<int> lefts(TestForm &f)
    {
        // Left edges in the default order from left to right. New and Help are left out because
        // the host form hides them unless a design shows them.
        QList<int> out;
        for (auto *b : {f.btnPrint, f.btnFileOpen, f.btnOverWrite, f.btnFileSave, f.btnZoomDown, f.btnZoomUp,
                        f.btnZoomPageWhole, f.btnZoomPageWidth, f.btnClose})
            out << b->x();
        return out;
    }

private slots:
    // The theme override is process-wide and a failed check leaves its test at once, so it is
    // dropped here and not at the end of each test.
    void cleanup() { platform::setThemesEnabledOverride(std::nullopt); }

    void toolbarDefaultLayout()
    {
        // Set before the form is built, so that its first layout already follows it.
        platform::setThemesEnabledOverride(false);
        TestForm f;
        // Each button starts 53 pixels after the last, which is its width of 52 and a gap of one:
        // the ninth is at 8 × 53 = 424.
        QCOMPARE(lefts(f), (QList<int>{0, 53, 106, 159, 212, 265, 318, 371, 424}));
        QCOMPARE(f.btnPrint->width(), 52);
        QCOMPARE(f.btnPrint->height(), 50);
        QCOMPARE(f.width(), 726);
        QCOMPARE(f.height(), 494);
        QCOMPARE(f.PanelRight->width(), 198);
        QCOMPARE(f.CoolBar1->height(), 54);
        QCOMPARE(f.wdfFileExt(), QStringLiteral("doc"));
        QVERIFY(f.wdfHeaderFooterPrint());
    }

    void themedButtonsOverlapTheirNeighbour()
    {
        platform::setThemesEnabledOverride(true);
        TestForm f;
        QCOMPARE(lefts(f), (QList<int>{0, 53, 106, 159, 212, 265, 318, 371, 424}));
        // Themed buttons keep the step of 53 but are 55 wide, so the first covers pixels 0 to 54
        // and shares two columns with its neighbour at 53. That overlap is why the stacking order
        // matters below.
        QCOMPARE(f.btnPrint->width(), 55);
        // Enabling raises a button above its neighbours, disabling sends it below.
        f.btnFileOpen->setEnabled(false);
        // The button was disabled directly just before, so this call has a real change to make.
        f.wdfSetBtnEnabled(f.btnFileOpen, true);
        // Qt keeps sibling widgets in stacking order in children(): raise() moves one to the end
        // of the list, lower() to the front.
        QCOMPARE(f.CoolBar1->children().last(), f.btnFileOpen);
        f.wdfSetBtnEnabled(f.btnFileOpen, false);
        QVERIFY(!f.btnFileOpen->isEnabled());
        QCOMPARE(f.CoolBar1->children().first(), f.btnFileOpen);
    }

    // Which buttons take a click, as a function of the form's state. Columns:
    // new, open, print, overwrite, save, zoom down, zoom up, whole page, page width.
    void toolbarFollowsTheFormsState_data()
    {
        using wordhost::ZoomLimit;
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("overwritable");
        QTest::addColumn<ZoomLimit>("zoom");
        // One character per button in the column order above: x takes a click, - does not.
        QTest::addColumn<QString>("enabled");
        QTest::newRow("no engine") << false << false << false << ZoomLimit::None << "---------";
        // The engine's window alone is enough for New and Open; the other buttons need a document.
        QTest::newRow("engine, no document") << true << false << false << ZoomLimit::None << "xx-------";
        // A zoom limit left from a document has no say once it is gone.
        QTest::newRow("engine, no document, limit left") << true << false << true << ZoomLimit::Floor << "xx-------";
        // Without a file of its own the document can't be overwritten, so only the fourth
        // character differs from the next row.
        QTest::newRow("document from a template") << true << true << false << ZoomLimit::None << "xxx-xxxxx";
        QTest::newRow("document with a file of its own") << true << true << true << ZoomLimit::None << "xxxxxxxxx";
        QTest::newRow("zoomed out to the floor") << true << true << true << ZoomLimit::Floor << "xxxxx-xxx";
        // The ceiling stops only zooming in, the seventh character. The dash at the fourth comes
        // from overwritable being false in this row.
        QTest::newRow("zoomed in to the ceiling") << true << true << false << ZoomLimit::Ceiling << "xxx-xx-xx";
    }

    void toolbarFollowsTheFormsState()
    {
        QFETCH(bool, window);
        QFETCH(bool, document);
        QFETCH(bool, overwritable);
        QFETCH(wordhost::ZoomLimit, zoom);
        QFETCH(QString, enabled);
        QCOMPARE(enabledSet(wordhost::toolbarStateFor({window, document, overwritable, zoom})), enabled);
    }

    // The whole screen state as a function of the form's inputs: the toolbar's
    // enabled set (columns as above) and the key and mouse watches. Unless a
    // row says otherwise the form is shown, its engine docked, nothing held.
    void screenStateFollowsTheFormsState_data()
    {
        using wordhost::ZoomLimit;
        using S = wordhost::TFormLifeState;
        QTest::addColumn<S>("life");
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("overwritable");
        QTest::addColumn<ZoomLimit>("zoom");
        // What else holds the form: "engine dialog", "form dialog", "loading",
        // "let go", "held", "hidden", "no engine", or nothing.
        QTest::addColumn<QString>("holds");
        QTest::addColumn<QString>("enabled");
        // The watches: "k" the shortcuts kept from the engine, "d" also kept
        // from the form's own dialogs, "r" a kept key runs the form's command,
        // "m" the mouse watch; "-" for each one off.
        QTest::addColumn<QString>("watches");
        const auto row = [](const char *name, S life, bool doc, bool over, ZoomLimit zoom, const char *holds,
                             const char *enabled, const char *watches) {
            QTest::newRow(name) << life << doc << over << zoom << QString::fromLatin1(holds)
                                << QString::fromLatin1(enabled) << QString::fromLatin1(watches);
        };
        const ZoomLimit none = ZoomLimit::None;
        row("created", S::Created, false, false, none, "", "xx-------", "----");
        row("shown, before the first open", S::Shown, false, false, none, "", "xx-------", "----");
        row("opening, before the load", S::Opening, false, false, none, "", "xx-------", "k-rm");
        row("opening, the load runs", S::Opening, false, false, none, "loading", "xx-------", "----");
        row("opening, the old engine let go", S::Opening, true, true, none, "let go", "xxxxxxxxx", "----");
        row("ready, no document", S::Ready, false, false, none, "", "xx-------", "k-rm");
        row("ready, a file of its own", S::Ready, true, true, none, "", "xxxxxxxxx", "k-rm");
        row("ready, from a template", S::Ready, true, false, none, "", "xxx-xxxxx", "k-rm");
        row("ready, zoomed out to the floor", S::Ready, true, true, ZoomLimit::Floor, "", "xxxxx-xxx", "k-rm");
        row("ready, zoomed in to the ceiling", S::Ready, true, false, ZoomLimit::Ceiling, "", "xxx-xx-xx", "k-rm");
        // A dialog of the form's own keeps its shortcuts watched: its keys are
        // kept from the engine and from the dialog, and run no command while it
        // waits for its answer.
        row("ready, the form's own dialog", S::Ready, true, true, none, "form dialog", "xxxxxxxxx", "kd--");
        row("ready, the engine's dialog", S::Ready, true, true, none, "engine dialog", "---------", "k-r-");
        row("ready, the program holds the keys", S::Ready, true, true, none, "held", "xxxxxxxxx", "----");
        row("ready, hidden", S::Ready, true, true, none, "hidden", "xxxxxxxxx", "----");
        row("ready, no engine", S::Ready, false, false, none, "no engine", "---------", "----");
        row("the engine's end is told", S::EngineLost, false, false, none, "", "xx-------", "----");
        row("closing", S::Closing, false, false, none, "hidden", "xx-------", "----");
    }

    void screenStateFollowsTheFormsState()
    {
        QFETCH(wordhost::TFormLifeState, life);
        QFETCH(bool, document);
        QFETCH(bool, overwritable);
        QFETCH(wordhost::ZoomLimit, zoom);
        QFETCH(QString, holds);
        QFETCH(QString, enabled);
        QFETCH(QString, watches);
        wordhost::ScreenInputs in;
        in.toolbar = {holds != QLatin1String("no engine"), document, overwritable, zoom};
        in.life = life;
        in.shown = holds != QLatin1String("hidden");
        in.engineLetGo = holds == QLatin1String("let go");
        in.loading = holds == QLatin1String("loading");
        in.formDialog = holds == QLatin1String("form dialog");
        in.engineDialog = holds == QLatin1String("engine dialog");
        in.keysHeld = holds == QLatin1String("held");
        const wordhost::ScreenState s = wordhost::screenStateFor(in);
        QCOMPARE(enabledSet(s.toolbar), enabled);
        const auto mark = [](bool on, char c) { return on ? QLatin1Char(c) : QLatin1Char('-'); };
        const QString got = QString() + mark(s.keyWatch, 'k') + mark(s.dialogKeyWatch, 'd') + mark(s.shortcuts, 'r')
                            + mark(s.mouseWatch, 'm');
        QCOMPARE(got, watches);
    }

    void aButtonShownLaterMovesNoOther()
    {
        TestForm f;
        const QList<int> before = lefts(f);
        // Plain setVisible, not the design's visibility: the row was laid out at creation and
        // showing a button must not shift it.
        f.btnHelp->setVisible(true);
        f.btnNewDoc->setVisible(true);
        QCOMPARE(lefts(f), before);
    }

    void aDerivingFormsDesignIsHonouredAtCreation()
    {
        platform::setThemesEnabledOverride(false);
        DesignedForm f;
        // The creation-time steps run once the deriving constructor is done.
        QTRY_COMPARE(f.Position, wordhost::TPosition::poDesigned);
        QCOMPARE(f.FSelfWindowState, wordhost::TWindowState::wsNormal);
        // Eleven buttons at the same step of 53. New comes second and pushes Open from 53 to 106;
        // Help takes 477 and moves Close from 424 to 530.
        const QList<int> expected{0, 53, 106, 159, 212, 265, 318, 371, 424, 477, 530};
        // Stands in for the static lefts(), which takes a TestForm and leaves out the two buttons
        // this design shows.
        auto lefts = [&] {
            QList<int> out;
            for (auto *b : {f.btnPrint, f.btnNewDoc, f.btnFileOpen, f.btnOverWrite, f.btnFileSave, f.btnZoomDown,
                            f.btnZoomUp, f.btnZoomPageWhole, f.btnZoomPageWidth, f.btnHelp, f.btnClose})
                out << b->x();
            return out;
        };
        QCOMPARE(lefts(), expected);
        // Laying out again changes nothing, themed or not.
        f.ArrangeToolButtons();
        QCOMPARE(lefts(), expected);
        // The theme changes on a form already laid out, which is then arranged twice: a width or
        // position that grew with each layout would show up in the checks below.
        platform::setThemesEnabledOverride(true);
        f.ArrangeToolButtons();
        f.ArrangeToolButtons();
        QCOMPARE(lefts(), expected);
        QCOMPARE(f.btnHelp->width(), 55);
        // Shown, it is maximized at its designed place.
        f.show();
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        // The position given in the constructor must still count as chosen by the form after
        // maximizing.
        QVERIFY(f.testAttribute(Qt::WA_Moved));
        f.hide();
    }

    void theToolkitsOwnDialogsSpeakJapanese()
    {
        wordhost::TApplication::LoadJapaneseTexts(qApp);
        TestForm f;
        // show() returns at once where exec() would block, so the test can read the dialog while
        // it is open.
        f.OpenDialog1->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.OpenDialog1));
        QStringList labels;
        for (auto *l : f.OpenDialog1->findChildren<QLabel *>())
            labels << l->text();
        QStringList buttons;
        for (auto *b : f.OpenDialog1->findChildren<QPushButton *>())
            buttons << b->text();
        // Closed before the checks, because a failing one returns from the test immediately.
        f.OpenDialog1->reject();
        // The label is looked for inside the joined text, so a colon or access key after the name
        // does no harm. The button's text below has to match as a whole.
        QVERIFY2(labels.join(QLatin1Char('|')).contains(QStringLiteral("ファイル名")), qPrintable(labels.join(QLatin1Char('|'))));
        QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(QLatin1Char('|'))));
        for (const QString &english : {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Cancel")})
            QVERIFY(!labels.contains(english) && !buttons.contains(english));
    }

    // Whether a key is kept from the engine and what the form does with it are separate answers:
    // Ctrl+W is kept but starts nothing, while Alt+X closes the form and still reaches the engine.
    void keysKeptFromTheEngineAndWhatTheFormDoes_data()
    {
        using wordhost::HookAction;
        // Letters for the keys held down: c for Ctrl, s for Shift, a for Alt.
        QTest::addColumn<QString>("mods");
        // Letter keys are given as their capital, whether or not Shift is held.
        QTest::addColumn<int>("vk");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("action");
        const auto row = [](const char *name, const char *mods, int vk, bool kept, HookAction a) {
            QTest::newRow(name) << QString::fromLatin1(mods) << vk << kept << int(a);
        };
        row("Ctrl+S", "c", 'S', true, HookAction::Save);
        row("Ctrl+P", "c", 'P', true, HookAction::Print);
        row("Ctrl+O", "c", 'O', true, HookAction::Open);
        row("Ctrl+N", "c", 'N', true, HookAction::NewDoc);
        row("Ctrl+W", "c", 'W', true, HookAction::None);
        row("Ctrl+C stays the engine's", "c", 'C', false, HookAction::None);
        row("Alt+F4", "a", wordhost::VK_F4, true, HookAction::Close);
        row("Alt+X is shared", "a", 'X', false, HookAction::Close);
        row("F1", "", wordhost::VK_F1, true, HookAction::Help);
        row("F12", "", wordhost::VK_F12, true, HookAction::None);
        row("F5 alone stays the engine's", "", wordhost::VK_F5, false, HookAction::None);
        row("Ctrl+Shift+F12, Alt up", "cs", wordhost::VK_F12, true, HookAction::None);
        row("Ctrl+Shift+F12, Alt down", "csa", wordhost::VK_F12, true, HookAction::None);
        row("Ctrl+Alt+O", "ca", 'O', true, HookAction::None);
        // Unlike Ctrl+Alt+O above, this one goes to the engine, so adding Alt does not have the
        // same effect on every Ctrl shortcut.
        row("Ctrl+Alt+S", "ca", 'S', false, HookAction::None);
        row("Shift+Alt+F2", "sa", wordhost::VK_F2, true, HookAction::None);
        row("Shift+F6", "s", wordhost::VK_F6, true, HookAction::None);
        // Shift turns the kept Ctrl+S into a key of the engine's, and the form no longer saves on
        // it.
        row("Shift+Ctrl+S", "cs", 'S', false, HookAction::None);
    }
    void keysKeptFromTheEngineAndWhatTheFormDoes()
    {
        QFETCH(QString, mods);
        QFETCH(int, vk);
        QFETCH(bool, kept);
        QFETCH(int, action);
        // Filled by position as key, Ctrl, Shift, Alt; the last three are all bools, so a wrong
        // order would go unnoticed by the compiler.
        const wordhost::KeyCombo k{vk, mods.contains(QLatin1Char('c')), mods.contains(QLatin1Char('s')),
                                   mods.contains(QLatin1Char('a'))};
        QCOMPARE(wordhost::IsSwallowed(k), kept);
        QCOMPARE(int(wordhost::HookActionFor(k)), action);
    }

    void versionNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("16.0") << "16.0" << 16;
        QTest::newRow("14.0") << "14.0" << 14;
        QTest::newRow("11.0") << "11.0" << 11;
        // The number has to stand at the start: digits after another character are not searched
        // for, so this gives 0 and not 12.
        QTest::newRow("no digit") << "x12" << 0;
        QTest::newRow("empty") << "" << 0;
        // Unicode counts these characters as digits too, so a test such as QChar::isDigit would
        // let them through.
        QTest::newRow("full-width digits are no digits") << "１２" << 0;
    }
    void versionNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(TestForm::VersionNumberOf(text), number);
    }

    void lockFileRecords_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("profile");
        // Fields are split at commas and the record ends at the semicolon, which is not part of
        // the profile URL. The first field may be empty; the host is the third.
        QTest::newRow("plain") << QByteArray(",root,box,15.12.2026 05:00,file:///tmp/p;") << true << "box" << "file:///tmp/p";
        // A backslash keeps the comma inside the first field. Split at every comma, the third
        // field would be root instead of box.
        QTest::newRow("escaped comma") << QByteArray("A\\,B,root,box,d,file:///x;") << true << "box" << "file:///x";
        // The host is readable here, yet it comes back empty: a record without its end yields no
        // fields at all.
        QTest::newRow("cut short") << QByteArray(",root,box") << false << "" << "";
        QTest::newRow("empty") << QByteArray() << false << "" << "";
    }
    void lockFileRecords()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(QString, profile);
        const auto info = engine::LockFile::parse(content);
        QCOMPARE(info.valid, valid);
        QCOMPARE(info.host, host);
        QCOMPARE(info.profileUrl, profile);
    }

    // Where the keyboard goes from each place the X focus can rest, for each
    // owner of the caret: never left on an ancestor of the engine's window, and
    // taken back from the engine when the caret belongs to a field.
    void keysFollowTheCaretOwner_data()
    {
        using R = wordhost::KeyRouting;
        // The rows pair each of the four places with both owners, so a change to the rule shows
        // exactly which pairs it touches.
        QTest::addColumn<R::Place>("place");
        QTest::addColumn<R::Owner>("owner");
        QTest::addColumn<R::Move>("move");
        QTest::newRow("ancestor, field") << R::Place::Ancestor << R::Owner::Form << R::Move::ToForm;
        QTest::newRow("ancestor, engine") << R::Place::Ancestor << R::Owner::Engine << R::Move::ToEngine;
        QTest::newRow("engine, field (a late focus)") << R::Place::Engine << R::Owner::Form << R::Move::ToForm;
        QTest::newRow("engine, engine") << R::Place::Engine << R::Owner::Engine << R::Move::None;
        QTest::newRow("form, field") << R::Place::Form << R::Owner::Form << R::Move::None;
        QTest::newRow("form, engine") << R::Place::Form << R::Owner::Engine << R::Move::ToEngine;
        // With the focus elsewhere nothing moves, whoever owns the caret: the form must not pull
        // the keyboard away from another window.
        QTest::newRow("elsewhere, field") << R::Place::Elsewhere << R::Owner::Form << R::Move::None;
        QTest::newRow("elsewhere, engine") << R::Place::Elsewhere << R::Owner::Engine << R::Move::None;
    }

    void keysFollowTheCaretOwner()
    {
        using R = wordhost::KeyRouting;
        QFETCH(R::Place, place);
        QFETCH(R::Owner, owner);
        QFETCH(R::Move, move);
        QCOMPARE(R::moveFor(place, owner), move);
    }

    // The later of the last click into the engine and the form's last claim
    // owns the caret (X server times; a claim by key or code counts from the last
    // engine click it knew of, so it wins a tie).
    void theLastClickOwnsTheCaret_data()
    {
        using R = wordhost::KeyRouting;
        QTest::addColumn<unsigned long>("engineClick");
        // Signed, so that -1 can mean that the form has made no claim yet, while an engine click
        // of 0 means there was none. The literals in the rows need their ul and ll suffixes, since
        // Qt Test checks each value against the column's type.
        QTest::addColumn<long long>("formClaim");
        QTest::addColumn<R::Owner>("owner");
        // 0 is later than -1, so the engine owns the caret at the start. The comparison has to be
        // a signed one: turned unsigned, -1 would be the largest value and the form would win.
        QTest::newRow("nothing yet") << 0ul << -1ll << R::Owner::Engine;
        QTest::newRow("a field first, no engine click") << 0ul << 0ll << R::Owner::Form;
        QTest::newRow("engine clicked after the field") << 2000ul << 1500ll << R::Owner::Engine;
        QTest::newRow("field clicked after the engine") << 2000ul << 2400ll << R::Owner::Form;
        // A tie goes to the form: 2000 against 2000 is a claim made after that engine click.
        QTest::newRow("field given by key after the engine") << 2000ul << 2000ll << R::Owner::Form;
    }

    void theLastClickOwnsTheCaret()
    {
        using R = wordhost::KeyRouting;
        QFETCH(unsigned long, engineClick);
        QFETCH(long long, formClaim);
        QFETCH(R::Owner, owner);
        QCOMPARE(R::ownerFrom(engineClick, formClaim), owner);
    }

    void eachFormFollowsItsOwnEnginesDialogs()
    {
        // Two forms, each with its engine's news: window changes in one engine
        // neither enable the other form nor keep it disabled.
        using wordhost::WordDialogShown;
        using wordhost::WordDialogWnd;
        // Each form keeps its own enabled state, but WordDialogShown and WordDialogWnd are shared
        // by both, so the steps below check both kinds after news from either engine.
        TestForm a;
        TestForm b;
        a.OnEngineDialogs(true, 0x1001);
        QVERIFY(!a.isEnabled());
        QVERIFY(b.isEnabled());
        QVERIFY(WordDialogShown);
        // News of no dialog from the second engine must not clear the shared flag while the first
        // engine's dialog is still open.
        b.OnEngineDialogs(false, 0);
        QVERIFY(!a.isEnabled());
        QVERIFY(WordDialogShown);
        b.OnEngineDialogs(true, 0x2002);
        // The first dialog goes while the second is open: only its own form is enabled again, and
        // the shared handle has to name the dialog that remains.
        a.OnEngineDialogs(false, 0);
        QVERIFY(a.isEnabled());
        QVERIFY(!b.isEnabled());
        QVERIFY(WordDialogShown);
        QCOMPARE(WordDialogWnd, wordhost::HWND(0x2002));
        // Only when the last dialog is gone do the shared flag and handle go back to their empty
        // values.
        b.OnEngineDialogs(false, 0);
        QVERIFY(b.isEnabled());
        QVERIFY(!WordDialogShown);
        QCOMPARE(WordDialogWnd, wordhost::HWND(0));
    }

    void inputWhileTheFormWaitsActsOnceTheWaitIsOver_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("a click on a button") << true;
        QTest::newRow("the space key on the button with the focus") << false;
    }

    void inputWhileTheFormWaitsActsOnceTheWaitIsOver()
    {
        QFETCH(bool, click);
        // No caret blinks and nothing is drawn after the wait: nothing else
        // wakes the event loop.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Holds the focus in the click row, so there the target can only be reached by the mouse.
        // In the key row the target has the focus, because Space presses the focused button.
        auto *other = new QPushButton(QStringLiteral("既定"));
        auto *target = new QPushButton(QStringLiteral("押す"));
        layout->addWidget(other);
        layout->addWidget(target);
        window.show();
        window.activateWindow();
        (click ? other : target)->setFocus();
        // Both sides must agree first: the X server sends keys to the window with its focus, and
        // Qt passes them on to its own focus widget.
        QVERIFY(testsupport::waitUntil([&] { return testsupport::focusWithin(window.winId()) && window.focusWidget()->hasFocus(); }, 5000));
        QSignalSpy clicked(target, &QPushButton::clicked);

        // The user acts while the form waits; the X server has the input once
        // the tool has given it, and the form's thread reads it meanwhile.
        const QPoint at = target->mapToGlobal(target->rect().center());
        bool given = false;
        // The wait lasts one second. Input is given once less than 800 ms remain, so about 200 ms
        // in, which leaves the form time to read it while still waiting.
        const QDeadlineTimer over(1000);
        QVERIFY(wordhost::WaitWithoutUserInput([&] {
            // Keeps the condition, which is asked again and again, from spinning.
            QThread::msleep(20);
            if (!given && over.remainingTime() < 800) {
                if (click)
                    testsupport::clickAtScreen(at);
                else
                    testsupport::pressKeys({QStringLiteral("space")});
                given = true;
            }
            // Ends the wait after 1000 ms, far inside the limit of 5000 ms, so a wait that
            // succeeds was ended by this condition.
            return over.hasExpired();
        }, QDeadlineTimer(5000)));
        // Without this, a count of zero below could simply mean that no input was ever sent.
        QVERIFY(given);
        // The button must not react during the wait, although the input was sent well before its
        // end.
        QCOMPARE(clicked.count(), 0);
        // The held input now has to take effect by itself, with no further event to help it, and
        // exactly once.
        QVERIFY(testsupport::waitUntil([&] { return clicked.count() == 1; }, 3000));
    }
};

// Supplies the main function and the application object that the widgets and qApp above depend on.
QTEST_MAIN(HostFormLogic)
#include "tst_hostform_logic.moc"
