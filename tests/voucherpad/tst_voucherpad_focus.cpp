// Keys go where the caret shows, however the user comes back to the transfer
// form: real pointer and key events through XTEST, activation through the
// window manager, the document read through the engine. The form is the first
// one the program opens, on the document its spare engine loaded ahead.
#include "EngineProcesses.h"
#include "engine/model/WordRange.h"
#include "ModalAnswerer.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"
#include "XEventLog.h"
#include "XKeys.h"
#include "engine/process/LockFile.h"
#include "engine/model/WordApplication.h"
#include "platform/WindowDocking.h"
#include "platform/WindowFocus.h"

#include <QPrintDialog>
#include <QProcess>
#include <QScreen>
#include <QtTest>

using namespace voucherpad;
using namespace testsupport;
using wordhost::TqvWordFormEx;
using wordhost::WordDialogShown;
using wordhost::WordDialogWnd;

namespace {

enum class Reach {
    TitleBar,       // a click on the title bar of the form that is already active
    WmRequest,      // the window manager asked to activate the active form
    OtherProgram,   // back from another program's window
    AltTab,         // an Alt+Tab round trip
    EmptyPanel,     // a click on an empty part of the right panel
    DisabledButton, // a click on a disabled toolbar button
    OpenDialog,     // the form's own dialogs closed
    SaveDialog,
    PrintDialog,
    EngineDialog,   // a dialog of the engine closed
};
enum class Pointer { OverDocument, OverPanel, Outside };
enum class Owner { Field, Engine };

// Whether a press reached one of the widgets (also a disabled one) since it
// was made: the click of a row reached the form.
class PressSeen : public QObject {
public:
    explicit PressSeen(QWidget *w) : m_widget(w) { qApp->installEventFilter(this); }
    ~PressSeen() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A press soon after the last one on the same place comes as a double click.
        if (o == m_widget && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick))
            seen = true;
        return false;
    }
    bool seen = false;

private:
    QWidget *m_widget;
};

// Runs xdotool and tells whether it succeeded.
int xdo(const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args); }

QStringList moveTo(QPoint p) { return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; }

bool clickAt(QPoint p) { return xdo(moveTo(p) + QStringList{QStringLiteral("click"), QStringLiteral("1")}) == 0; }


} // namespace

Q_DECLARE_METATYPE(Reach)
Q_DECLARE_METATYPE(Pointer)
Q_DECLARE_METATYPE(Owner)

class KeysFollowTheCaret : public QObject {
    Q_OBJECT
    TForm1 *m_launcher = nullptr;
    TqvWordFormEx2 *m_form = nullptr;
    QProcess m_other;
    std::uint64_t m_otherWindow = 0;
    QString m_body;
    bool m_engineEnded = false;
    std::unique_ptr<ModalAnswerer> m_declineAll;
    std::unique_ptr<XEventLog> m_focusLog;

