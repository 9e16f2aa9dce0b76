/*
 * Reads the factor from the environment; unset, unreadable or below 2 gives 1.
 */
#include "Slowdown.h"

#include <QtGlobal>

namespace testsupport {

int slowdown()
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("WORDHOST_SLOWDOWN", &ok);
    return ok && factor > 1 ? factor : 1;
}

} // namespace testsupport
