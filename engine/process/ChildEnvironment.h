#pragma once
#include <QByteArray>
#include <QList>
#include <vector>

namespace engine {

// The environment an engine process is started with: ours, with some variables
// set anew ("NAME=value") and some left out ("NAME="). Built before fork: after
// it only async-signal-safe calls are allowed in a threaded program.
class ChildEnvironment {
public:
    ChildEnvironment(const QList<QByteArray> &set, const QList<QByteArray> &leftOut = {});
    ChildEnvironment(const ChildEnvironment &) = delete;
    ChildEnvironment &operator=(const ChildEnvironment &) = delete;
    char **envp() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_entries;
    std::vector<char *> m_pointers;
};

} // namespace engine