    QLineEdit *edit(int n) const { return m_form->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n)); }
    engine::Word::Document doc() const
    {
        m_form->wdfFlushTextBoxes();
        return m_form->wdfWordDoc()->document();
    }
    QStringList fields() const
    {
        QStringList texts;
        for (int n = 1; n <= 8; ++n)
            texts << edit(n)->text();
        return texts;
    }

    QPoint centreOf(QWidget *w) const { return w->mapToGlobal(w->rect().center()); }
    QPoint emptyPanelPoint() const
    {
        QWidget *p = m_form->PanelRight;
        for (int y = p->height() - 8; y > 0; y -= 8)
            if (!p->childAt(p->width() / 2, y))
                return p->mapToGlobal(QPoint(p->width() / 2, y));
        return {};
    }
    QPoint outsidePoint() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (QPoint p : {screen.bottomLeft() + QPoint(5, -5), screen.bottomRight() + QPoint(-5, -5)})
            if (!m_form->frameGeometry().contains(p) && !m_launcher->frameGeometry().contains(p))
                return p;
        return {};
    }
    QPoint pointFor(Pointer p) const
    {
        switch (p) {
        case Pointer::OverDocument:
            return centreOf(m_form->PanelLeft);
        case Pointer::OverPanel:
            return emptyPanelPoint();
        case Pointer::Outside:
            return outsidePoint();
        }
        return {};
    }

    std::uint64_t activeWindow() const
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        p.waitForFinished();
        return p.readAllStandardOutput().trimmed().toULongLong();
    }
    bool activeIs(std::uint64_t w) const { return activeWindow() == w; }
    // Waits until the window manager has made `w` the active window; says
    // otherwise which step of the row did not happen.
    bool becameActive(std::uint64_t w, const char *step) const
    {
        if (waitUntil([&] { return activeIs(w); }, 5000))
            return true;
        qWarning("%s: %llx never became active (%llx is; form %llx, other program %llx)", step,
                 qulonglong(w), qulonglong(activeWindow()), qulonglong(m_form->winId()), qulonglong(m_otherWindow));
        return false;
    }
    bool activate(std::uint64_t w)
    {
        return xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)}) == 0
               && becameActive(w, "activation request");
    }

    // Answers the next modal dialog of the form, once it has the keyboard, with
    // Escape typed as a user would; `open` brings it up (its event loop runs
    // inside that call).
    bool closeOwnDialog(const std::function<void()> &open)
    {
        bool answered = false;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == m_form || answered || !focusWithin(dialog->winId()))
                return;
            answered = tapKey(QStringLiteral("Escape"));
        });
        user.start(100);
        open();
        return waitUntil([&] { return answered && QApplication::activeModalWidget() == m_form; }, 30000);
    }

    bool closeEngineDialog()
    {
        bool answered = false;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            if (answered || !WordDialogShown || !WordDialogWnd || platform::focusedWindow() != WordDialogWnd)
                return;
            answered = tapKey(QStringLiteral("Escape"));
        });
        user.start(100);
        const bool shown = m_form->wdfWordShowPrintDialog();
        return shown && answered && waitUntil([] { return !WordDialogShown; }, 10000);
    }

    bool takeCaret(Owner owner)
    {
        if (owner == Owner::Field) {
            QLineEdit *amount = edit(1);
            return clickAt(centreOf(amount))
                   && waitUntil([&] { return amount->hasFocus() && focusWithin(m_form->PanelRight->winId()); }, 5000)
                   && xdo({QStringLiteral("key"), QStringLiteral("End")}) == 0
                   && waitUntil([&] { return amount->cursorPosition() == amount->text().size(); }, 5000);
        }
        return clickAt(centreOf(m_form->PanelLeft))
               && waitUntil([&] { return focusWithin(m_form->wdfWordHandle()); }, 5000);
    }

    // The window manager acted: it put the X focus on the form's own window
    // (from where the form moves it on), as the log of the server's focus
    // events since the watch began shows.
    bool wmFocusedTheForm()
    {
        const bool focused = waitUntil([&] {
            for (const auto &e : m_focusLog->drain())
                if (e.kind == XEventLog::Entry::Focus && e.window == m_form->winId() && e.onWatched)
                    return true;
            return false;
        }, 5000);
        if (!focused)
            qWarning("the window manager never put the focus on the form's window");
        return focused;
    }

    bool reach(Reach how)
    {
        const QRect frame = m_form->frameGeometry();
        switch (how) {
        case Reach::TitleBar:
            return clickAt(QPoint(frame.center().x(), (frame.top() + m_form->geometry().top()) / 2))
                   && wmFocusedTheForm();
        case Reach::WmRequest:
            return xdo({QStringLiteral("windowactivate"), QString::number(m_form->winId())}) == 0 && wmFocusedTheForm();
        case Reach::OtherProgram:
            return activate(m_otherWindow) && activate(m_form->winId());
        case Reach::AltTab:
            // The other program was the window active before the form.
            return activate(m_otherWindow) && activate(m_form->winId())
                   && xdo({QStringLiteral("key"), QStringLiteral("alt+Tab")}) == 0
                   && becameActive(m_otherWindow, "Alt+Tab away")
                   && xdo({QStringLiteral("key"), QStringLiteral("alt+Tab")}) == 0
                   && becameActive(m_form->winId(), "Alt+Tab back");
        case Reach::EmptyPanel: {
            const QPoint at = emptyPanelPoint();
            PressSeen press(m_form->PanelRight);
            return clickAt(at) && waitUntil([&] { return press.seen; }, 5000);
        }
        case Reach::DisabledButton: {
            wordhost::TSpeedButton *disabled = nullptr;
            for (auto *b : m_form->findChildren<wordhost::TSpeedButton *>())
                if (b->isVisible() && !b->isEnabled())
                    disabled = b;
            if (!disabled) {
                // The form turns 上書き off for a document it may not write.
                disabled = m_form->btnOverWrite;
                m_form->wdfSetBtnEnabled(disabled, false);
            }
            PressSeen press(disabled);
            return disabled->isVisible() && !disabled->isEnabled() && clickAt(centreOf(disabled))
                   && waitUntil([&] { return press.seen; }, 5000);
        }
        case Reach::OpenDialog:
            return closeOwnDialog([&] { clickAt(centreOf(m_form->btnFileOpen)); });
        case Reach::SaveDialog:
            return closeOwnDialog([&] { clickAt(centreOf(m_form->btnFileSave)); });
        case Reach::PrintDialog:
            return closeOwnDialog([&] { clickAt(centreOf(m_form->btnPrint)); });
        case Reach::EngineDialog:
            return closeEngineDialog();
        }
        return false;
    }

    QString focusNow() const
    {
        return QStringLiteral("the focus is on %1 (form %2, panel %3, engine %4)")
            .arg(platform::focusedWindow(), 0, 16)
            .arg(m_form->winId(), 0, 16)
            .arg(m_form->PanelRight->winId(), 0, 16)
            .arg(m_form->wdfWordHandle(), 0, 16);
    }

    // What the user's typing added to the document's text.
    QString gained(const QString &text) const
    {
        qsizetype from = 0;
        while (from < text.size() && from < m_body.size() && text[from] == m_body[from])
            ++from;
        qsizetype tail = 0;
        while (tail < text.size() - from && tail < m_body.size() - from
               && text[text.size() - 1 - tail] == m_body[m_body.size() - 1 - tail])
            ++tail;
        return text.mid(from, text.size() - from - tail);
    }

    // The "12" the user typed shows where the caret is, and only there; the
    // form and the document are then put back as they were, for the next row.
    void typedWhereTheCaretShows(Owner owner, const QStringList &before)
    {
        if (owner == Owner::Field) {
            QVERIFY2(waitUntil([&] { return edit(1)->text() == before[0] + QStringLiteral("12"); }, 5000),
                     qPrintable(edit(1)->text()));
            QCOMPARE(doc().Content().Text(), m_body);
            QVERIFY(doc().Saved());
            edit(1)->setText(before[0]);
        } else {
            // The engine takes its keys one by one: a document read between the
            // two keys has only the first.
            QString text;
            const bool typed = waitUntil([&] {
                text = doc().Content().Text();
                return text != m_body && text.contains(QStringLiteral("12"));
            }, 5000);
            QVERIFY2(typed, qPrintable(QStringLiteral("the document gained \"%1\"; %2").arg(gained(text), focusNow())));
            QCOMPARE(fields(), before);
            QCOMPARE(xdo({QStringLiteral("key"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace")}), 0);
            QVERIFY(waitUntil([&] { return doc().Content().Text() == m_body; }, 5000));
            m_form->wdfWordDoc()->setSaved(true);
        }
    }

private slots:
    void initTestCase()
    {
        // The program's own start: the launcher names its document, the spare
        // engine loads it, and the button's form is the first one.
        m_launcher = new TForm1;
        m_launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_launcher));
        const QString file = TqvWordFormEx::InProgramFolder(QStringLiteral("帳票入力の例.doc"));
        QVERIFY(waitUntil([&] { return engine::TWordApplication::SpareEngineReady()
                                       && engine::LockFile::holderOf(file) == engine::LockFile::Holder::Spare; },
                          120000));
        const pid_t spare = engine::TWordApplication::SpareEngineId();

        m_other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("focusother"), QStringLiteral("-geometry"), QStringLiteral("+10+10"),
                                                   QStringLiteral("another program")});
        QVERIFY(m_other.waitForStarted());
        QVERIFY(waitUntil([&] {
            QProcess p;
            p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                                                QStringLiteral("focusother")});
            p.waitForFinished();
            m_otherWindow = p.readAllStandardOutput().split('\n').value(0).toULongLong();
            return m_otherWindow != 0;
        }, 10000));

        m_form = new TqvWordFormEx2(m_launcher);
        m_form->setWdfFileFullPath(QStringLiteral("帳票入力の例.doc"));
        m_form->setWindowModality(Qt::ApplicationModal); // as the launcher's button shows it
        m_form->show();
        QVERIFY(waitUntil([this] { return m_form->wdfGetTextBoxText(1) == QStringLiteral("\\31500"); }, 90000));
        QCOMPARE(m_form->wdfWordApp()->ProcessId(), spare);
        QVERIFY(waitUntil([this] { return focusWithin(m_form->PanelRight->winId()); }, 10000));
        m_body = doc().Content().Text();
        QVERIFY(doc().Saved());

        // Every row needs the engine the form started with. Should it end, the
        // form's question whether to bring the document back is declined, so
        // that the rows fail at once instead of waiting on it.
        connect(m_form, &TqvWordFormEx::engineEnded, this, [this] {
            m_engineEnded = true;
            m_declineAll = std::make_unique<ModalAnswerer>([](int, const SeenDialog &) { return ModalAnswerer::EscapeKey; });
        });
    }

    void init() { QVERIFY2(!m_engineEnded, "the form's engine ended in an earlier row"); }

    void cleanupTestCase()
    {
        delete m_form;
        delete m_launcher;
        m_other.kill();
        m_other.waitForFinished();
        engine::TWordApplication::DiscardSpareEngine();
        QVERIFY(waitUntil([] { return enginePids(0, true).isEmpty(); }, 15000));
    }

    void keysLandWhereTheCaretShows_data()
    {
        QTest::addColumn<Reach>("how");
        QTest::addColumn<Pointer>("pointer");
        QTest::addColumn<Owner>("owner");
        const QList<QPair<const char *, Reach>> reaches{
            {"title bar", Reach::TitleBar},          {"activation request", Reach::WmRequest},
            {"other program", Reach::OtherProgram},  {"Alt+Tab", Reach::AltTab},
            {"empty panel", Reach::EmptyPanel},      {"disabled button", Reach::DisabledButton},
            {"Open dialog", Reach::OpenDialog},      {"Save dialog", Reach::SaveDialog},
            {"Print dialog", Reach::PrintDialog},    {"engine dialog", Reach::EngineDialog},
        };
        const QList<QPair<const char *, Pointer>> pointers{
            {"over the document", Pointer::OverDocument},
            {"over the panel", Pointer::OverPanel},
            {"outside", Pointer::Outside},
        };
        for (const auto &[ownerName, owner] : {QPair<const char *, Owner>{"field", Owner::Field},
                                               QPair<const char *, Owner>{"engine", Owner::Engine}})
            for (const auto &[reachName, how] : reaches)
                for (const auto &[pointerName, pointer] : pointers)
                    QTest::addRow("%s, %s, caret in the %s", reachName, pointerName, ownerName) << how << pointer << owner;
    }

    void keysLandWhereTheCaretShows()
    {
        QFETCH(Reach, how);
        QFETCH(Pointer, pointer);
        QFETCH(Owner, owner);
        QVERIFY(takeCaret(owner));
        // From here on: where the server puts the focus.
        m_focusLog = std::make_unique<XEventLog>();
        m_focusLog->watchFocus(m_form->winId());
        QVERIFY(reach(how));
        const QPoint rest = pointFor(pointer);
        QVERIFY(!rest.isNull());
        QCOMPARE(xdo(moveTo(rest)), 0);

        // The keyboard settles where the caret is, never on the form's window.
        const std::uint64_t expected = owner == Owner::Field ? m_form->PanelRight->winId() : m_form->wdfWordHandle();
        QVERIFY2(waitUntil([&] { return focusWithin(expected); }, 5000), qPrintable(focusNow()));

        const QStringList before = fields();
        QCOMPARE(xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("12")}), 0);
        typedWhereTheCaretShows(owner, before);
    }

    // The window manager activates the form and the user types at once, while
    // the form's thread is busy (held here by a synchronous call, as by a long
    // call into the engine): the focus sits on the form's own window until the
    // form can move it, and the keys typed meanwhile were queued for the form.
    // With the pointer over the document, the server gives those keys to the
    // engine under it unless the form catches them for the field.
    void keysTypedWhileTheFormIsBusyFollowTheCaret_data()
    {
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<Pointer>("pointer");
        QTest::newRow("caret in the field, over the panel") << Owner::Field << Pointer::OverPanel;
        QTest::newRow("caret in the field, over the document") << Owner::Field << Pointer::OverDocument;
        QTest::newRow("caret in the engine, over the panel") << Owner::Engine << Pointer::OverPanel;
        QTest::newRow("caret in the engine, over the document") << Owner::Engine << Pointer::OverDocument;
    }

    void keysTypedWhileTheFormIsBusyFollowTheCaret()
    {
        QFETCH(Owner, owner);
        QFETCH(Pointer, pointer);
        QVERIFY(takeCaret(owner));
        QCOMPARE(xdo(moveTo(pointFor(pointer))), 0);
        const QStringList before = fields();
        m_focusLog = std::make_unique<XEventLog>();
        m_focusLog->watchFocus(m_form->winId());
        const QString user = QStringLiteral("xdotool windowactivate %1 && sleep 0.5 && xdotool type --delay 40 12").arg(m_form->winId());
        QCOMPARE(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), user}), 0);
        QVERIFY(wmFocusedTheForm());
        typedWhereTheCaretShows(owner, before);
    }

    // The same moment, a shortcut: the form's command runs, also with the
    // pointer over the document, where the keys are caught for the field.
    void aShortcutTypedWhileTheFormIsBusyRunsItsCommand()
    {
        QVERIFY(takeCaret(Owner::Field));
        QCOMPARE(xdo(moveTo(pointFor(Pointer::OverDocument))), 0);
        m_focusLog = std::make_unique<XEventLog>();
        m_focusLog->watchFocus(m_form->winId());
        const QString user = QStringLiteral("xdotool windowactivate %1 && sleep 0.5 && xdotool key ctrl+o").arg(m_form->winId());
        QVERIFY(closeOwnDialog([&] { QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), user}); }));
        QVERIFY(wmFocusedTheForm());
    }

    // The user clicks into the engine and at once into the amount; the engine,
    // busy, asks for the focus for the first click only after the second (the
    // request is made here from outside, as the engine's own would reach the X
    // server). The last click wins.
    void aLateFocusOfTheEngineLosesToTheLaterClick()
    {
        QVERIFY(takeCaret(Owner::Field));
        QVERIFY(clickAt(centreOf(m_form->PanelLeft)));
        QVERIFY(waitUntil([&] { return focusWithin(m_form->wdfWordHandle()); }, 5000));
        QVERIFY(takeCaret(Owner::Field));
        XEventLog log;
        log.watchFocus(m_form->wdfWordHandle());
        QCOMPARE(xdo({QStringLiteral("windowfocus"), QString::number(m_form->wdfWordHandle())}), 0);
        QVERIFY(waitUntil([&] {
            for (const auto &e : log.drain())
                if (e.kind == XEventLog::Entry::Focus)
                    return true;
            return false;
        }, 5000));
        QVERIFY(waitUntil([&] { return focusWithin(m_form->PanelRight->winId()); }, 5000));
        QCOMPARE(xdo(moveTo(centreOf(m_form->PanelLeft))
                         + QStringList{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("345")}),
                 0);
        QVERIFY2(waitUntil([&] { return edit(1)->text().endsWith(QStringLiteral("345")); }, 5000), qPrintable(edit(1)->text()));
        QCOMPARE(doc().Content().Text(), m_body);
        edit(1)->setText(QStringLiteral("31500"));
    }
};

QTEST_MAIN(KeysFollowTheCaret)
#include "tst_voucherpad_focus.moc"
