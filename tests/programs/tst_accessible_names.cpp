// What a screen reader reads of VoucherPad over the accessibility bus: every
// field by its own caption, so that a user who cannot see the form can tell
// the eight fields apart.
#include "AccessibilityBus.h"
#include "EngineProcesses.h"
#include "ProgramDriver.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// Turns the tree into text for failure messages: one line per object, indented two spaces per
// level of depth, with the role as its number in brackets. An object at depth 2 starts after four
// spaces.
QString listed(const QList<AccessibilityBus::Node> &nodes)
{
    QStringList lines;
    for (const auto &n : nodes)
        lines << QStringLiteral("%1%2 [%3]").arg(QString(n.depth * 2, QLatin1Char(' '))).arg(n.name).arg(n.role);
    return lines.join(QLatin1Char('\n'));
}

// Names come out in tree order with repeats kept, so comparing the result with an expected list
// checks the order and the number of objects as well as the names.
QStringList namesWithRole(const QList<AccessibilityBus::Node> &nodes, std::initializer_list<uint> roles)
{
    QStringList out;
    for (const auto &n : nodes)
        if (std::find(roles.begin(), roles.end(), n.role) != roles.end())
            out << n.name;
    return out;
}

// The objects inside the window named `title` (the program's hidden dialogs
// are windows of their own, outside it).
QList<AccessibilityBus::Node> inWindow(const QList<AccessibilityBus::Node> &nodes, const QString &title)
{
    QList<AccessibilityBus::Node> out;
    // The list is a tree written out parent first, so a window's contents are the unbroken run of
    // deeper nodes after it. With depths 1 (the window), 2, 3, 2, 1, the three in the middle are
    // taken and the second 1 ends the run. Only the first matching frame counts; without one the
    // result is empty.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes[i].role != AccessibilityBus::RoleFrame || nodes[i].name != title)
            continue;
        for (qsizetype j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j)
            out << nodes[j];
        break;
    }
    return out;
}

// The texts of the text boxes in the documents of the engine `engine`, read
// as a second client over the engine's own pipe (its command line names it).
QStringList boxTexts(pid_t engine)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(engine));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    // The arguments in cmdline are separated by NUL bytes, which become spaces so that one pattern
    // can search the whole line. The name ends at the first semicolon or space.
    const auto pipe = QRegularExpression(QStringLiteral("pipe,name=([^; ]+)"))
                          .match(QString::fromUtf8(cmdline.readAll().replace('\0', ' ')));
    if (!pipe.hasMatch())
        return {};
    // The pipe name arrives as the script's first argument. Line breaks inside a box are printed
    // as spaces, because each output line is read back as one box.
    static const char *const script = R"(
import sys, uno
ctx = uno.getComponentContext()
resolver = ctx.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", ctx)
remote = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % sys.argv[1])
desktop = remote.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", remote)
docs = desktop.getComponents().createEnumeration()
while docs.hasMoreElements():
    doc = docs.nextElement()
    if hasattr(doc, "getTextFrames"):
        frames = doc.getTextFrames()
        for name in frames.getElementNames():
            print(frames.getByName(name).getString().replace("\n", " "))
)";
    QProcess py;
    // The system's python, which has the engine's UNO bridge.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), pipe.captured(1)});
    if (!py.waitForFinished(20000) || py.exitCode() != 0)
        return {};
    // Empty boxes are dropped here, so a position in the result says nothing about which box it
    // was; look texts up by value.
    return QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The two tests share no state: each starts its own accessibility bus and its own program.
