// The form and its docked engine as one window for the keyboard: the engine's
// shortcuts run the form's commands, other keys reach the engine, keys typed
// into other programs are left alone, the engine's dialogs disable the form.
// Real key events through XTEST, under a window manager.
#include "ModalAnswerer.h"
#include "TestForm.h"
#include "XKeys.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"
#include "platform/KeyGrabs.h"
#include "platform/WindowFocus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace testsupport;
using namespace wordhost;

namespace {

// A form that records which of its commands ran instead of running them; a
// command named in `runs` runs for real, once.
class KeysForm : public TestForm {
public:
    QStringList ran;
    QStringList runs;
    void btnPrintClick(QObject *s) override
    {
        if (record(QStringLiteral("print")))
            TestForm::btnPrintClick(s);
    }
    void btnFileOpenClick(QObject *s) override
    {
        if (record(QStringLiteral("open")))
            TestForm::btnFileOpenClick(s);
    }
    void btnNewDocClick(QObject *) override { record(QStringLiteral("new")); }
    void btnOverWriteClick(QObject *) override { record(QStringLiteral("overwrite")); }
    void btnFileSaveClick(QObject *s) override
    {
        if (record(QStringLiteral("save")))
            TestForm::btnFileSaveClick(s);
    }
    void btnHelpClick(QObject *) override { record(QStringLiteral("help")); }

private:
    bool record(const QString &command)
    {
        ran << command;
        return runs.removeOne(command);
    }
};

// The keys (with their modifiers) that reached the widgets of this program's
// windows other than `form`, as the toolkit delivered them.
class KeysDelivered : public QObject {
public:
    explicit KeysDelivered(QWidget *form) : m_form(form) { qApp->installEventFilter(this); }
    QSet<QString> keys;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && e->spontaneous() && o->isWidgetType()
            && static_cast<QWidget *>(o)->window() != m_form) {
            auto *k = static_cast<QKeyEvent *>(e);
            const int key = k->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
                keys << QKeySequence(k->keyCombination()).toString();
        }
        return false;
    }

private:
    QWidget *m_form;
};

// Runs `body` once while a modal window of this program is up and has the
// keyboard, inside that window's own event loop.
class WhileModal : public QObject {
public:
    explicit WhileModal(std::function<void(QWidget *modal)> body) : m_body(std::move(body))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !focusWithin(modal->winId()))
                return;
            m_timer.stop();
            ran = true;
            m_body(modal);
        });
        m_timer.start(50);
    }
    bool ran = false;

private:
    std::function<void(QWidget *)> m_body;
    QTimer m_timer;
};

// A key the form keeps from its engine: it comes to this program.
void key(const QString &combo)
{
    QVERIFY2(pressKeysHere({combo}), qPrintable(combo));
}

// A click into the form's docked engine, which takes the keyboard.
void clickIntoEngine(TestForm &f)
{
    QVERIFY(clickInto(f.wdfWordHandle(), f.PanelLeft->mapToGlobal(f.PanelLeft->rect().center())));
}

QString bodyText(TestForm &f)
{
    return f.wdfWordDoc()->document().Content().Text();
}

// The window the window manager names active.
std::uint64_t activeWindow()
{
    return xdotool({QStringLiteral("getactivewindow")}).toULongLong();
}

// Whether the window manager stacks window `upper` above window `lower`.
bool stackedAbove(std::uint64_t upper, std::uint64_t lower)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    p.waitForFinished();
    // "..._STACKING(WINDOW): window id # 0x400006, 0x1400006", bottom first.
    QList<std::uint64_t> order;
    for (const QString &id : QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char('#'), 1).split(QLatin1Char(',')))
        order << id.trimmed().toULongLong(nullptr, 16);
    return order.contains(upper) && order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
}

// The key sink's window, once it is shown.
std::uint64_t keySinkWindow()
{
    std::uint64_t w = 0;
    waitUntil([&] {
        return (w = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^key-sink$")})
                        .section(QLatin1Char('\n'), 0, 0)
                        .toULongLong()) != 0;
    }, 10000);
    return w;
}

// Another program: a window with one field that prints every key it gets.
int runKeySink(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("key-sink"));
    struct Printer : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress) {
                auto *k = static_cast<QKeyEvent *>(e);
                printf("%s\n", QKeySequence(k->keyCombination()).toString().toUtf8().constData());
                fflush(stdout);
            }
            return false;
        }
    } printer;
    edit.installEventFilter(&printer);
    // At 1200, 50 unless told where: x y width height.
    const QStringList place = QCoreApplication::arguments().mid(2);
    if (place.size() == 4) {
        edit.resize(place[2].toInt(), place[3].toInt());
        edit.move(place[0].toInt(), place[1].toInt());
    } else {
        edit.resize(300, 40);
        edit.move(1200, 50);
    }
    edit.show();
    return app.exec();
}

} // namespace

