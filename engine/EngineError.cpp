/*
 * Keeps the message twice: as what() and as the original QString.
 */
#include "engine/EngineError.h"

namespace engine {

EngineError::EngineError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace engine
