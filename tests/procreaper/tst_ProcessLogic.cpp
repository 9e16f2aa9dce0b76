// The process list and its termination, without the form.
#include "ChildProcesses.h"
#include "FakeProcRoot.h"

#include "ExeName.h"
#include "ProcessSnapshot.h"
#include "ProcessTerminator.h"

#include <QTest>

#include <csignal>

using namespace procreaper;

namespace {

// Byte strings with embedded zeros, as command lines are.
template <qsizetype N>
QByteArray raw(const char (&text)[N])
{
    // N counts the zero the compiler appends, which is dropped, while zeros written in the text
    // stay: raw("a\0") has two bytes. A conversion from a plain pointer would stop at the first
    // zero.
    return QByteArray(text, N - 1);
}

} // namespace

// Reading and naming are tested on fake folders and plain byte strings. Only the test for
// endProcess uses the real /proc and a real child.
class ProcessLogicTest : public QObject
{
    Q_OBJECT

private slots:
    void snapshotReadsName_data();
    void snapshotReadsName();
    void snapshotSkipsWhatIsNoProcess();
    void snapshotFailsWithoutRoot();
    void endProcessOnlyEndsTheRecordedProcess_data();
    void endProcessOnlyEndsTheRecordedProcess();
    void fileNamePart_data();
    void fileNamePart();
    void wordProcessName_data();
    void wordProcessName();
};

// The kernel cuts comm to 15 bytes, so the rows ask for the longer name from the command line
// where comm is its beginning, and for comm itself where the two disagree.
void ProcessLogicTest::snapshotReadsName_data()
{
    QTest::addColumn<QByteArray>("commandLine");
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("folder and arguments dropped")
        << raw("/usr/lib/office/WINWORD.EXE\0--norestore\0") << QByteArray("WINWORD.EXE")
        << QByteArray("WINWORD.EXE");
    // "a-long-program-" has exactly 15 bytes and begins the first argument, so the full name is
    // expected. The slash after the first zero belongs to another argument and must not count.
    QTest::newRow("cut name completed, an argument with a slash is no folder")
        << raw("a-long-program-name\0/tmp/x\0") << QByteArray("a-long-program-") << QByteArray("a-long-program-name");
    QTest::newRow("cut name completed without a terminating zero")
        << QByteArray("/bin/abcdefghijklmnopq") << QByteArray("abcdefghijklmno") << QByteArray("abcdefghijklmnopq");
    QTest::newRow("command line rewritten by the program")
        << raw("sshd: user@pts/0\0") << QByteArray("sshd") << QByteArray("sshd");
    // Also 15 bytes, but the first argument's file name is "python3", which does not begin that
    // way, so the cut name stays.
    QTest::newRow("cut name of a script run by its interpreter")
        << raw("/usr/bin/python3\0/opt/long-script-name.py\0") << QByteArray("long-script-nam")
        << QByteArray("long-script-nam");
    QTest::newRow("empty command line uses comm")
        << QByteArray() << QByteArray("kthreadd") << QByteArray("kthreadd");
    // The stat line then reads "31337 (a) 7 (b c) S ...", so a parser that stops at the first ')'
    // would miscount the fields after it.
    QTest::newRow("comm with spaces and parentheses")
        << QByteArray() << QByteArray("a) 7 (b c") << QByteArray("a) 7 (b c");
    // The byte ff can never occur in UTF-8, so a detour through QString would not give the same
    // bytes back.
    QTest::newRow("bytes kept as they are")
        << raw("/opt/\xe3\x83\xaf\xff-program-name.bin\0") << QByteArray("\xe3\x83\xaf\xff-program-na")
        << QByteArray("\xe3\x83\xaf\xff-program-name.bin");
    // 300 letters go in and 260 must come out.
    QTest::newRow("long name cut to 260 bytes")
        << ("/x/" + QByteArray(300, 'a') + '\0') << QByteArray(15, 'a') << QByteArray(260, 'a');
}

void ProcessLogicTest::snapshotReadsName()
{
    QFETCH(QByteArray, commandLine);
    QFETCH(QByteArray, comm);
    QFETCH(QByteArray, expected);

    FakeProcRoot root;
    root.addProcess(31337, commandLine, comm, 987654321);

    const auto snapshot = takeProcessSnapshot(root.path());
    // The check returns on failure, so the lines below never dereference a missing snapshot.
    QVERIFY(snapshot);
    QCOMPARE(snapshot->size(), 1);
    QCOMPARE(snapshot->first().id.pid, 31337);
    QCOMPARE(snapshot->first().id.startTime, 987654321u);
    QCOMPARE(snapshot->first().exeName, expected);
}

// One genuine entry stands among others that each lack something a process has; just that one may
// be left.
void ProcessLogicTest::snapshotSkipsWhatIsNoProcess()
{
    FakeProcRoot root;
    root.addProcess(12, "/bin/kept\0", "kept");
    // This entry and the next have a complete stat, so only the folder name can rule them out. A
    // lenient number parser would take "12ab" for 12.
    root.write(QStringLiteral("self/stat"), "1 (self) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 9 0\n");
    root.write(QStringLiteral("12ab/stat"), "1 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 9 0\n");
    root.write(QStringLiteral("0/cmdline"), "/bin/zero");
    // Gone between listing the folder and reading its files.
    root.write(QStringLiteral("13/cmdline"), "/bin/vanished");
    root.write(QStringLiteral("14"), "a file, not a process");
    // A stat cut short has no start time to pin the process down.
    root.write(QStringLiteral("15/stat"), "15 (short) S 1 1");

    const auto snapshot = takeProcessSnapshot(root.path());
    QVERIFY(snapshot);
    QCOMPARE(snapshot->size(), 1);
    QCOMPARE(snapshot->first().exeName, QByteArray("kept"));
}

