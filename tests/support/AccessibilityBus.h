#pragma once
#include <QDBusConnection>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

// The accessibility bus of a desktop, private to a test: a session bus of its
// own, the bus launcher that screen readers ask for the accessibility bus, and
// what a program on it shows a screen reader (its AT-SPI tree).
class AccessibilityBus {
public:
    AccessibilityBus() = default;
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Empty when the bus is up, else why not.
    QString start();
    // The environment a program started on this desktop gets.
    QProcessEnvironment environment() const { return m_env; }

    // One object of a program's tree as a screen reader reads it.
    struct Node {
        QString name;
        uint role = 0; // AT-SPI's role number
        int depth = 0;
        // Where it is served, for calls on it.
        QString service;
        QString path;
    };
    // The whole tree of the program whose application name is `application`,
    // parents before their children; empty while it is not on the bus.
    QList<Node> tree(const QString &application);
    // Replaces the text of an editable object, as a screen reader's user
    // does through AT-SPI's editable-text interface; false when it refused.
    bool setText(const Node &node, const QString &text);

    // AT-SPI's role numbers the tests look for.
    static constexpr uint RoleCheckBox = 7;
    static constexpr uint RoleFrame = 16;
    static constexpr uint RolePushButton = 43;
    static constexpr uint RoleText = 61;
    static constexpr uint RoleEntry = 79;

private:
    QProcessEnvironment m_env;
    qint64 m_busPid = 0;
    qint64 m_launcherPid = 0;
    QString m_connection;
};
