#pragma once
#include <QString>

namespace engine {

// The prepared profile every engine process starts from: created once per engine
// version (the engine's first start on an empty profile only asks to be restarted),
// with the settings that keep the engine quiet and Japanese.
QString preparedProfileDir(); // throws EngineError

// The settings written into every profile (registry modifications).
QByteArray profileSettingsXcu();

} // namespace engine
