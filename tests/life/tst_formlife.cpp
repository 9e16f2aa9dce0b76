// The form's life with its engine, run against an in-process stand-in: every
// order of opens, failures, engine ends, reopen answers and closes the real
// engine shows only now and then, each in milliseconds. The real engine's own
// tests (tests/hostform, tests/voucherpad) show that the form lives it.
#include "StandInEngine.h"

#include <QtTest>

using Act = StandInEngine::Act;
using Step = StandInEngine::Step;
using State = wordhost::TFormLifeState;
using Scenario = std::function<void(StandInEngine &)>;
// Lets a std::function travel through a test data column and come out again by QFETCH.
Q_DECLARE_METATYPE(Scenario)

namespace {
const QString A = QStringLiteral("/docs/a.doc");
const QString B = QStringLiteral("/docs/b.doc");
const QString T = QStringLiteral("/docs/t.dot");
const QString Gone = QStringLiteral("ワードプロセッサとの接続が切れました．");
const QString NoAnswer = QStringLiteral("ワードプロセッサが応答しないため，処理を中止しました．");

// Until the event happened (the life runs from the event loop, as the form's does).
void waitFor(StandInEngine &s, const QString &event)
{
    // A failed QVERIFY2 leaves only this helper, not the scenario that called it; lifeCycle checks
    // for that afterwards. An event already in the log ends the wait at once.
    QVERIFY2(QTest::qWaitFor([&] { return s.events.contains(event); }, 2000), qPrintable(event));
}

// For a form shown without a document, which logs nothing that waitFor could look for.
void waitForState(StandInEngine &s, State state)
{
    QVERIFY(QTest::qWaitFor([&] { return s.life.state() == state; }, 2000));
}

// Shows the form on A and waits for its document.
void opened(StandInEngine &s)
{
    s.show(A);
    waitFor(s, QStringLiteral("opened:a.doc"));
}

// Lets every step the life has queued run.
void drain()
{
    // One pass is not enough, as a queued call or zero timer may queue another that only a later
    // pass reaches.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class FormLifeTest : public QObject {
    Q_OBJECT
private slots:
    void lifeCycle_data();
    void lifeCycle();
};

// Each row gives a scenario, the whole event log expected from it in order, and how things stand
// at the end: the life's state, whether a document is open, and how many engines still run. A new
// row must list every event, since an extra or missing one fails the comparison.
void FormLifeTest::lifeCycle_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("document");
    QTest::addColumn<int>("liveEngines");

    const QString loadA = QStringLiteral("load:a.doc");
    const QString openedA = QStringLiteral("opened:a.doc");
    // The plan covers the first open only. When a reopen follows, the list is empty and that open
    // succeeds, which is why the Settle rows end with a document. Act and step are captured by
    // value because the returned lambda outlives this call.
    auto planned = [](Act act, Step at) {
        return [=](StandInEngine &s) {
            s.plans = {{act, at}};
            s.show(A);
        };
    };

