#pragma once
#include "XKeys.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace testsupport {

// Drives one of our programs from outside, as a user would: real pointer
// events through XTEST, each only once what it aims at is on screen.

// The first viewable top-level window of `pid` titled as one of `titles`
// (0 when none came within ms).
std::uint64_t waitForWindow(pid_t pid, const QStringList &titles, int ms);
// Waits until `area` of the window (its own coordinates) shows something drawn,
// not one flat colour, and the window manager has placed the window.
bool waitUntilDrawn(std::uint64_t window, const QRect &area, int ms);
// Waits until what the window shows has changed from `before` (a value of
// pixelsOf; 0 for no condition) and then holds still between two looks.
// Returns the pixels' value then, 0 past ms.
std::size_t waitUntilSettled(std::uint64_t window, std::size_t before, int ms);
// A value that changes with any pixel the window shows (0 when it is not shown).
std::size_t pixelsOf(std::uint64_t window);
// Moves the pointer to `at` in the window's coordinates and clicks there.
void clickAt(std::uint64_t window, const QPoint &at);
// Clicks the launcher's button until the program shows a window titled as one
// of `formTitles` (a click that arrives before the launcher takes input is
// lost); then waits up to ms for the window titled `finalTitle`. Returns it, or
// 0 after logging the windows the program shows instead.
std::uint64_t openFromLauncher(pid_t pid, std::uint64_t launcher, const QRect &button,
                               const QStringList &formTitles, const QString &finalTitle, int ms);

// Kills a program the test started once the test is done with it, however
// the test ends; its engines go with it.
class KilledAtEnd {
public:
    explicit KilledAtEnd(QProcess &program) : m_program(program) {}
    ~KilledAtEnd();
    KilledAtEnd(const KilledAtEnd &) = delete;
    KilledAtEnd &operator=(const KilledAtEnd &) = delete;

private:
    QProcess &m_program;
};

} // namespace testsupport
