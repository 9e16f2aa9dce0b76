#pragma once
#include <QLoggingCategory>

namespace platform {
// X requests that failed (a window already gone, say) leave a line here
// ("wordhost.platform"); the callers go on as if they had not been made.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
} // namespace platform