    // ---- the first open
    QTest::newRow("open succeeds") << Scenario(opened) << QStringList{loadA, openedA} << State::Ready << true << 1;
    // lifeCheckOpen returns before the connect and the load, so there is no load line, and the
    // engine that show() connected is still running.
    QTest::newRow("file refused before the engine is asked")
        << Scenario(planned(Act::Refuse, Step::Check)) << QStringList{QStringLiteral("failed:文書が見つかりません．")}
        << State::Ready << false << 1;
    QTest::newRow("engine reports an error, goes on")
        << Scenario(planned(Act::Fail, Step::Load))
        << QStringList{loadA, QStringLiteral("failed:文書を読み込めません．"), QStringLiteral("error:文書を読み込めません．")}
        << State::Ready << false << 1;
    // Ended on purpose: the open's own error says it, and no engine end is told.
    QTest::newRow("engine would ask during the load")
        << Scenario(planned(Act::Ask, Step::Load))
        << QStringList{loadA, QStringLiteral("failed:ワードプロセッサが確認を求めたため，読み込みを中止しました．"),
                       QStringLiteral("error:ワードプロセッサが確認を求めたため，読み込みを中止しました．")}
        << State::Ready << false << 0;
    // The bound ends the engine on purpose, which queues no end report. So there is no "ended",
    // and no engine takes its place: 0 are left.
    QTest::newRow("load hangs past its bound")
        << Scenario(planned(Act::Hang, Step::Load))
        << QStringList{loadA, QStringLiteral("failed:") + NoAnswer, QStringLiteral("error:") + NoAnswer}
        << State::Ready << false << 0;
    // An end during the open is told once the open is over, and its errors are
    // not shown; a fresh engine takes the panel.
    QTest::newRow("engine dies once started")
        << Scenario(planned(Act::Die, Step::Connect))
        << QStringList{QStringLiteral("failed:") + Gone, QStringLiteral("ended"), QStringLiteral("tell")}
        << State::Ready << false << 1;
    // The load never finished, so there is no document to offer again: the user is told, not
    // asked. Engine 1 is dead and engine 2 is the one counted.
    QTest::newRow("engine dies during the load")
        << Scenario(planned(Act::Die, Step::Load))
        << QStringList{loadA, QStringLiteral("failed:") + Gone, QStringLiteral("ended"), QStringLiteral("tell")}
        << State::Ready << false << 1;
    // The document had counted as open: it is offered again.
    QTest::newRow("engine dies between the load and the docking, reopened")
        << Scenario(planned(Act::Die, Step::Settle))
        << QStringList{loadA, QStringLiteral("failed:") + NoAnswer, QStringLiteral("ended"), QStringLiteral("ask"),
                       loadA, openedA, QStringLiteral("reopened")}
        << State::Ready << true << 1;
    // Declining gives up the document, not the engine: a fresh one is connected all the same.
    QTest::newRow("engine dies between the load and the docking, declined")
        << Scenario([](StandInEngine &s) {
               s.reopenAnswers = {false};
               // A death at Settle reads as NoAnswer, not Gone, because lifeSettle found the
               // engine alive on entry and gives up on it.
               s.plans = {{Act::Die, Step::Settle}};
               s.show(A);
           })
        << QStringList{loadA, QStringLiteral("failed:") + NoAnswer, QStringLiteral("ended"), QStringLiteral("ask")}
        << State::Ready << false << 1;
    // The watchdog's kill is reported after the gate has given up already:
    // told once.
    QTest::newRow("engine stops answering after the load")
        << Scenario(planned(Act::Hang, Step::Settle))
        << QStringList{loadA, QStringLiteral("failed:") + NoAnswer, QStringLiteral("ended"), QStringLiteral("ask"),
                       loadA, openedA, QStringLiteral("reopened")}
        << State::Ready << true << 1;

