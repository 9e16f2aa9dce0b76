// The transfer form on the real template in the real engine: its fields, what
// each change writes into the template's boxes, the keys, and closing.
#include "Application.h"
#include "engine/model/WordApplication.h"
#include "DocxXml.h"
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "ProgramDriver.h"
#include "ShapeFixture.h"
#include "Unit1.h"
#include "TransferBoxes.h"
#include "VoucherPadUnit.h"
#include "XKeys.h"
#include "engine/model/WordShapes.h"
#include "engine/model/WordView.h"

#include <QClipboard>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>

using namespace voucherpad;

using namespace testsupport;
using engine::Word::Range;
using engine::Word::View;

namespace {

const QString Gothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString FieldGothic = QStringLiteral("ＭＳ ゴシック");
const QString Mincho = QStringLiteral("ＭＳ 明朝");
// A bare file name: initTestCase() hands it to the form as it is, while formOnCopy() puts binDir()
// in front of it because QFile needs the whole path.
const QString Template = QStringLiteral("帳票入力の例.doc");
// The background of the field that has the focus; the other fields are expected to be white.
const QColor Cyan(0xBF, 0xFD, 0xFF);

// The ways text can reach a field, used as a data column in whatEachFieldLetsIn().
// QTest::addColumn and QFETCH need the type registered, and Q_DECLARE_METATYPE has to stand at
// global scope, which is why the anonymous namespace is closed and opened again around it.
enum class Input { Keys, InputMethod, Paste };

// Characters as an input method hands them over: how Japanese text arrives.
void commit(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    // No preedit text goes first, so the field gets the whole string as one finished insertion.
    // sendEvent() delivers synchronously: the field has dealt with the text when this returns.
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// A key press that types `text`, whatever key it is.
void typeChar(QWidget *w, const QString &text)
{
    // Key code 0 leaves the field nothing but the text to judge by. QTest::keyClicks() cannot
    // stand in here, since it turns each character into Latin-1 and a full-width digit would be
    // lost.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void clearByKeys(QLineEdit *e)
{
    // Select all and delete, rather than clear(), so that the emptying passes through the field's
    // own key handling like a user's.
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
}

// Latin text by key presses, anything else through the input method.
void typeInto(QLineEdit *e, const QString &text)
{
    // One character outside ASCII sends the whole string through the input method, as with a name
    // in kanji. An empty string counts as Latin and types nothing.
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin)
        QTest::keyClicks(e, text);
    else
        commit(e, text);
}

// Stops the engine the moment a queued write's failure is logged, on the
// worker before it takes the next write, and lets it go on a second later: the
// failure is then told while the writes behind it still wait.
class HoldAtFailure {
public:
    explicit HoldAtFailure(pid_t engine)
    {
        s_engine = engine;
        s_heldAt = 0;
        s_previous = qInstallMessageHandler(&HoldAtFailure::handler);
        QObject::connect(&m_release, &QTimer::timeout, [this] {
            const qint64 at = s_heldAt;
            if (!released && at != 0 && QDateTime::currentMSecsSinceEpoch() - at >= 1000) {
                ::kill(s_engine, SIGCONT);
                released = true;
            }
        });
        m_release.start(50);
    }
    ~HoldAtFailure()
    {
        qInstallMessageHandler(s_previous);
        ::kill(s_engine, SIGCONT);
    }
    HoldAtFailure(const HoldAtFailure &) = delete;
    HoldAtFailure &operator=(const HoldAtFailure &) = delete;
    bool held() const { return s_heldAt != 0; }
    bool released = false;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        qint64 none = 0;
        if (message.contains(QLatin1String("a queued write to the document failed")))
            if (s_heldAt.compare_exchange_strong(none, QDateTime::currentMSecsSinceEpoch()))
                ::kill(s_engine, SIGSTOP);
        if (s_previous)
            s_previous(type, context, message);
    }
    QTimer m_release;
    static inline std::atomic<pid_t> s_engine{0};
    static inline std::atomic<qint64> s_heldAt{0};
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(Input)

namespace {
// As the user does: a click into the docked engine's window, then the keys;
// false when the click did not put the keyboard there.
bool typeIntoDocument(TqvWordFormEx2 &form, const QString &keys)
{
    // xdotool types into whichever window holds the keyboard, so the keys go out only once the
    // click is known to have moved it. Otherwise they would land in a field or another window and
    // the caller would draw the wrong conclusion.
    const bool focused = clickInto(form.wdfWordHandle(), form.PanelLeft->mapToGlobal(form.PanelLeft->rect().center()));
    if (focused)
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), keys});
    return focused;
}
} // namespace

class TransferForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Passed to the constructor of each form and the window they are centred over; it has to
    // outlive them.
    TForm1 *m_launcher = nullptr;
    TqvWordFormEx2 *m_form = nullptr;
    // Answers the message boxes and records them in `seen`. Tests compare the size of `seen`
    // before and after a step, so a count must not be carried over a replacement of this object,
    // which one test makes.
    ModalAnswerer *m_answerer = nullptr;

    // Finds Edit1 to Edit8 by object name. The result is null for any other number, and the
    // callers use it unchecked.
    QLineEdit *edit(int n) const { return m_form->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n)); }
    // The fields' writes run on the form's queue: the engine is read once they have.
    engine::Word::Document doc() const
    {
        m_form->wdfFlushTextBoxes();
        return m_form->wdfWordDoc()->document();
    }
    // The index is the shape's place in the document, the same number that keys expectedBoxes()
    // and that wdfGetTextBoxText() takes. It is not the field number: the telephone is Edit8 but
    // box 7.
    Range box(int index) const { return doc().Shapes().Item(index).TextFrame().TextRange(); }

    // Worked out afresh from the form at each call, so it has to be called after the field change
    // whose result is to be checked.
    QMap<int, QString> expectedBoxes() const { return transferboxes::expectedBoxes(*m_form); }

    // A second form on a copy of the template (the first form's engine holds
    // the template itself), once its fields' defaults are in its boxes; none
    // when that does not happen.
    std::unique_ptr<TqvWordFormEx2> formOnCopy(const QString &name)
    {
        // QFile::copy() does not overwrite, so each caller needs a file name of its own within the
        // run.
        const QString copy = m_dir.filePath(name);
        if (!QFile::copy(binDir() + QLatin1Char('/') + Template, copy))
            return nullptr;
        auto form = std::make_unique<TqvWordFormEx2>(m_launcher);
        form->setWdfFileFullPath(copy);
        form->show();
        // The telephone number is the same default that initTestCase() waits for last. The long
        // limit covers the start of a further engine; on a timeout the unique_ptr takes the form
        // down again.
        if (!waitUntil([&] { return form->wdfGetTextBoxText(7) == QStringLiteral("03-1234-5678"); }, 90000))
            return nullptr;
        return form;
    }

    void verifyBoxes()
    {
        // QCOMPARE returns only from this helper. After a mismatch the test is marked as failed,
        // but the lines following the call in the test still run.
        const auto expected = expectedBoxes();
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(m_form->wdfGetTextBoxText(it.key()), it.value());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(binDir() + QLatin1Char('/') + Template));
        wordhost::TApplication::LoadJapaneseTexts(qApp);
        // In place before the first form exists, so that a message box during the start is
        // answered instead of blocking the run. It is also recorded, and a later test checks that
        // there was none.
        m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        m_launcher = new TForm1;
        m_launcher->show();
        // The form is centred over the launcher, so the launcher has to be on screen with its
        // final geometry first.
        QVERIFY(QTest::qWaitForWindowExposed(m_launcher));
        m_form = new TqvWordFormEx2(m_launcher);
        m_form->setWdfFileFullPath(Template);
        m_form->show();
        // The box holds one backslash and the digits; Japanese fonts draw that character as a yen
        // sign. The first wait includes the start of the engine, the second only the remaining
        // writes, hence 90 and 10 seconds.
        QVERIFY(waitUntil([this] { return m_form->wdfGetTextBoxText(1) == QStringLiteral("\\31500"); }, 90000));
        QVERIFY(waitUntil([this] { return m_form->wdfGetTextBoxText(7) == QStringLiteral("03-1234-5678"); }, 10000));
    }

    void cleanupTestCase()
    {
        // The form goes before the launcher it was constructed with, and the answerer last, so
        // that a message box raised while the windows go down still gets its answer.
        delete m_form;
        delete m_launcher;
        delete m_answerer;
        // Deleting the forms is not the end of it: the engines are separate processes, and the run
        // fails if one is still there after 15 seconds.
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    void theFormAndItsPanels()
    {
        QCOMPARE(m_form->size(), QSize(984, 613));
        QCOMPARE(m_form->PanelRight->width(), 286);
        // The two panels fill the width of the form: 698 + 286 = 984.
        QCOMPARE(m_form->PanelLeft->size(), QSize(698, 559));
        // Centred over the launcher; both carry the same decorations.
        const QPoint offCentre = m_form->geometry().center() - m_launcher->geometry().center();
        // Halving odd and even sizes rounds differently, so a little play is allowed: an offset of
        // 1,1 passes, 2,1 does not.
        QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("帳票入力の例"));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("imeOpen");
        const QString right = QStringLiteral("PanelRight"), group = QStringLiteral("GroupBox1");
        // Labels, the group box and the check box leave the family and the input method flag at
        // their defaults, since controls() compares those two only for the edit fields.
        const auto row = [](const char *name, const QString &parent, QRect r, const QString &caption,
                            const QString &family = {}, bool ime = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << parent << r << caption << family << ime;
        };
        row("CheckBox1", right, {20, 48, 126, 17}, QStringLiteral("帳票元図の印刷"));
        row("Panel1", right, {9, 81, 64, 24}, QStringLiteral("金額"));
        row("Edit1", right, {74, 82, 80, 21}, {}, Gothic, false);
        row("Panel2", right, {9, 107, 64, 24}, QStringLiteral("加入者名"));
        row("Edit2", right, {74, 108, 198, 21}, {}, Gothic, true);
        row("GroupBox1", right, {5, 142, 271, 193}, QStringLiteral(" 払込人住所氏名 "));
        row("Panel4", group, {3, 25, 66, 24}, QStringLiteral("郵便番号"));
        row("Panel5", group, {3, 51, 66, 24}, QStringLiteral("住所１"));
        row("Panel6", group, {3, 76, 66, 24}, QStringLiteral("住所２"));
        row("Panel7", group, {3, 102, 66, 24}, QStringLiteral("団体名"));
        row("Panel8", group, {3, 127, 66, 24}, QStringLiteral("氏名"));
        row("Panel9", group, {3, 153, 66, 24}, QStringLiteral("電話番号"));
        // Geometry is relative to the parent. Edit3 at 70,26 in the group box, itself at 5,142,
        // lies at 75,168 in the right panel.
        row("Edit3", group, {70, 26, 80, 21}, {}, FieldGothic, false);
        row("Edit4", group, {70, 52, 197, 21}, {}, FieldGothic, true);
        row("Edit5", group, {70, 78, 197, 21}, {}, FieldGothic, true);
        row("Edit6", group, {70, 103, 196, 21}, {}, FieldGothic, true);
        row("Edit7", group, {70, 128, 158, 21}, {}, FieldGothic, true);
        row("Edit8", group, {70, 154, 110, 21}, {}, FieldGothic, false);
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(QString, family);
        QFETCH(bool, imeOpen);
        auto *w = m_form->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(), geometry);
        // The kind of widget decides which columns count. Whatever is no label, group box or check
        // box is taken to be an edit field.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->frameShadow(), QFrame::Sunken);
            // A caption that took the focus would turn up between the fields in tabOrder().
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            QCOMPARE(box->title(), caption);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            QCOMPARE(check->text(), caption);
            QVERIFY(!check->isChecked());
        } else {
            QCOMPARE(w->font().family(), family);
            QCOMPARE(w->font().pixelSize(), 13);
            QCOMPARE(w->testAttribute(Qt::WA_InputMethodEnabled), imeOpen);
        }
    }

    void tabOrder()
    {
        QStringList order;
        // The focus chain is a ring through all widgets of the window, hidden and unfocusable ones
        // included. The walk starts at the check box, filters out what Tab would skip and stops
        // when it is back there; the do-while lets the starting widget itself be counted.
        QWidget *w = m_form->CheckBox1;
        do {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == m_form)
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != m_form->CheckBox1);
        QCOMPARE(order.mid(0, 9), (QStringList{QStringLiteral("CheckBox1"), QStringLiteral("Edit1"), QStringLiteral("Edit2"),
                                               QStringLiteral("Edit3"), QStringLiteral("Edit4"), QStringLiteral("Edit5"),
                                               QStringLiteral("Edit6"), QStringLiteral("Edit7"), QStringLiteral("Edit8")}));
        // The comparison above looks at the first nine entries only; this one catches a tenth stop
        // after Edit8.
        QCOMPARE(order.size(), 9);
    }

    void theDefaultsGoIntoTheDocumentOnActivation()
    {
        QCOMPARE(edit(1)->text(), QStringLiteral("31500"));
        // For the subscriber and the addresses any text will do; the postal code has only its
        // shape checked, three digits, a hyphen and four digits.
        QVERIFY(!edit(2)->text().isEmpty());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{3}-\\d{4}$")).match(edit(3)->text()).hasMatch());
        QVERIFY(!edit(4)->text().isEmpty());
        QVERIFY(!edit(5)->text().isEmpty());
        QCOMPARE(edit(6)->text(), QStringLiteral("□□□□ソフト株式会社"));
        QCOMPARE(edit(7)->text(), QStringLiteral("□□\u3000□"));
        QCOMPARE(edit(8)->text(), QStringLiteral("03-1234-5678"));
        QCOMPARE(m_form->focusWidget(), edit(1));
        QCOMPARE(edit(1)->palette().color(QPalette::Base), Cyan);
        QCOMPARE(edit(2)->palette().color(QPalette::Base), QColor(Qt::white));
        verifyBoxes();
        // The form filled the boxes by itself, and that must not count as a change by the user;
        // otherwise closing an untouched form would ask about discarding changes.
        QVERIFY(doc().Saved());
        QVERIFY(m_answerer->seen.isEmpty());
    }

    void realKeysReachTheFieldWhereverThePointerRests()
    {
        // Returns the exit code of xdotool, which the comparisons below expect to be 0. The keys
        // come from the X server and go where the keyboard focus is, unlike QTest's, which are
        // sent straight to a given widget.
        const auto xdotool = [](const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args); };
        const auto at = [](QWidget *w) {
            const QPoint p = w->mapToGlobal(w->rect().center());
            return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
        };
        const QStringList overEngine = at(m_form->PanelLeft);
        const QStringList click{QStringLiteral("click"), QStringLiteral("1")};
        // `type` has to come last in a chained command, as it takes the arguments after it as
        // text.
        const QStringList type{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40")};

        // Right after the activation, with the pointer over the docked engine.
        QCOMPARE(xdotool(overEngine + QStringList{QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("BackSpace")}
                         + type + QStringList{QStringLiteral("9x8")}),
                 0);
        // End and BackSpace turn 31500 into 3150; of the typed 9x8 the letter is refused, which
        // leaves 315098.
        QVERIFY(waitUntil([this] { return edit(1)->text() == QStringLiteral("315098"); }, 5000));
        QVERIFY(waitUntil([this] { return m_form->wdfGetTextBoxText(1) == QStringLiteral("\\315098"); }, 5000));

        // After a click into the engine, a click back into the same field; each
        // click has moved the keyboard before the next step (the engine takes
        // the focus when it gets round to its click).
        QCOMPARE(xdotool(overEngine + click), 0);
        QVERIFY(waitUntil([&] { return focusWithin(m_form->wdfWordHandle()); }, 5000));
        QCOMPARE(xdotool(at(edit(1)) + click), 0);
        QVERIFY(waitUntil([&] { return focusWithin(m_form->PanelRight->winId()) && edit(1)->hasFocus(); }, 5000));
        // The click may have set the caret anywhere in the number, so End goes first; then the
        // pointer moves back over the engine and the 7 makes 3150987.
        QCOMPARE(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("End")} + overEngine + type
                         + QStringList{QStringLiteral("7")}),
                 0);
        QVERIFY(waitUntil([this] { return edit(1)->text() == QStringLiteral("3150987"); }, 5000));
        QVERIFY(doc().Saved());
        // The tests that follow expect the default amount.
        edit(1)->setText(QStringLiteral("31500"));
    }

    void escapeInAFieldLeavesTheFormOpen()
    {
        const QMap<int, QString> before = expectedBoxes();
        for (int n = 1; n <= 8; ++n) {
            const QString text = edit(n)->text();
            // A real click for each field, since the Escape that follows is a real key and goes to
            // whatever has the keyboard. The form is checked after each press so that a failure
            // names the field.
            QVERIFY(testsupport::clickOn(edit(n)));
            QVERIFY(testsupport::pressKeysHere({QStringLiteral("Escape")}));
            QVERIFY2(m_form->isVisible(), qPrintable(QStringLiteral("Escape in Edit%1 closed the form").arg(n)));
            QCOMPARE(edit(n)->text(), text);
        }
        QCOMPARE(expectedBoxes(), before);
    }

    void keysFollowTheCaretWhenTheFormIsActivatedAgain()
    {
        const auto xdotool = [](const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args); };
        const auto activate = [&](QWidget *w) {
            // Through the window manager, as a user switching windows does.
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w->winId())});
            QVERIFY(waitUntil([w] { return w->isActiveWindow(); }, 5000));
        };
        // The text of the document before any key. Digits that went astray into the engine would
        // show up as a difference from it.
        const QString body = doc().Content().Text();
        const QPoint p = edit(1)->mapToGlobal(edit(1)->rect().center());
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                 QStringLiteral("1"), QStringLiteral("key"), QStringLiteral("End")});
        // The 88 has to be added at the end of the amount for the check below, so the caret must
        // be there before the windows are switched.
        QVERIFY(waitUntil([this] { return edit(1)->hasFocus() && edit(1)->cursorPosition() == edit(1)->text().size(); }, 5000));
        for (int round = 0; round < 2; ++round) {
            activate(m_launcher);
            activate(m_form);
            // The pointer rests over the engine, as it often does.
            const QPoint e = m_form->PanelLeft->mapToGlobal(m_form->PanelLeft->rect().center());
            xdotool({QStringLiteral("mousemove"), QString::number(e.x()), QString::number(e.y()), QStringLiteral("type"),
                     QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("88")});
            QVERIFY2(waitUntil([&] { return edit(1)->text().endsWith(QStringLiteral("88")); }, 5000), qPrintable(edit(1)->text()));
            QCOMPARE(doc().Content().Text(), body);
            // Without this the second round would prove nothing: 3150088 already ends in 88 before
            // a key arrives. setText() also puts the caret at the end for that round.
            edit(1)->setText(QStringLiteral("31500"));
        }
        // After a click into the engine, typed text lands in the document.
        const QPoint e = m_form->PanelLeft->mapToGlobal(m_form->PanelLeft->rect().center());
        QVERIFY(testsupport::clickInto(m_form->wdfWordHandle(), e));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("zq")});
        QVERIFY(waitUntil([&] { return doc().Content().Text() != body; }, 5000));
        QCOMPARE(edit(1)->text(), QStringLiteral("31500"));
        // The document as it was, so that the later steps see only field changes.
        xdotool({QStringLiteral("key"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace")});
        QVERIFY(waitUntil([&] { return doc().Content().Text() == body; }, 5000));
        // Typing and deleting leave the text as it was but the document changed; the flag has to
        // be put back by hand, or later checks for a saved document fail.
        m_form->wdfWordDoc()->setSaved(true);
    }

    void typingIntoAFieldFillsItsBoxes_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        // Whether the document counted as saved before the change: the change
        // leaves that as it was.
        QTest::addColumn<bool>("saved");
        QTest::newRow("amount") << 1 << QStringLiteral("4200") << true;
        QTest::newRow("subscriber") << 2 << QStringLiteral("東西商事株式会社") << false;
        QTest::newRow("postal code") << 3 << QStringLiteral("530-0001") << true;
        QTest::newRow("address 1") << 4 << QStringLiteral("大阪府大阪市北区梅田一丁目１番") << false;
        QTest::newRow("address 2") << 5 << QStringLiteral("梅田センタービル２０階") << true;
        QTest::newRow("organisation") << 6 << QStringLiteral("有限会社見本") << false;
        QTest::newRow("name") << 7 << QStringLiteral("見本\u3000花子") << true;
        QTest::newRow("telephone") << 8 << QStringLiteral("06-9876-5432") << false;
    }

    void typingIntoAFieldFillsItsBoxes()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        // Set before the field is emptied: the emptying is a field change too, and both it and the
        // typing have to leave the flag alone.
        doc().setSaved(saved);
        clearByKeys(edit(field));
        typeInto(edit(field), typed);
        QCOMPARE(edit(field)->text(), typed);
        // Every box, so that a change reaching a wrong box shows too.
        verifyBoxes();
        QCOMPARE(doc().Saved(), saved);
        doc().setSaved(true);
    }

    void theSavedFileHoldsWhatTheFieldsSay()
    {
        const QString docx = m_dir.filePath(QStringLiteral("写し.docx"));
        // A DOCX copy lets the test see what is really stored, independently of what the engine
        // answers when asked.
        doc().SaveCopyAs(docx, QStringLiteral("MS Word 2007 XML"));
        const auto boxes = docxxml::textBoxes(docx);
        const auto expected = expectedBoxes();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // The engine counts shapes by index while the file is searched by shape name, so the
            // name is the link between the two.
            const QString name = doc().Shapes().Item(it.key()).Name();
            QStringList lines;
            for (const auto &p : boxes.value(name))
                lines << p.text;
            // The engine separates paragraphs with a carriage return; the file has them as
            // separate elements, joined here the same way.
            QCOMPARE(lines.join(QLatin1Char('\r')), it.value());
        }
        const auto check = [&](int index, const QString &face, const QString &halfPoints, const QString &pitch,
                               const QStringList &alignments) {
            const auto paragraphs = boxes.value(doc().Shapes().Item(index).Name());
            // An unknown box name gives an empty list, and the loop would then pass without having
            // checked anything.
            QVERIFY(!paragraphs.isEmpty());
            for (const auto &p : paragraphs) {
                QCOMPARE(p.ascii, face);
                QCOMPARE(p.eastAsia, face);
                QCOMPARE(p.sz, halfPoints);
                QCOMPARE(p.lineRule, QStringLiteral("exact"));
                QCOMPARE(p.line, pitch);
                QVERIFY2(alignments.contains(p.jc), qPrintable(p.jc));
            }
        };
        // Sizes in the file are half points and line pitches twentieths of a point: 24 is 12 pt
        // and 240 is a pitch of 12 pt. For the payer box, 16 and 200 are 8 pt and 10 pt.
        check(4, Gothic, QStringLiteral("24"), QStringLiteral("240"), {QStringLiteral("center")});
        check(5, Gothic, QStringLiteral("18"), QStringLiteral("240"), {QStringLiteral("center")});
        // Left is the default alignment, so the file may leave it out altogether, which reads as
        // an empty string, or name it in either of two ways.
        check(2, Mincho, QStringLiteral("16"), QStringLiteral("200"), {QString(), QStringLiteral("left"), QStringLiteral("start")});
    }

    void theSubscriberAndPayerBoxesAreFormatted_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("face");
        QTest::addColumn<float>("size");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<float>("pitch");
        // The same formats as in the saved file, here in points as the engine reports them.
        QTest::newRow("subscriber") << 4 << Gothic << 12.0f << int(engine::Word::wdAlignParagraphCenter) << 12.0f;
        QTest::newRow("subscriber, small") << 5 << Gothic << 9.0f << int(engine::Word::wdAlignParagraphCenter) << 12.0f;
        QTest::newRow("payer") << 2 << Mincho << 8.0f << int(engine::Word::wdAlignParagraphLeft) << 10.0f;
    }

    void theSubscriberAndPayerBoxesAreFormatted()
    {
        QFETCH(int, index);
        QFETCH(QString, face);
        QFETCH(float, size);
        QFETCH(int, alignment);
        QFETCH(float, pitch);
        const Range r = box(index);
        QCOMPARE(r.Font().Name(), face);
        // Japanese characters take the Far East font, Latin letters and digits the plain one; both
        // have to be set for the box to look uniform.
        QCOMPARE(r.Font().NameFarEast(), face);
        QCOMPARE(r.Font().Size(), size);
        QCOMPARE(r.ParagraphFormat().Alignment(), alignment);
        QCOMPARE(r.Paragraphs().LineSpacingRule(), int(engine::Word::wdLineSpaceExactly));
        QCOMPARE(r.Paragraphs().LineSpacing(), pitch);
    }

    void theAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // No amount is written as a single space, not as an empty box.
        QTest::newRow("empty") << QString() << QStringLiteral(" ");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral(" ");
        QTest::newRow("zeros") << QStringLiteral("000") << QStringLiteral(" ");
        QTest::newRow("leading zeros") << QStringLiteral("00100") << QStringLiteral("\\100");
        // The largest signed 32-bit value is the limit. One more is written like no amount at all,
        // not cut short or wrapped round to a negative number, though the field keeps the digits.
        QTest::newRow("largest") << QStringLiteral("2147483647") << QStringLiteral("\\2147483647");
        QTest::newRow("one beyond") << QStringLiteral("2147483648") << QStringLiteral(" ");
        QTest::newRow("far beyond") << QStringLiteral("99999999999999999999") << QStringLiteral(" ");
        // The last row leaves the field at the default amount.
        QTest::newRow("plain") << QStringLiteral("31500") << QStringLiteral("\\31500");
    }

    void theAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        clearByKeys(edit(1));
        QTest::keyClicks(edit(1), text);
        QCOMPARE(edit(1)->text(), text);
        QCOMPARE(m_form->wdfGetTextBoxText(1), written);
        // The amount goes into two boxes of the form, 1 and 8.
        QCOMPARE(m_form->wdfGetTextBoxText(8), written);
        QVERIFY(doc().Saved());
    }

    void enterMovesThroughTheFields_data()
    {
        QTest::addColumn<bool>("back");
        QTest::addColumn<QList<int>>("visited");
        // The walk starts in Edit1, so the first Enter leads to Edit2. After Edit8 it wraps to
        // Edit1 and passes over the check box, which Tab does stop at. The ninth step shows that
        // the round goes on.
        QTest::newRow("Enter") << false << QList<int>{2, 3, 4, 5, 6, 7, 8, 1, 2};
        QTest::newRow("Shift+Enter") << true << QList<int>{8, 7, 6, 5, 4, 3, 2, 1, 8};
    }

    void enterMovesThroughTheFields()
    {
        QFETCH(bool, back);
        QFETCH(QList<int>, visited);
        const auto texts = [this] {
            QStringList t;
            for (int i = 1; i <= 8; ++i)
                t << edit(i)->text();
            return t;
        };
        const QStringList before = texts();
        // A click, as a user starts. The engine may have had the keys last: the
        // toolkit then counts the form inactive once its focus-in wait (about
        // 0.4 s) is over, and a focus set from code colours nothing.
        QVERIFY(testsupport::clickOn(edit(1)));
        QCOMPARE(m_form->focusWidget(), edit(1));
        for (int n : visited) {
            // Remembered before the key, as the field that is left has to turn white again while
            // the new one turns cyan.
            QWidget *from = m_form->focusWidget();
            QTest::keyClick(from, Qt::Key_Return, back ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(m_form->focusWidget(), edit(n));
            QCOMPARE(edit(n)->palette().color(QPalette::Base), Cyan);
            QCOMPARE(from->palette().color(QPalette::Base), QColor(Qt::white));
        }
        // The key itself went nowhere.
        QCOMPARE(texts(), before);
        QVERIFY(m_form->isVisible());
    }

    void whatEachFieldLetsIn_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("kept");
        // The number fields: amount, postal code and telephone. Only ASCII digits get in,
        // whichever way the text comes.
        for (int f : {1, 3, 8}) {
            QTest::addRow("Edit%d full-width digit typed", f) << f << Input::Keys << QStringLiteral("１") << QString();
            QTest::addRow("Edit%d full-width digit from the input method", f) << f << Input::InputMethod << QStringLiteral("１") << QString();
            // A paste is filtered character by character and not refused as a whole: of 1２ab3 the
            // full-width 2 and the letters drop out and 13 remains.
            QTest::addRow("Edit%d pasted mix", f) << f << Input::Paste << QStringLiteral("1２ab3") << QStringLiteral("13");
            QTest::addRow("Edit%d letters typed", f) << f << Input::Keys << QStringLiteral("a") << QString();
        }
        // The hyphen separates the amount from the other two number fields: it is refused here but
        // kept in the postal code and the telephone number.
        QTest::newRow("Edit1 hyphen") << 1 << Input::Keys << QStringLiteral("-") << QString();
        QTest::newRow("Edit3 hyphen") << 3 << Input::Keys << QStringLiteral("-") << QStringLiteral("-");
        QTest::newRow("Edit8 hyphen pasted") << 8 << Input::Paste << QStringLiteral("03-1") << QStringLiteral("03-1");
        QTest::newRow("Edit1 digits") << 1 << Input::Keys << QStringLiteral("7") << QStringLiteral("7");
        QTest::newRow("Edit2 anything") << 2 << Input::Keys << QStringLiteral("１a-") << QStringLiteral("１a-");
        QTest::newRow("Edit4 input method") << 4 << Input::InputMethod << QStringLiteral("１丁目") << QStringLiteral("１丁目");
    }

    void whatEachFieldLetsIn()
    {
        QFETCH(int, field);
        QFETCH(Input, input);
        QFETCH(QString, offered);
        QFETCH(QString, kept);
        QLineEdit *e = edit(field);
        clearByKeys(e);
        switch (input) {
        case Input::Keys:
            // One key event per character, so each is judged alone, as when typed.
            for (QChar c : offered)
                typeChar(e, c);
            break;
        case Input::InputMethod:
            commit(e, offered);
            break;
        case Input::Paste:
            QGuiApplication::clipboard()->setText(offered);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        QCOMPARE(e->text(), kept);
        verifyBoxes();
        // Backspace passes every filter.
        if (!kept.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Backspace);
            QCOMPARE(e->text(), kept.chopped(1));
        }
    }

    void anEngineErrorEndsInTheStandardMessage()
    {
        // A document whose second shape is a line: the formatted payer block
        // fails there once the box has been found.
        const QString fixture = m_dir.filePath(QStringLiteral("線の入った文書.odt"));
        shapefixture::writeShapeDocument(fixture);
        const qsizetype seenBefore = m_answerer->seen.size();
        auto *other = new TqvWordFormEx2(m_launcher);
        other->setWdfFileFullPath(fixture);
        other->show();
        // The defaults of the four payer fields: their writes are queued, and the
        // failing write is reported once for the changes that waited together.
        QVERIFY(waitUntil([&] { return m_answerer->seen.size() > seenBefore; }, 90000));
        QTest::qWait(500);
        const qsizetype afterDefaults = m_answerer->seen.size();
        QVERIFY(afterDefaults <= seenBefore + 4);
        const SeenDialog shown = m_answerer->seen.last();
        QCOMPARE(shown.title, QCoreApplication::applicationName());
        QCOMPARE(shown.text, QStringLiteral("この図形には文字列を入れられません．　　"));
        QCOMPARE(shown.buttons, QStringList{QStringLiteral("OK")});
        // The failed write did not leave the document unable to count changes:
        // the user's typing in it still makes it unsaved.
        other->wdfFlushTextBoxes();
        other->wdfWordDoc()->setSaved(true);
        QVERIFY(typeIntoDocument(*other, QStringLiteral("zq")));
        QVERIFY(waitUntil([&] { return !other->wdfWordDoc()->Saved(); }, 5000));

        auto *address2 = other->findChild<QLineEdit *>(QStringLiteral("Edit5"));
        other->wdfWordDoc()->setSaved(false);
        const QString before = address2->text();
        address2->setFocus();
        QTest::keyClick(address2, Qt::Key_End);
        typeInto(address2, QStringLiteral("X"));
        QVERIFY(waitUntil([&] { return m_answerer->seen.size() == afterDefaults + 1; }, 10000));
        QCOMPARE(address2->text(), before + QStringLiteral("X"));
        // The rest of the change, the saved flag included, did not happen.
        QVERIFY(!other->wdfWordDoc()->Saved());
        // The subscriber boxes, which the fixture can hold, were written.
        QCOMPARE(other->wdfGetTextBoxText(4), other->Edit2->text());

        // Unsaved: closing asks, and goes on when told to.
        other->close();
        QVERIFY(waitUntil([&] { return !other->isVisible(); }, 20000));
        QCOMPARE(m_answerer->seen.size(), afterDefaults + 2);
        QCOMPARE(m_answerer->seen.last().title, QStringLiteral("確認"));
        delete other;
    }

    void aFailedFormattedWriteSkipsOnlyTheRestOfItsChange()
    {
        // Nine boxes with a line at 2: each payer change's formatted block is
        // found there and fails, before the plain block of the same change.
        const QString fixture = m_dir.filePath(QStringLiteral("二番が線の文書.odt"));
        shapefixture::writeFramesWithLine(fixture, 9, 2);
        const QString failure = QStringLiteral("この図形には文字列を入れられません．　　");
        const qsizetype seenBefore = m_answerer->seen.size();
        auto other = std::make_unique<TqvWordFormEx2>(m_launcher);
        other->setWdfFileFullPath(fixture);
        other->show();
        QVERIFY(waitUntil([&] { return other->wdfGetTextBoxText(7) == QStringLiteral("03-1234-5678"); }, 90000));
        QVERIFY(waitUntil([&] { return m_answerer->seen.size() > seenBefore; }, 10000));
        other->wdfFlushTextBoxes();
        QTest::qWait(500);
        const qsizetype afterDefaults = m_answerer->seen.size();
        // One message for each payer change whose write ran (a newer one
        // replaces a write still waiting), each the engine's refusal.
        QVERIFY(afterDefaults <= seenBefore + 4);
        for (qsizetype i = seenBefore; i < afterDefaults; ++i) {
            QCOMPARE(m_answerer->seen[i].text, failure);
            QCOMPARE(m_answerer->seen[i].title, QCoreApplication::applicationName());
        }
        // The plain block was never written; the other fields' boxes were.
        const auto expected = transferboxes::expectedBoxes(*other);
        for (int box : {1, 4, 5, 7, 8, 9})
            QCOMPARE(other->wdfGetTextBoxText(box), expected.value(box));
        QCOMPARE(other->wdfGetTextBoxText(6), shapefixture::frameText(6));

        // The engine stands still while the user adds to the second address
        // line and changes the telephone number, then clicks 拡大, whose
        // action waits for those writes; the engine goes on meanwhile, and
        // stands still for a moment once more at the failure. The failure's
        // message is read for longer than the engine is given to answer an
        // action.
        const View view = other->wdfWordApp()->ActiveWindow().View();
        const int zoomBefore = view.Zoom().Percentage();
        const pid_t engine = other->wdfWordApp()->ProcessId();
        ::kill(engine, SIGSTOP);
        auto goOn = qScopeGuard([&] { ::kill(engine, SIGCONT); });
        QVERIFY(clickOn(other->Edit5));
        QVERIFY(pressKeysHere({QStringLiteral("End"), QStringLiteral("X")}));
        QVERIFY(clickOn(other->Edit8));
        QVERIFY(pressKeysHere({QStringLiteral("End"), QStringLiteral("BackSpace"), QStringLiteral("9")}));
        QCOMPARE(other->Edit8->text(), QStringLiteral("03-1234-5679"));
        QVERIFY(other->Edit5->text().endsWith(QLatin1Char('X')));
        QVERIFY(!other->wdfTextBoxesIdle());
        m_answerer->readMs = TqvWordFormEx2::EngineAnswerBoundMs + 2000;
        const auto readQuickly = qScopeGuard([this] { m_answerer->readMs = 0; });
        HoldAtFailure hold(engine);
        connect(other->btnZoomUp, &QAbstractButton::pressed, this,
            [engine] { QTimer::singleShot(300, [engine] { ::kill(engine, SIGCONT); }); });
        QSignalSpy zoomed(other->btnZoomUp, &QAbstractButton::clicked);
        clickAtScreen(other->btnZoomUp->mapToGlobal(other->btnZoomUp->rect().center()));
        QVERIFY(waitUntil([&] { return zoomed.count() > 0; }, 20000));
        QVERIFY(waitUntil([&] { return m_answerer->seen.size() > afterDefaults; }, 10000));
        QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }, 20000));
        QTest::qWait(500);
        QVERIFY(hold.held() && hold.released);

        // Told once, as before; the engine that refused lives on, and the
        // click's own action was done.
        QCOMPARE(m_answerer->seen.size(), afterDefaults + 1);
        QCOMPARE(m_answerer->seen.last().text, failure);
        QCOMPARE(other->wdfWordApp()->ProcessId(), engine);
        QVERIFY(other->wdfWordApp()->IsAlive());
        QVERIFY(view.Zoom().Percentage() > zoomBefore);
        // The failed change skipped its plain block, the field keeps its text,
        // and the telephone number, a change of its own, reached its box.
        QCOMPARE(other->wdfGetTextBoxText(6), shapefixture::frameText(6));
        QVERIFY(other->Edit5->text().endsWith(QLatin1Char('X')));
        QCOMPARE(other->wdfGetTextBoxText(7), QStringLiteral("03-1234-5679"));
        QCOMPARE(m_answerer->seen.size(), afterDefaults + 1);
        other->close();
        QVERIFY(waitUntil([&] { return !other->isVisible(); }, 20000));
    }

    void anEditInTheDocumentStillBringsTheCloseQuestion()
    {
        const auto other = formOnCopy(QStringLiteral("振替の写し.doc"));
        QVERIFY(other);
        other->wdfFlushTextBoxes();
        // The starting point: writing the defaults has left the copy saved, so the unsaved state
        // below comes from the typing alone.
        QVERIFY(other->wdfWordDoc()->Saved());
        // The user types into the document itself, then changes a field.
        QVERIFY(typeIntoDocument(*other, QStringLiteral("zq")));
        QVERIFY(waitUntil([&] { return !other->wdfWordDoc()->Saved(); }, 5000));
        auto *organisation = other->findChild<QLineEdit *>(QStringLiteral("Edit6"));
        organisation->setFocus();
        QTest::keyClick(organisation, Qt::Key_End);
        typeInto(organisation, QStringLiteral("追記"));
        QVERIFY(waitUntil([&] { return other->wdfGetTextBoxText(6).contains(QStringLiteral("追記")); }, 10000));
        // A field write puts back the state it found. If it always ended in saved, the user's own
        // edit would be forgotten here and closing would discard it without a word.
        QVERIFY(!other->wdfWordDoc()->Saved());

        const qsizetype seenBefore = m_answerer->seen.size();
        other->close();
        QVERIFY(waitUntil([&] { return !other->isVisible(); }, 20000));
        QCOMPARE(m_answerer->seen.size(), seenBefore + 1);
        QCOMPARE(m_answerer->seen.last().text,
                 QStringLiteral("現在の文書は変更されています．変更を破棄してよろしいですか．　　"));
    }

    void anEditMadeWhileABoxWriteHoldsTheSavedStateStillCounts()
    {
        const auto other = formOnCopy(QStringLiteral("書き込み中の編集.doc"));
        QVERIFY(other);
        // The keyboard goes into the document while the engine still runs; a stopped engine could
        // not take the focus from a click.
        QVERIFY(clickInto(other->wdfWordHandle(), other->PanelLeft->mapToGlobal(other->PanelLeft->rect().center())));
        other->wdfFlushTextBoxes();
        other->wdfWordDoc()->setSaved(true);
        const QString body = other->wdfWordDoc()->document().Content().Text();

        // The engine stops in the middle of field changes (made by code: the
        // keyboard stays in the document), and the user types into the
        // document meanwhile. Each write keeps the saved state while it runs.
        const pid_t engine = other->wdfWordApp()->ProcessId();
        ::kill(engine, SIGSTOP);
        // A failed check returns from the test at once. The guard then wakes the engine, as
        // otherwise closing the form would wait for a process that stands still.
        auto goOn = qScopeGuard([&] { ::kill(engine, SIGCONT); });
        // Boxes of their own each: the queue keeps only the last write of a box.
        other->Edit1->setText(QStringLiteral("31501"));
        other->Edit2->setText(other->Edit2->text() + QStringLiteral("追"));
        other->Edit3->setText(QStringLiteral("100-0002"));
        other->Edit6->setText(other->Edit6->text() + QStringLiteral("追"));
        other->Edit8->setText(QStringLiteral("03-1234-5679"));
        // The writes have to be still pending at this point, or the typing below would not fall
        // into the middle of them.
        QVERIFY(!other->wdfTextBoxesIdle());
        QVERIFY(focusWithin(other->wdfWordHandle()));
        // The stopped engine does not read its input, so the keys wait for it and reach it only
        // once it runs again, along with the pending writes.
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("zq")});
        goOn.dismiss();
        ::kill(engine, SIGCONT);
        other->wdfFlushTextBoxes();
        // The engine takes its keys one by one: a read between them has only the first.
        QVERIFY(waitUntil([&] {
            const QString text = other->wdfWordDoc()->document().Content().Text();
            return text != body && text.contains(QStringLiteral("zq"));
        }, 10000));
        // The field change must get through as well: neither the typing nor the write may cost the
        // other.
        QVERIFY(other->wdfGetTextBoxText(6).contains(other->Edit6->text()));

        // The close asks; the user keeps the form and saves the document.
        const QString closeQuestion = QStringLiteral("現在の文書は変更されています．変更を破棄してよろしいですか．　　");
        // The usual answerer says OK to everything and would discard the changes, so it has to be
        // gone before one that cancels takes over.
        delete m_answerer;
        m_answerer = nullptr;
        // Declared before `keep` and therefore run after it is destroyed: there are never two
        // answerers at once, and the later tests find m_answerer set again even if a check here
        // fails.
        const auto answerAsBefore = qScopeGuard([this] {
            m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        });
        ModalAnswerer keep([&](int, const SeenDialog &d) {
            return d.text == closeQuestion ? QStringLiteral("キャンセル") : QStringLiteral("OK");
        });
        other->close();
        QVERIFY(waitUntil([&] { return !keep.seen.isEmpty(); }, 20000));
        QCOMPARE(keep.seen.size(), 1);
        QCOMPARE(keep.seen[0].text, closeQuestion);
        QVERIFY(other->isVisible());
        const QString saved = m_dir.filePath(QStringLiteral("書き込み中の編集.docx"));
        QVERIFY(other->wdfWordFileSave(saved));
        QProcess unzip;
        // A DOCX file is a zip archive; -p prints the document part to standard output without
        // unpacking anything to disk.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), saved, QStringLiteral("word/document.xml")});
        QVERIFY(unzip.waitForFinished(10000));
        const QString content = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY2(content.contains(QStringLiteral("zq")), qPrintable(content.right(2000)));
        // The end of the default organisation name with the character added while the engine stood
        // still. Together with zq it shows that both edits are in the file.
        QVERIFY(content.contains(QStringLiteral("ソフト株式会社追")));
        other->close();
        QVERIFY(waitUntil([&] { return !other->isVisible(); }, 20000));
        // Saving settled the changes, so the second close goes through with no further question.
        QCOMPARE(keep.seen.size(), 1);
    }

    // Last: the form goes.
    void closingAfterFieldChangesAsksNothingAndEndsTheEngine()
    {
        // The other form's engine may still be ending in the background.
        QVERIFY(waitUntil([] { return enginePids().size() == 1; }, 15000));
        const QList<pid_t> engines = enginePids();
        const qsizetype seenBefore = m_answerer->seen.size();
        edit(6)->setFocus();
        typeInto(edit(6), QStringLiteral("追記"));
        // Closing straight after the typing, with no flush in between, so the last write may still
        // be in the queue; even then there must be no question.
        m_form->close();
        QVERIFY(waitUntil([this] { return !m_form->isVisible(); }, 20000));
        QCOMPARE(m_answerer->seen.size(), seenBefore);
        // The form is only hidden at this point and is deleted in cleanupTestCase(); the engine
        // has to end with the closing, not with the deletion.
        QVERIFY(waitUntil([&] { return !processAlive(engines.first()); }, 15000));
    }
};

QTEST_MAIN(TransferForm)
#include "tst_voucherpad_form.moc"
