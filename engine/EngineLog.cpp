/*
 * Holds the one definition of the logging category its header declares.
 */
#include "engine/EngineLog.h"

namespace engine {
Q_LOGGING_CATEGORY(lcEngine, "wordhost.engine")
} // namespace engine
