#pragma once
#include <QString>
#include <stdexcept>

namespace engine {

// The one error type of the engine layer: every failure of the engine (a refused
// call, a lost connection, a document that would not load) reaches callers as this,
// carrying the engine's own message where there is one.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace engine
