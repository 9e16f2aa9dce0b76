/*
 * Defines the logging category that failed X requests are reported under.
 */
#include "PlatformLog.h"

namespace platform {
Q_LOGGING_CATEGORY(lcPlatform, "wordhost.platform")
} // namespace platform