    // ---- an engine that ends later
    QTest::newRow("engine dies while ready, reopened")
        << Scenario([](StandInEngine &s) {
               opened(s);
               // Only queues the end. The report, the question and the reopen play out in the
               // event loop while lifeCycle waits for the log.
               s.killEngine();
           })
        << QStringList{loadA, openedA, QStringLiteral("ended"), QStringLiteral("ask"), loadA, openedA,
                       QStringLiteral("reopened")}
        << State::Ready << true << 1;
    QTest::newRow("engine dies while ready, declined")
        << Scenario([](StandInEngine &s) {
               s.reopenAnswers = {false};
               opened(s);
               s.killEngine();
           })
        << QStringList{loadA, openedA, QStringLiteral("ended"), QStringLiteral("ask")} << State::Ready << false << 1;
    QTest::newRow("engine dies with no document")
        << Scenario([](StandInEngine &s) {
               // An empty path loads nothing, so a later engine end has no document to offer and
               // leads to "tell".
               s.show(QString());
               waitForState(s, State::Ready);
               s.killEngine();
           })
        << QStringList{QStringLiteral("ended"), QStringLiteral("tell")} << State::Ready << false << 1;
    QTest::newRow("engine dies during an action, told after it")
        << Scenario([](StandInEngine &s) {
               opened(s);
               // The end is reported while the action still holds the connection, yet "action"
               // comes before "ended". The action's own failure, MsgGone, leaves no "error:" line.
               s.useDocument([&] { s.killEngine(); });
           })
        << QStringList{loadA, openedA, QStringLiteral("action"), QStringLiteral("ended"), QStringLiteral("ask"),
                       loadA, openedA, QStringLiteral("reopened")}
        << State::Ready << true << 1;
    QTest::newRow("template made again from the template")
        << Scenario([](StandInEngine &s) {
               s.show(QString());
               waitForState(s, State::Ready);
               // Goes into the engine show() connected, which has held nothing so far. The second
               // "(T)" in the log shows that the reopen makes a new document from the template
               // instead of opening the template itself.
               s.openFile(T, true);
               s.killEngine();
           })
        << QStringList{QStringLiteral("load:t.dot(T)"), QStringLiteral("opened:t.dot"), QStringLiteral("ended"),
                       QStringLiteral("ask"), QStringLiteral("load:t.dot(T)"), QStringLiteral("opened:t.dot"),
                       QStringLiteral("reopened")}
        << State::Ready << true << 1;
    QTest::newRow("engine dies again during the reopen's load")
        << Scenario([](StandInEngine &s) {
               opened(s);
               // Set after the first open is over, so it hits the reopen. Engine 1 dies while
               // ready, engine 2 during the reopen's load, and engine 3 is left without a
               // document.
               s.plans = {{Act::Die, Step::Load}};
               s.killEngine();
           })
        << QStringList{loadA, openedA, QStringLiteral("ended"), QStringLiteral("ask"), loadA,
                       QStringLiteral("failed:") + Gone, QStringLiteral("ended"), QStringLiteral("tell")}
        << State::Ready << false << 1;
    QTest::newRow("engine dies again after the reopen counted its document")
        << Scenario([](StandInEngine &s) {
               // Yes to the first question, no to the second. The second end is asked about
               // because the reopen's load had finished; without the planned no, the default yes
               // would load the document a third time.
               s.reopenAnswers = {true, false};
               opened(s);
               s.plans = {{Act::Die, Step::Settle}};
               s.killEngine();
           })
        << QStringList{loadA, openedA, QStringLiteral("ended"), QStringLiteral("ask"), loadA,
                       QStringLiteral("failed:") + NoAnswer, QStringLiteral("ended"), QStringLiteral("ask")}
        << State::Ready << false << 1;
    // Its end is noticed only after the next open has replaced it: nothing is
    // left to bring back.
    QTest::newRow("engine dies as the next open replaces it")
        << Scenario([](StandInEngine &s) {
               opened(s);
               s.killEngine();
               // No turn of the event loop lies between the kill and this open. The open finds
               // engine 1 dead and connects engine 2, so the queued report about engine 1 no
               // longer matches and neither "ended" nor "ask" appears.
               s.openFile(B);
           })
        << QStringList{loadA, openedA, QStringLiteral("load:b.doc"), QStringLiteral("opened:b.doc")} << State::Ready
        << true << 1;

