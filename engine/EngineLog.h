#pragma once
#include <QLoggingCategory>

namespace engine {
// Every engine error the layer swallows leaves a line here ("wordhost.engine").
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
} // namespace engine