// A root that cannot be listed must give no snapshot at all, which callers can tell apart from a
// snapshot without entries.
void ProcessLogicTest::snapshotFailsWithoutRoot()
{
    FakeProcRoot root;
    QVERIFY(!takeProcessSnapshot(root.path() + QStringLiteral("/missing")));
    root.write(QStringLiteral("file"));
    QVERIFY(!takeProcessSnapshot(root.path() + QStringLiteral("/file")));
    // An empty list is still a list.
    const auto empty = takeProcessSnapshot(root.path());
    // The root is readable but holds just the plain file written above, so there is no process to
    // report.
    QVERIFY(empty);
    QVERIFY(empty->isEmpty());
}

void ProcessLogicTest::endProcessOnlyEndsTheRecordedProcess_data()
{
    QTest::addColumn<bool>("goneFirst");
    QTest::addColumn<quint64>("startTimeShift");
    QTest::addColumn<bool>("expectEnded");

    // A shift of 0 leaves the recorded start time as it was read.
    QTest::newRow("still the recorded process") << false << quint64(0) << true;
    // The number now belongs to a process that started at another time.
    QTest::newRow("number held by another process") << false << quint64(1) << false;
    QTest::newRow("already gone") << true << quint64(0) << false;
}

void ProcessLogicTest::endProcessOnlyEndsTheRecordedProcess()
{
    QFETCH(bool, goneFirst);
    QFETCH(quint64, startTimeShift);
    QFETCH(bool, expectEnded);

    ChildProcesses children;
    QProcess *child = children.start(QStringLiteral("bin/sleeper"));
    // Scans the real /proc, narrowed to the one child so that the record can be taken from the
    // front.
    const auto snapshot = takeProcessSnapshot(QStringLiteral("/proc"), [&](const ProcessRecord &record) {
        return record.id.pid == child->processId();
    });
    QVERIFY(snapshot);
    QCOMPARE(snapshot->size(), 1);
    ProcessRecord record = snapshot->first();
    QCOMPARE(record.exeName, QByteArray("sleeper"));
    // Changing the record instead of the process imitates a reused number without having to wait
    // for one.
    record.id.startTime += startTimeShift;

    // The record was taken beforehand and is now stale, as its process has been ended and reaped.
    if (goneFirst)
        ChildProcesses::endAndReap(child);

    QCOMPARE(endProcess(record.id), expectEnded);
    if (expectEnded) {
        QVERIFY(ChildProcesses::waitUntilEnded(child));
        // Qt reports death by a signal as a crash, and the exit code then carries the signal
        // number.
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);
        QCOMPARE(child->exitCode(), SIGKILL);
    } else if (!goneFirst) {
        QVERIFY(ChildProcesses::isRunning(child));
    }
}

// Slash, backslash and colon all separate, and the last of any kind counts: "a\b/c:d" gives "d". A
// path ending in a separator has an empty name, not that of its folder.
void ProcessLogicTest::fileNamePart_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QByteArray("sleeper") << QByteArray("sleeper");
    QTest::newRow("slashes") << QByteArray("/usr/bin/sleeper") << QByteArray("sleeper");
    QTest::newRow("backslashes") << QByteArray("C:\\Office\\WINWORD.EXE") << QByteArray("WINWORD.EXE");
    QTest::newRow("drive only") << QByteArray("C:WINWORD.EXE") << QByteArray("WINWORD.EXE");
    QTest::newRow("last of mixed separators") << QByteArray("a\\b/c:d") << QByteArray("d");
    QTest::newRow("folder only") << QByteArray("/usr/bin/") << QByteArray();
}

void ProcessLogicTest::fileNamePart()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, expected);
    // Inside the class the plain name means the test slot, so the function under test needs the
    // leading colons.
    QCOMPARE(::fileNamePart(path), expected);
}

// The match is on a part of the name, which is why "XWINWORD.EXE.old" counts, but the extension is
// part of what must match: "winword" and "soffice" alone do not.
void ProcessLogicTest::wordProcessName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("upper case") << QByteArray("WINWORD.EXE") << true;
    QTest::newRow("lower case") << QByteArray("winword.exe") << true;
    QTest::newRow("mixed case") << QByteArray("WinWord.Exe") << true;
    QTest::newRow("inside a longer name") << QByteArray("XWINWORD.EXE.old") << true;
    QTest::newRow("engine") << QByteArray("soffice.bin") << true;
    QTest::newRow("engine upper case") << QByteArray("SOFFICE.BIN") << true;
    QTest::newRow("engine launcher") << QByteArray("soffice") << false;
    QTest::newRow("without extension") << QByteArray("winword") << false;
    QTest::newRow("ordinary") << QByteArray("sleeper") << false;
    // Only ASCII letters fold: full-width letters are other characters.
    QTest::newRow("full-width letters") << QByteArray("ＷＩＮＷＯＲＤ.EXE") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void ProcessLogicTest::wordProcessName()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, expected);
    QCOMPARE(isWordProcessName(name), expected);
}

// No widgets are involved, so this test runs without a display.
QTEST_GUILESS_MAIN(ProcessLogicTest)
#include "tst_ProcessLogic.moc"