    // ---- closing
    QTest::newRow("close waits for the open under way")
        << Scenario([](StandInEngine &s) {
               // The hook runs before the load completes, but "opened" still comes ahead of
               // "discard?": the close is put off until the open is over.
               s.onStep[Step::Load] = [&] { s.requestClose(); };
               s.show(A);
           })
        << QStringList{loadA, openedA, QStringLiteral("discard?"), QStringLiteral("closed")} << State::Closing << false
        << 0;
    QTest::newRow("close during an open whose engine dies tells no end")
        << Scenario([](StandInEngine &s) {
               s.plans = {{Act::Die, Step::Load}};
               // The hook runs ahead of the plan's act, so the close is already asked for when the
               // engine dies. With no document open there is no "discard?" either.
               s.onStep[Step::Load] = [&] { s.requestClose(); };
               s.show(A);
           })
        << QStringList{loadA, QStringLiteral("failed:") + Gone, QStringLiteral("closed")} << State::Closing << false
        << 0;
    QTest::newRow("close during the reopen question")
        << Scenario([](StandInEngine &s) {
               opened(s);
               // No answer is planned, so the question still returns yes. The close wins over it:
               // no load follows.
               s.whileAsking = [&] { s.requestClose(); };
               s.killEngine();
           })
        << QStringList{loadA, openedA, QStringLiteral("ended"), QStringLiteral("ask"), QStringLiteral("closed")}
        << State::Closing << false << 0;
    QTest::newRow("close during the reopen's load")
        << Scenario([](StandInEngine &s) {
               opened(s);
               // Set only after the first open, because a hook runs once and would otherwise be
               // used up by that open's load.
               s.onStep[Step::Load] = [&] { s.requestClose(); };
               s.killEngine();
           })
        << QStringList{loadA, openedA, QStringLiteral("ended"), QStringLiteral("ask"), loadA, openedA,
                       QStringLiteral("reopened"), QStringLiteral("discard?"), QStringLiteral("closed")}
        << State::Closing << false << 0;
    QTest::newRow("stuck engine never keeps the form open")
        << Scenario([](StandInEngine &s) {
               opened(s);
               // Asking about unsaved changes now throws, so the log goes straight to "closed"
               // without "discard?".
               s.engineStuckAtClose = true;
               s.requestClose();
           })
        << QStringList{loadA, openedA, QStringLiteral("closed")} << State::Closing << false << 0;
    QTest::newRow("close declined, then allowed")
        << Scenario([](StandInEngine &s) {
               opened(s);
               s.discardAllowed = false;
               s.requestClose();
               // The refusal has taken effect by the time requestClose returns, and the same form
               // can be closed later. A failure here leaves just the lambda, as in waitFor.
               QCOMPARE(s.life.state(), State::Ready);
               s.discardAllowed = true;
               s.requestClose();
           })
        << QStringList{loadA, openedA, QStringLiteral("discard?"), QStringLiteral("discard?"), QStringLiteral("closed")}
        << State::Closing << false << 0;
    QTest::newRow("shown again after a close")
        << Scenario([](StandInEngine &s) {
               opened(s);
               s.requestClose();
               // The close ended the first engine and dropped the connection, so this show
               // connects a new one; a single live engine proves that the old one is gone.
               s.show(B);
           })
        << QStringList{loadA, openedA, QStringLiteral("discard?"), QStringLiteral("closed"), QStringLiteral("load:b.doc"),
                       QStringLiteral("opened:b.doc")}
        << State::Ready << true << 1;
}

void FormLifeTest::lifeCycle()
{
    QFETCH(Scenario, scenario);
    QFETCH(QStringList, events);
    QFETCH(State, state);
    QFETCH(bool, document);
    QFETCH(int, liveEngines);

    StandInEngine s;
    scenario(s);
    // Without this, a failed wait inside the scenario would be followed by a second, misleading
    // failure below.
    if (QTest::currentTestFailed())
        return;
    // Runs the event loop while it retries, which is what lets the queued part of a scenario
    // happen. It stops at the first match, even if more events are on their way.
    QTRY_COMPARE_WITH_TIMEOUT(s.events, events, 2000);
    // Nothing further is told once the expected events are in.
    drain();
    QCOMPARE(s.events, events);
    QCOMPARE(s.life.state(), state);
    QCOMPARE(s.life.documentOpen(), document);
    QVERIFY(!s.life.lostPending());
    // No engine outlives the form, and a live form has exactly one.
    QCOMPARE(s.liveEngines(), liveEngines);
}

// Sets up a QCoreApplication, enough for the timers and queued calls used here, so the tests run
// without a display.
QTEST_GUILESS_MAIN(FormLifeTest)
#include "tst_formlife.moc"
