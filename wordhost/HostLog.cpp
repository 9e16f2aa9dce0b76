#include "HostLog.h"

namespace wordhost {
Q_LOGGING_CATEGORY(lcHost, "wordhost.form")
} // namespace wordhost
