#pragma once
#include <QString>

namespace testsupport {

// Presses and releases one key through XTEST, as a keyboard would: the X
// server routes it to the focused window. keysym is an X key name ("a",
// "Return"). Returns false when the display or the key is not there.
bool tapKey(const QString &keysym);

} // namespace testsupport
