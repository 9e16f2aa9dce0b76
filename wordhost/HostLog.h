#pragma once
#include <QLoggingCategory>

namespace wordhost {
// Every error the host form swallows (mostly while it closes) leaves a line here
// ("wordhost.form"); the engine's own lines are under "wordhost.engine".
Q_DECLARE_LOGGING_CATEGORY(lcHost)
} // namespace wordhost