class HostFormKeys : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString copyOf(const QString &name) { return copyFixture(QStringLiteral("plain.doc"), m_dir.filePath(name)); }

private slots:
    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 10000)); }

    void theEnginesShortcutsRunTheFormsCommands()
    {
        KeysForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("keys.doc")));
        QVERIFY(f.showAndWait());
        QVERIFY(f.FwdfFileOpened);
        QVERIFY(KeyboardHookHandle != 0);
        clickIntoEngine(f);
        const QString before = bodyText(f);

        struct Case {
            QString combo;
            QStringList ran;
        };
        const QList<Case> cases{
            {QStringLiteral("ctrl+s"), {QStringLiteral("overwrite")}},
            {QStringLiteral("ctrl+o"), {QStringLiteral("open")}},
            {QStringLiteral("ctrl+p"), {QStringLiteral("print")}},
            // Shift, or Ctrl and Alt together, start nothing; the keys are still kept.
            {QStringLiteral("ctrl+shift+F12"), {}},
            {QStringLiteral("ctrl+alt+o"), {}},
            // New and Help only when a deriving form shows their buttons.
            {QStringLiteral("ctrl+n"), {}},
            {QStringLiteral("F1"), {}},
        };
        for (const Case &c : cases) {
            f.ran.clear();
            key(c.combo);
            QCOMPARE(f.ran, c.ran);
        }
        f.btnNewDoc->setVisible(true);
        f.btnHelp->setVisible(true);
        f.ran.clear();
        key(QStringLiteral("ctrl+n"));
        key(QStringLiteral("F1"));
        QCOMPARE(f.ran, (QStringList{QStringLiteral("new"), QStringLiteral("help")}));
        // None of these keys reached the engine's document.
        QCOMPARE(bodyText(f), before);
        QVERIFY(f.wdfWordDoc()->Saved());

        // Ordinary typing still reaches the engine.
        QCOMPARE(platform::focusedWindow(), f.wdfWordHandle());
        typeText(QStringLiteral("abc"));
        pressKeys({QStringLiteral("Return")});
        QVERIFY2(waitUntil([&] { return bodyText(f).startsWith(QStringLiteral("abc\r"), Qt::CaseInsensitive); }, 5000), qPrintable(bodyText(f)));

        // Alt+F4 closes the form through its question: Cancel keeps it.
        {
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("キャンセル"); });
            pressKeys({QStringLiteral("alt+F4")});
            QVERIFY(waitUntil([&] { return !answer.seen.isEmpty(); }, 3000));
        }
        QVERIFY(f.isVisible());
        // Alt+X closes it as well, the engine seeing the key too.
        {
            clickIntoEngine(f);
            ModalAnswerer answer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
            pressKeys({QStringLiteral("alt+x")});
            QVERIFY(waitUntil([&] { return !f.isVisible(); }, 5000));
            QCOMPARE(answer.seen.size(), 1);
        }
        QCOMPARE(KeyboardHookHandle, std::uint64_t(0));
    }

    void keysTypedIntoTheFormsOwnDialogsAreKept_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("開く") << QStringLiteral("open");
        QTest::newRow("名前を付けて保存") << QStringLiteral("save");
        QTest::newRow("印刷") << QStringLiteral("print");
    }

    // The form's own open, save and print dialogs: the engine's shortcuts
    // typed into one are kept from it as they are from the engine, no command
    // of the form runs beneath it (also when the user goes back to the engine
    // while the dialog waits), and every other key reaches the dialog.
    void keysTypedIntoTheFormsOwnDialogsAreKept()
    {
        QFETCH(QString, command);
        KeysForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("dialogkeys.doc")));
        QVERIFY(f.showAndWait());
        clickIntoEngine(f);
        const QString before = bodyText(f);
        TSpeedButton *button = command == QStringLiteral("open") ? f.btnFileOpen
            : command == QStringLiteral("save")                  ? f.btnFileSave
                                                                  : f.btnPrint;
        // Of each row of the engine's keys the form keeps (Alt+F4 aside: the
        // window manager's own binding for it comes first and closes the dialog).
        const QStringList kept{QStringLiteral("ctrl+s"), QStringLiteral("ctrl+o"), QStringLiteral("ctrl+p"),
            QStringLiteral("ctrl+w"), QStringLiteral("ctrl+F4"), QStringLiteral("ctrl+alt+o"),
            QStringLiteral("ctrl+shift+F12"), QStringLiteral("ctrl+shift+alt+F10"), QStringLiteral("shift+alt+F2"),
            QStringLiteral("shift+F12"), QStringLiteral("alt+F5"),
            QStringLiteral("F1"), QStringLiteral("F12")};
        KeysDelivered delivered(&f);
        bool arrived = true, keptOnDialog = false, engineFocused = false, backToDialog = false;
        QStringList ranInDialog, ranInEngine;
        QSet<QString> inDialog;
        std::uint64_t dialogWindow = 0;
        WhileModal during([&](QWidget *dialog) {
            dialogWindow = dialog->winId();
            keptOnDialog = platform::KeyGrabs::grabsOn(dialogWindow);
            f.ran.clear();
            delivered.keys.clear();
            for (const QString &combo : kept)
                arrived = pressKeysHere({combo}) && arrived;
            // Alt+X closes the form and is the dialog's as well; a letter is
            // the dialog's alone.
            arrived = pressKeysHere({QStringLiteral("alt+x"), QStringLiteral("q")}) && arrived;
            inDialog = delivered.keys;
            ranInDialog = f.ran;
            // The docked engine is another program's window, which the
            // dialog's modality does not hold: the user clicks into it beside
            // the dialog and types the shortcuts there.
            const QRect panel(f.PanelLeft->mapToGlobal(QPoint(0, 0)), f.PanelLeft->size());
            const QRect covered = dialog->frameGeometry();
            const QList<QPoint> beside{panel.bottomLeft() + QPoint(30, -30), panel.topLeft() + QPoint(30, 30),
                panel.bottomRight() + QPoint(-30, -30)};
            for (const QPoint &at : beside)
                if (!covered.contains(at)) {
                    engineFocused = clickInto(f.wdfWordHandle(), at);
                    break;
                }
            arrived = pressKeysHere({QStringLiteral("ctrl+s"), QStringLiteral("ctrl+o")}) && arrived;
            ranInEngine = f.ran.mid(ranInDialog.size());
            // Back to the dialog by its title bar, and the user cancels it.
            const QRect frame = dialog->frameGeometry();
            clickAtScreen(QPoint(frame.center().x(), (frame.top() + dialog->geometry().top()) / 2));
            backToDialog = waitUntil([&] { return focusWithin(dialogWindow); }, 5000);
            pressKeys({QStringLiteral("Escape")});
        });
        f.runs = {command};
        QVERIFY(clickOn(button));
        QVERIFY2(during.ran, "the dialog never came up with the keyboard");
        QVERIFY(arrived);
        QCOMPARE(inDialog, (QSet<QString>{QStringLiteral("Alt+X"), QStringLiteral("Q")}));
        QCOMPARE(ranInDialog, QStringList());
        QVERIFY(engineFocused);
        QCOMPARE(ranInEngine, QStringList());
        QVERIFY(keptOnDialog);
        QVERIFY(backToDialog);
        QVERIFY(f.isVisible());
        // Once the dialog is answered its window is given back, and the
        // shortcuts run the form's commands again.
        QVERIFY(waitUntil([&] { return !QApplication::activeModalWidget(); }, 5000));
        QVERIFY(!platform::KeyGrabs::grabsOn(dialogWindow));
        f.ran.clear();
        clickIntoEngine(f);
        key(QStringLiteral("ctrl+s"));
        QCOMPARE(f.ran, QStringList{QStringLiteral("overwrite")});
        QCOMPARE(bodyText(f), before);
        QVERIFY(f.wdfWordDoc()->Saved());
        QVERIFY(f.close());
    }

    // Another program's window is active and covers the form; the engine
    // takes the keyboard by itself (its own focus request, made here from
    // outside as the engine's would reach the X server), and the window
    // manager, which follows the focus, names the form active but leaves it
    // covered. A shortcut typed then reaches the form through its grab: the
    // form comes to the front as the active window, the command runs, and the
    // engine has the keyboard afterwards.
    void aShortcutWhileTheFormIsNotInFrontBringsItForward()
    {
        KeysForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("behind.doc")));
        QVERIFY(f.showAndWait());
        clickIntoEngine(f);
        const QRect over(f.frameGeometry().center() - QPoint(150, 100), QSize(300, 200));
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--key-sink"), QString::number(over.x()), QString::number(over.y()),
             QString::number(over.width()), QString::number(over.height())});
        QVERIFY(other.waitForStarted());
        const std::uint64_t otherWindow = keySinkWindow();
        QVERIFY(otherWindow);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(otherWindow)});
        QVERIFY(waitUntil([&] { return activeWindow() == otherWindow && focusWithin(otherWindow); }, 5000));
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(f.wdfWordHandle())});
        QVERIFY(waitUntil([&] { return focusWithin(f.wdfWordHandle()); }, 5000));
        QVERIFY2(stackedAbove(otherWindow, f.winId()), "the other program's window is not over the form");

        key(QStringLiteral("ctrl+o"));
        QCOMPARE(f.ran, QStringList{QStringLiteral("open")});
        QVERIFY2(waitUntil([&] { return stackedAbove(f.winId(), otherWindow) && activeWindow() == f.winId(); }, 5000),
                 qPrintable(QStringLiteral("active %1, form %2").arg(activeWindow(), 0, 16).arg(f.winId(), 0, 16)));
        QVERIFY2(waitUntil([&] { return focusWithin(f.wdfWordHandle()); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on %1").arg(inputFocus(), 0, 16)));
        // The keys typed now are the engine's.
        typeText(QStringLiteral("zq"));
        QVERIFY2(waitUntil([&] { return bodyText(f).contains(QStringLiteral("zq")); }, 5000), qPrintable(bodyText(f)));
        other.kill();
        other.waitForFinished();
        f.wdfWordDoc()->setSaved(true);
        QVERIFY(f.close());
    }

    void aDocumentFromATemplateIsSavedUnderAName()
    {
        KeysForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("ひな形.DOT")));
        QVERIFY(f.showAndWait());
        QVERIFY(!f.btnOverWrite->isEnabled());
        clickIntoEngine(f);
        key(QStringLiteral("ctrl+s"));
        QCOMPARE(f.ran, QStringList{QStringLiteral("save")});
        QVERIFY(f.close());
    }

    void keysTypedIntoAnotherProgramAreLeftAlone()
    {
        KeysForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("other.doc")));
        QVERIFY(f.showAndWait());
        QProcess sink;
        sink.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--key-sink")});
        QVERIFY(sink.waitForStarted());
        std::uint64_t sinkWindow = 0;
        QVERIFY(waitUntil([&] {
            return (sinkWindow = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^key-sink$")})
                                     .section(QLatin1Char('\n'), 0, 0)
                                     .toULongLong()) != 0;
        }, 10000));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(sinkWindow)});
        QVERIFY(waitUntil([&] { return focusWithin(sinkWindow); }, 5000));
        pressKeys({QStringLiteral("ctrl+s"), QStringLiteral("ctrl+o"), QStringLiteral("F12")});
        QString got;
        QVERIFY2(waitUntil([&] {
            got += QString::fromUtf8(sink.readAllStandardOutput());
            return got.contains(QStringLiteral("Ctrl+S")) && got.contains(QStringLiteral("Ctrl+O")) && got.contains(QStringLiteral("F12"));
        }, 5000), qPrintable(got));
        sink.kill();
        sink.waitForFinished();
        QVERIFY(f.ran.isEmpty());
        QVERIFY(f.close());
    }

    void theEnginesDialogsDisableTheForm()
    {
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("dialog.doc")));
        QVERIFY(f.showAndWait());
        QVERIFY(f.isEnabled());

        // A dialog of another engine leaves the form alone.
        {
            engine::TWordApplication elsewhere;
            elsewhere.Connect();
            elsewhere.Documents().Add();
            elsewhere.RunCommand(QStringLiteral(".uno:FontDialog"));
            QVERIFY(waitUntil([&] { return elsewhere.AnyDialogShown(); }, 10000));
            // Our own engine's dialog disables the form well within this (below).
            QVERIFY(!waitUntil([&] { return !f.isEnabled(); }, 2000));
            elsewhere.Quit();
        }

        f.wdfWordApp()->RunCommand(QStringLiteral(".uno:FontDialog"));
        QVERIFY(waitUntil([&] { return !f.isEnabled(); }, 10000));
        QVERIFY(WordDialogShown);
        QVERIFY(WordDialogWnd != 0);
        QVERIFY(MouseHookHandle == 0);
        // The user closes the dialog, which has the keyboard.
        QVERIFY(waitUntil([] { return platform::focusedWindow() == WordDialogWnd; }, 5000));
        pressKeys({QStringLiteral("Escape")});
        QVERIFY(waitUntil([&] { return f.isEnabled(); }, 5000));
        QVERIFY(!WordDialogShown);
        QVERIFY(MouseHookHandle != 0 && KeyboardHookHandle != 0);
        QVERIFY(f.close());
    }

    // With wdfDlgWordFocused a toolbar button gives the keys back to the
    // engine once its command has run; without it they stay in the field.
    void aToolbarButtonGivesTheEngineTheKeysWhenTheFormAsks()
    {
        TestForm f;
        f.setWdfFileFullPath(copyOf(QStringLiteral("toolbar.doc")));
        auto *field = new QLineEdit(f.PanelRight);
        field->setGeometry(10, 10, 150, 24);
        QVERIFY(f.showAndWait());
        const QString before = bodyText(f);
        for (const bool toEngine : {false, true}) {
            f.setWdfDlgWordFocused(toEngine);
            field->clear();
            QVERIFY(clickOn(field));
            QVERIFY(waitUntil([&] { return focusWithin(f.PanelRight->winId()); }, 5000));
            QSignalSpy clicked(f.btnZoomUp, &QAbstractButton::clicked);
            QVERIFY(clickOn(f.btnZoomUp));
            QCOMPARE(clicked.count(), 1);
            const std::uint64_t keys = toEngine ? f.wdfWordHandle() : f.PanelRight->winId();
            QVERIFY2(waitUntil([&] { return focusWithin(keys); }, 5000), toEngine ? "engine" : "field");
            typeText(QStringLiteral("zq"));
            if (toEngine) {
                QVERIFY2(waitUntil([&] { return bodyText(f).contains(QStringLiteral("zq")); }, 5000), qPrintable(bodyText(f)));
                QVERIFY(field->text().isEmpty());
            } else {
                QVERIFY2(waitUntil([&] { return field->text() == QStringLiteral("zq"); }, 5000), qPrintable(field->text()));
                QCOMPARE(bodyText(f), before);
            }
        }
        f.wdfWordDoc()->setSaved(true);
        QVERIFY(f.close());
    }

    void keysGoToTheFormTheyArrivedAt()
    {
        KeysForm first;
        first.setWdfFileFullPath(copyOf(QStringLiteral("first.doc")));
        QVERIFY(first.showAndWait());
        KeysForm second;
        second.setWdfFileFullPath(copyOf(QStringLiteral("second.doc")));
        QVERIFY(second.showAndWait());
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(first.winId())});
        clickIntoEngine(first);
        key(QStringLiteral("ctrl+o"));
        QVERIFY(waitUntil([&] { return !first.ran.isEmpty(); }, 5000));
        QCOMPARE(first.ran, QStringList{QStringLiteral("open")});
        QVERIFY(second.ran.isEmpty());
        QVERIFY(second.close());
        QVERIFY(first.close());
    }

    // Each form's watch follows its own state: another form's engine dialog,
    // or its close, leaves this form's shortcuts as they were.
    void anotherFormsDialogOrCloseLeavesTheShortcutsAlone()
    {
        KeysForm first;
        first.setWdfFileFullPath(copyOf(QStringLiteral("mine.doc")));
        QVERIFY(first.showAndWait());
        KeysForm second;
        second.setWdfFileFullPath(copyOf(QStringLiteral("theirs.doc")));
        QVERIFY(second.showAndWait());

        second.wdfWordApp()->RunCommand(QStringLiteral(".uno:FontDialog"));
        QVERIFY(waitUntil([&] { return !second.isEnabled(); }, 10000));
        QVERIFY(first.isEnabled());
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(first.winId())});
        clickIntoEngine(first);
        key(QStringLiteral("ctrl+o"));
        QVERIFY(waitUntil([&] { return first.ran.size() == 1; }, 5000));
        // The user goes back to the dialog and closes it.
        QVERIFY(WordDialogWnd != 0);
        platform::setForegroundWindow(WordDialogWnd);
        QVERIFY(waitUntil([] { return platform::focusedWindow() == WordDialogWnd; }, 5000));
        pressKeys({QStringLiteral("Escape")});
        QVERIFY(waitUntil([&] { return second.isEnabled(); }, 10000));

        QVERIFY(second.close());
        QVERIFY(KeyboardHookHandle != 0);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(first.winId())});
        clickIntoEngine(first);
        key(QStringLiteral("ctrl+o"));
        QVERIFY(waitUntil([&] { return first.ran.size() == 2; }, 5000));
        QCOMPARE(first.ran, (QStringList{QStringLiteral("open"), QStringLiteral("open")}));
        QVERIFY(second.ran.isEmpty());
        QVERIFY(first.close());
        QCOMPARE(KeyboardHookHandle, std::uint64_t(0));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--key-sink") == 0)
        return runKeySink(argc, argv);
    QApplication app(argc, argv);
    HostFormKeys t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hostform_keys.moc"
