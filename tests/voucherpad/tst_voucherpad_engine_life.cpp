// The transfer form when its engine ends under it, and when no engine can be
// started at all: one message each, and nothing typed is lost.
#include "EngineProcesses.h"
#include "engine/model/WordApplication.h"
#include "ModalAnswerer.h"
#include "Unit1.h"
#include "TransferBoxes.h"
#include "VoucherPadUnit.h"

#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace voucherpad;
using namespace testsupport;

namespace {

const QString Template = QStringLiteral("帳票入力の例.doc");
const QString MsgEndedReopen = QStringLiteral("ワードプロセッサが終了しました．文書を開き直しますか．　　");

QLineEdit *edit(QWidget *form, int n)
{
    return form->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
}

// Japanese text arrives through the input method.
void commit(QWidget *w, const QString &text)
{
    w->setFocus();
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Sets an environment variable for one scope.
struct EnvOverride {
    QByteArray name, old;
    bool had;
    EnvOverride(const char *n, const QByteArray &value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value);
    }
    ~EnvOverride()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

} // namespace

class EngineLife : public QObject {
    Q_OBJECT
    TForm1 *m_launcher = nullptr;
    QTemporaryDir m_blockedTmp;

    TqvWordFormEx2 *openForm()
    {
        auto *form = new TqvWordFormEx2(m_launcher);
        form->setWdfFileFullPath(Template);
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        QFile blocker(m_blockedTmp.filePath(QStringLiteral("wordhost-%1").arg(getuid())));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        m_launcher = new TForm1;
        m_launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_launcher));
    }

    void cleanupTestCase()
    {
        delete m_launcher;
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    // Killed with values typed: one question; accepted, the template comes back
    // in a fresh engine with every field's value; declined, the panel holds a
    // fresh empty engine and Open works.
    void anEngineKilledUnderTheFormIsOfferedBack()
    {
        bool buttonsOffWhileAsked = false;
        bool fieldChangeQuiet = false;
        QString answer = QStringLiteral("OK");
        TqvWordFormEx2 *form = nullptr;
        ModalAnswerer answerer([&](int, const SeenDialog &) {
            buttonsOffWhileAsked = !form->btnPrint->isEnabled() && !form->btnFileSave->isEnabled()
                && !form->btnOverWrite->isEnabled() && !form->btnZoomUp->isEnabled();
            // A field changed while there is no engine raises nothing.
            edit(form, 3)->setText(QStringLiteral("999-0001"));
            fieldChangeQuiet = true;
            return answer;
        });
        form = openForm();
        QVERIFY(waitUntil([&] { return form->wdfGetTextBoxText(1) == QStringLiteral("\\31500"); }, 90000));
        QSignalSpy ended(form, &wordhost::TqvWordFormEx::engineEnded);

        QTest::keyClick(edit(form, 1), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit(form, 1), QStringLiteral("4242"));
        commit(edit(form, 2), QStringLiteral("有限会社みどり"));
        commit(edit(form, 5), QStringLiteral("みどり荘２０１"));
        edit(form, 8)->setText(QStringLiteral("045-000-1111"));
        QVERIFY(transferboxes::boxMismatches(*form).isEmpty());

        const QList<pid_t> first = enginePids();
        QCOMPARE(first.size(), 1);
        ::kill(first[0], SIGKILL);
        QVERIFY(waitUntil([&] { return answerer.seen.size() == 1; }, 10000));
        QCOMPARE(answerer.seen[0].text, MsgEndedReopen);
        QCOMPARE(answerer.seen[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
        QCOMPARE(ended.size(), 1);
        QVERIFY(buttonsOffWhileAsked);
        QVERIFY(fieldChangeQuiet);

        QVERIFY(waitUntil([&] { return transferboxes::boxMismatches(*form).isEmpty(); }, 90000));
        QCOMPARE(form->wdfGetTextBoxText(9), QStringLiteral("999-0001"));
        QVERIFY(form->btnPrint->isEnabled());
        QVERIFY(waitUntil([] { return enginePids().size() == 1; }, 10000));
        QVERIFY(enginePids() != first);
        // Nothing typed counts as unsaved work; no further message came.
        QCOMPARE(answerer.seen.size(), 1);

        answer = QStringLiteral("キャンセル");
        ::kill(enginePids().value(0), SIGKILL);
        QVERIFY(waitUntil([&] { return answerer.seen.size() == 2; }, 10000));
        QVERIFY(waitUntil([&] { return form->wdfWordHandle() != 0 && enginePids().size() == 1; }, 60000));
        QVERIFY(form->btnFileOpen->isEnabled());
        QVERIFY(!form->btnPrint->isEnabled());
        QVERIFY(form->wdfWordApp()->IsAlive());
        QCOMPARE(form->wdfWordApp()->Documents().Count(), 0);

        form->close();
        QVERIFY(!form->isVisible());
        QCOMPARE(answerer.seen.size(), 2);
        delete form;
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    // No engine to be had: exactly one message naming the cause plainly, none
    // from the defaults the form then puts into its fields, and the form closes.
    void anEngineThatCannotStartGivesOneMessage_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("program missing") << QByteArray("WORDHOST_ENGINE") << QByteArray("/nonexistent/soffice.bin")
                                         << QStringLiteral("ワードプロセッサのプログラム（/nonexistent/soffice.bin）が見つかりません．　　");
        // A plain file where the folder would go: nobody can make it, root included.
        QTest::newRow("profile folder not writable") << QByteArray("TMPDIR") << m_blockedTmp.path().toLocal8Bit()
                                                     << QStringLiteral("ワードプロセッサの作業用フォルダ（%1/wordhost-%2）に書き込めません．　　").arg(m_blockedTmp.path()).arg(getuid());
        QTest::newRow("display refused") << QByteArray("DISPLAY") << QByteArray(":1999")
                                         << QStringLiteral("ワードプロセッサを起動できません．　　");
    }

    void anEngineThatCannotStartGivesOneMessage()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        ModalAnswerer answerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        TqvWordFormEx2 *form = nullptr;
        {
            EnvOverride env(variable.constData(), value);
            // A program started this way has no spare either: the one kept
            // since the test began is replaced by one started under the same
            // conditions.
            engine::TWordApplication::DiscardSpareEngine();
            engine::TWordApplication::KeepSpareEngine();
            form = openForm();
            QVERIFY(waitUntil([&] { return !answerer.seen.isEmpty(); }, 90000));
            // The defaults go into the fields once the first open has ended.
            QVERIFY(waitUntil([&] { return edit(form, 8)->text() == QStringLiteral("03-1234-5678"); }, 20000));
        }
        QTest::qWait(500);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].text, message);
        QVERIFY(!form->btnPrint->isEnabled());
        edit(form, 1)->setText(QStringLiteral("100"));
        form->close();
        QVERIFY(!form->isVisible());
        QCOMPARE(answerer.seen.size(), 1);
        delete form;
        QVERIFY(waitUntil([] { return enginePids().isEmpty() && engineProfileCount() == 0; }, 15000));
    }
};

QTEST_MAIN(EngineLife)
#include "tst_voucherpad_engine_life.moc"
