// An engine the form is done with ends in the background: the form closes, or
// loads the next document, without waiting for it, and the engine is gone within
// its bound with its profile folder and the document's lock file, also when the
// engine is stuck and when the program ends first.
#include "TestForm.h"
#include "engine/model/WordApplication.h"
#include "engine/process/LockFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

using namespace testsupport;

namespace {
// The engine's own bound for ending, and a margin for a loaded machine.
constexpr int EndBoundMs = 10000 + 5000;

struct Engine {
    pid_t pid = 0;
    QString profile;
};

Engine engineOf(TestForm &f) { return {pid_t(f.wdfWordApp()->ProcessId()), f.wdfWordApp()->ProfileDir()}; }

bool goneWithEverything(const Engine &e, const QString &document)
{
    return !processAlive(e.pid) && !QFileInfo::exists(e.profile)
           && !QFileInfo::exists(engine::LockFile::pathFor(document));
}
} // namespace

class HostFormClose : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString copyOf(const QString &name) { return copyFixture(QStringLiteral("plain.doc"), m_dir.filePath(name)); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanup() { QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, EndBoundMs)); }

    void closingLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("stuck");
        QTest::newRow("engine answering") << false;
        QTest::newRow("engine stopped") << true;
    }

    void closingLeavesNothingBehind()
    {
        QFETCH(bool, stuck);
        const QString file = copyOf(QStringLiteral("close.doc"));
        TestForm f;
        f.setWdfFileFullPath(file);
        QVERIFY(f.showAndWait());
        const Engine e = engineOf(f);
        QVERIFY(QFileInfo::exists(engine::LockFile::pathFor(file)));
        if (stuck)
            QCOMPARE(::kill(e.pid, SIGSTOP), 0);
        // The form does not wait for the engine: it is gone when close returns,
        // with the engine still ending.
        QVERIFY(f.close());
        QVERIFY(!f.isVisible());
        QVERIFY(waitUntil([&] { return goneWithEverything(e, file); }, EndBoundMs));
    }

    void anOpenHandsTheOldEngineOff_data()
    {
        QTest::addColumn<bool>("stuck");
        QTest::newRow("old engine answering") << false;
        QTest::newRow("old engine stopped") << true;
    }

    void anOpenHandsTheOldEngineOff()
    {
        QFETCH(bool, stuck);
        const QString first = copyOf(QStringLiteral("first.doc"));
        const QString second = copyOf(QStringLiteral("second.doc"));
        TestForm f;
        f.setWdfFileFullPath(first);
        QVERIFY(f.showAndWait());
        const Engine old = engineOf(f);
        if (stuck)
            QCOMPARE(::kill(old.pid, SIGSTOP), 0);
        QVERIFY(!f.wdfWordFileOpen(second, false).isEmpty());
        QVERIFY(f.wdfWordApp()->ProcessId() != old.pid);
        // A stuck engine ends only at its bound: the new document did not wait for it.
        if (stuck)
            QVERIFY(processAlive(old.pid));
        QVERIFY(waitUntil([&] { return goneWithEverything(old, first); }, EndBoundMs));
        QVERIFY(QFileInfo::exists(engine::LockFile::pathFor(second)));
        QVERIFY(f.close());
        QVERIFY(waitUntil([&] { return enginePids().isEmpty() && !QFileInfo::exists(engine::LockFile::pathFor(second)); },
                          EndBoundMs));
    }

    // The program ends the moment its form has closed, right after an open:
    // what was still ending is ended with it, also the engine an open in the
    // form handed off just before.
    void theProgramEndingFirstLeavesNothingBehind_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("after the form's first open") << QStringList{QStringLiteral("quit.doc")};
        QTest::newRow("after an open in the form")
            << QStringList{QStringLiteral("quit.doc"), QStringLiteral("quit2.doc")};
    }

    void theProgramEndingFirstLeavesNothingBehind()
    {
        QFETCH(QStringList, names);
        QStringList files;
        for (const QString &n : names)
            files << copyOf(n);
        QProcess program;
        program.start(QStringLiteral(FORM_HOLDER_PROGRAM), files);
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitCode(), 0);
        const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            const QStringList out = lines[i].split(QLatin1Char(' '));
            QCOMPARE(out.size(), 2);
            const Engine e{pid_t(out[0].toInt()), out[1]};
            QVERIFY(e.pid > 0);
            QVERIFY2(waitUntil([&] { return goneWithEverything(e, files[i]); }, 2000), qPrintable(files[i]));
        }
    }
};

QTEST_MAIN(HostFormClose)
#include "tst_hostform_close.moc"
