/*
 * Builds the environment block for execve: inherited variables that neither list names, then the
 * new ones, then the closing null pointer.
 */
#include "engine/process/ChildEnvironment.h"

#include <algorithm>
#include <unistd.h>

namespace engine {

ChildEnvironment::ChildEnvironment(const QList<QByteArray> &set, const QList<QByteArray> &leftOut)
{
    const auto replaced = [&](const QByteArray &entry) {
        // The name keeps its '=', so "TMPDIR=" does not also match "TMPDIR2=x".
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        const auto same = [&](const QByteArray &e) { return e.startsWith(name); };
        return std::any_of(set.begin(), set.end(), same) || std::any_of(leftOut.begin(), leftOut.end(), same);
    };
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (entry.contains('=') && !replaced(entry))
            m_entries.push_back(entry);
    }
    m_entries.insert(m_entries.end(), set.begin(), set.end());
    // Pointers are taken once m_entries is complete; data() detaches each array from the caller's
    // copy.
    for (QByteArray &entry : m_entries)
        m_pointers.push_back(entry.data());
    m_pointers.push_back(nullptr);
}

} // namespace engine
