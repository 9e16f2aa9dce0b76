/*
 * Starts a session bus and the accessibility launcher, asks the launcher for the accessibility
 * bus's address, and then reads and edits programs' accessible objects over that second bus.
 * start() has to succeed first: it registers the connection under the name in m_connection, and
 * tree() and setText() look it up by that name. Calls go through one blocking helper, so a peer
 * that fails or stays silent shows up as an empty or zero result, not as an error. The destructor
 * ends both processes.
 */
#include "AccessibilityBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

const QString Accessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// Milliseconds one blocking call waits; after that QtDBus hands back an error message, which the
// callers here treat like a refusal.
constexpr int CallMs = 3000;

struct Reference {
    QString service;
    QDBusObjectPath path;
};

// Fields are read in wire order, bus name and then object path, so the two must not be swapped.
const QDBusArgument &operator>>(const QDBusArgument &arg, Reference &r)
{
    arg.beginStructure();
    arg >> r.service >> r.path;
    arg.endStructure();
    return arg;
}

QDBusMessage call(QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
    const QString &method, const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, CallMs);
}

// Empty for an object without a name and for a failed call alike. Properties.Get wraps its value
// in a variant, hence the second unwrapping.
QString nameOf(QDBusConnection &bus, const QString &service, const QString &path)
{
    const QDBusMessage r = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {Accessible, QStringLiteral("Name")});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return {};
    return r.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QList<Reference> childrenOf(QDBusConnection &bus, const QString &service, const QString &path)
{
    const QDBusMessage r = call(bus, service, path, Accessible, QStringLiteral("GetChildren"));
    QList<Reference> out;
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return out;
    // QtDBus leaves an array of structures undecoded, so it is taken apart by hand.
    const QDBusArgument arg = r.arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        Reference ref;
        arg >> ref;
        out << ref;
    }
    arg.endArray();
    return out;
}

void walk(QDBusConnection &bus, const Reference &at, int depth, QList<AccessibilityBus::Node> &out)
{
    const QString path = at.path.path();
    const QDBusMessage role = call(bus, at.service, path, Accessible, QStringLiteral("GetRole"));
    AccessibilityBus::Node node;
    node.name = nameOf(bus, at.service, path);
    // An object whose role cannot be read stays in the list with role 0.
    node.role = role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty()
        ? role.arguments().constFirst().toUInt()
        : 0;
    node.depth = depth;
    node.service = at.service;
    node.path = path;
    out << node;
    // Bounds the recursion should a tree refer back to itself: a node at depth 30 is still listed,
    // but its children are not fetched.
    if (depth < 30)
        for (const Reference &child : childrenOf(bus, at.service, path))
            walk(bus, child, depth + 1, out);
}

} // namespace

AccessibilityBus::~AccessibilityBus()
{
    if (!m_connection.isEmpty())
        QDBusConnection::disconnectFromBus(m_connection);
    // A pid still 0 was never started, and kill() with 0 would signal the test's own process
    // group.
    for (qint64 pid : {m_launcherPid, m_busPid})
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
}

QString AccessibilityBus::start()
{
    m_env = QProcessEnvironment::systemEnvironment();
    QProcess bus;
    // dbus-launch leaves the bus running in the background and exits, so waiting for it to finish
    // does not wait for the bus.
    bus.start(QStringLiteral("dbus-launch"), {QStringLiteral("--sh-syntax")});
    if (!bus.waitForFinished(10000) || bus.exitCode() != 0)
        return QStringLiteral("dbus-launch failed");
    const QString out = QString::fromUtf8(bus.readAllStandardOutput());
    const auto addr = QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_ADDRESS='([^']+)'")).match(out);
    const auto pid = QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_PID=(\\d+)")).match(out);
    if (!addr.hasMatch() || !pid.hasMatch())
        return QStringLiteral("no session bus address from dbus-launch");
    // Kept before the later steps that can fail, so the destructor ends the bus even after a
    // failed start.
    m_busPid = pid.captured(1).toLongLong();
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), addr.captured(1));
    // A screen reader's desktop: the toolkit serves its tree on the bus.
    m_env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

    QProcess launcher;
    launcher.setProgram(QStringLiteral("/usr/libexec/at-spi-bus-launcher"));
    launcher.setArguments({QStringLiteral("--launch-immediately")});
    launcher.setProcessEnvironment(m_env);
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    // Detached, because a QProcess going out of scope kills the child it still runs.
    if (!launcher.startDetached(&m_launcherPid))
        return QStringLiteral("at-spi-bus-launcher did not start");

    // Bus pid 4711 gives "a11y-session-4711", and the same with "-s" for the short-lived session
    // connection.
    m_connection = QStringLiteral("a11y-session-%1").arg(m_busPid);
    QDBusConnection session = QDBusConnection::connectToBus(addr.captured(1), m_connection + QStringLiteral("-s"));
    QString a11yAddress;
    const QDeadlineTimer deadline(20000);
    // The launcher may not be on the bus yet, so errors are retried. The deadline is checked only
    // between tries: a call begun at 19.9 s can last until 22.9 s.
    while (a11yAddress.isEmpty() && !deadline.hasExpired()) {
        const QDBusMessage r = call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
            a11yAddress = r.arguments().constFirst().toString();
        else
            QThread::msleep(100);
    }
    QDBusConnection::disconnectFromBus(m_connection + QStringLiteral("-s"));
    if (a11yAddress.isEmpty())
        return QStringLiteral("the accessibility bus did not answer on the session bus");
    if (!QDBusConnection::connectToBus(a11yAddress, m_connection).isConnected())
        return QStringLiteral("the accessibility bus %1 could not be reached").arg(a11yAddress);
    return {};
}

QList<AccessibilityBus::Node> AccessibilityBus::tree(const QString &application)
{
    QDBusConnection bus(m_connection);
    QList<Node> out;
    const QStringList names = bus.interface() ? bus.interface()->registeredServiceNames().value() : QStringList();
    for (const QString &service : names) {
        // Unique names start with a colon; skipping the others avoids asking one connection twice.
        // The first program with a matching name wins.
        if (!service.startsWith(QLatin1Char(':')) || nameOf(bus, service, RootPath) != application)
            continue;
        walk(bus, Reference{service, QDBusObjectPath(RootPath)}, 0, out);
        break;
    }
    return out;
}

bool AccessibilityBus::setText(const Node &node, const QString &text)
{
    QDBusConnection bus(m_connection);
    const QDBusMessage r = call(bus, node.service, node.path, QStringLiteral("org.a11y.atspi.EditableText"),
        QStringLiteral("SetTextContents"), {text});
    // An object gone since tree() listed it gives an error reply, and so false.
    return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty() && r.arguments().constFirst().toBool();
}