class AccessibleNames : public QObject {
    Q_OBJECT
private slots:
    void theTransferFormsFieldsAreNamedByTheirCaptions()
    {
        // The bus has to be up before the program starts, since the program is given its
        // environment at launch.
        AccessibilityBus a11y;
        const QString why = a11y.start();
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Run from an empty folder, the program cannot find its files by a path relative to where
        // the test was started.
        QTemporaryDir elsewhere;
        QProcess vp;
        vp.setProcessEnvironment(a11y.environment());
        vp.setWorkingDirectory(elsewhere.path());
        vp.setProcessChannelMode(QProcess::ForwardedChannels);
        vp.start(binDir() + QStringLiteral("/VoucherPad"), {});
        QVERIFY(vp.waitForStarted());
        const pid_t pid = pid_t(vp.processId());
        // Declared after the process, so it is destroyed first, while the process object still
        // exists, on early returns from a failed check too.
        const KilledAtEnd stop(vp);

        const std::uint64_t launcher = waitForWindow(pid, {QStringLiteral("Form1")}, 60000);
        QVERIFY(launcher != 0);
        QList<AccessibilityBus::Node> nodes;
        const QStringList buttons{QStringLiteral("帳票入力の例"), QStringLiteral("一括作成…")};
        // The window can be there before its objects are on the bus, so the tree is read again
        // until exactly these two buttons appear, in this order.
        QVERIFY2(waitUntil(
                     [&] {
                         nodes = a11y.tree(QStringLiteral("VoucherPad"));
                         return namesWithRole(nodes, {AccessibilityBus::RolePushButton}) == buttons;
                     },
                     30000),
            qPrintable(listed(nodes)));

        const std::uint64_t form = openFromLauncher(pid, launcher, QRect(49, 41, 193, 30),
            {QStringLiteral("qvWordFormEx2")}, QStringLiteral("帳票入力の例"), 180000);
        QVERIFY2(form != 0, "the transfer form did not open the template");
        // Read in the order a screen reader walks the form, which is the
        // fields' order on it.
        const QStringList captions{QStringLiteral("金額"), QStringLiteral("加入者名"), QStringLiteral("郵便番号"),
            QStringLiteral("住所１"), QStringLiteral("住所２"), QStringLiteral("団体名"), QStringLiteral("氏名"),
            QStringLiteral("電話番号")};
        // Evaluates whatever tree was read last. Both text roles are accepted, and the search
        // stays inside the form's window so that fields of hidden dialogs are not counted.
        const auto fields = [&] {
            return namesWithRole(inWindow(nodes, QStringLiteral("帳票入力の例")),
                {AccessibilityBus::RoleText, AccessibilityBus::RoleEntry});
        };
        // The result is ignored on purpose: the comparison below decides and shows both lists,
        // after the whole tree has been logged on a mismatch.
        waitUntil(
            [&] {
                nodes = a11y.tree(QStringLiteral("VoucherPad"));
                return fields() == captions;
            },
            30000);
        if (fields() != captions)
            qWarning("%s", qPrintable(listed(nodes)));
        QCOMPARE(fields(), captions);
        QVERIFY(namesWithRole(nodes, {AccessibilityBus::RoleCheckBox}).contains(QStringLiteral("帳票元図の印刷")));

        // A reader's user fills 加入者名 through AT-SPI: the value reaches the
        // document's box, as typing it does.
        const QList<AccessibilityBus::Node> inForm = inWindow(nodes, QStringLiteral("帳票入力の例"));
        // The role is checked along with the name, so another object bearing the same caption is
        // not taken for the field. The iterator points into inForm, which must outlive it.
        const auto subscriber = std::find_if(inForm.begin(), inForm.end(), [](const auto &n) {
            return n.name == QStringLiteral("加入者名")
                && (n.role == AccessibilityBus::RoleText || n.role == AccessibilityBus::RoleEntry);
        });
        QVERIFY(subscriber != inForm.end());
        const QList<pid_t> engines = enginePids(pid);
        QCOMPARE(engines.size(), 1);
        const QString value = QStringLiteral("青葉システム読み上げ");
        // Read beforehand, so that finding the value later shows that it came from the text set
        // here.
        QVERIFY2(!boxTexts(engines.first()).contains(value), "the box held the value before it was given");
        QVERIFY2(a11y.setText(*subscriber, value), "the field refused the text given through AT-SPI");
        QStringList boxes;
        // The document is polled, as the value need not be there once setText returns. A box
        // matches only if its whole text equals the value.
        QVERIFY2(waitUntil(
                     [&] {
                         boxes = boxTexts(engines.first());
                         return boxes.contains(value);
                     },
                     20000),
            qPrintable(boxes.join(QStringLiteral(" | "))));
    }

    // ProcReaper's list has no caption on the form: it carries a name of its own.
    void procReapersListAndButtonsAreNamed()
    {
        AccessibilityBus a11y;
        const QString why = a11y.start();
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QProcess reaper;
        reaper.setProcessEnvironment(a11y.environment());
        reaper.setProcessChannelMode(QProcess::ForwardedChannels);
        reaper.start(binDir() + QStringLiteral("/ProcReaper"), {});
        QVERIFY(reaper.waitForStarted());
        const KilledAtEnd stop(reaper);
        QList<AccessibilityBus::Node> nodes;
        // Matches the name under any role and reads the latest tree, as nodes is captured by
        // reference.
        const auto named = [&](const QString &name) {
            return std::any_of(nodes.begin(), nodes.end(), [&](const auto &n) { return n.name == name; });
        };
        QVERIFY2(waitUntil(
                     [&] {
                         nodes = a11y.tree(QStringLiteral("ProcReaper"));
                         return named(QStringLiteral("エンジンのプロセス一覧"));
                     },
                     30000),
            qPrintable(listed(nodes)));
        // Uses the same tree in which the list was found. The parentheses keep the macro from
        // splitting the braced list at its comma.
        QCOMPARE(namesWithRole(nodes, {AccessibilityBus::RolePushButton}),
            (QStringList{QStringLiteral("チェック開始"), QStringLiteral("終了")}));
    }
};

// The test opens no window of its own, so it runs without a GUI application object.
QTEST_GUILESS_MAIN(AccessibleNames)
#include "tst_accessible_names.moc"
