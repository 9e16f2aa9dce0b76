/*
 * Counts overlapping holds and keeps one pending mark under a single mutex; whichever call takes
 * the mark clears it, so it is handed out once.
 */
#include "SavedStateHold.h"

namespace wordhost {

void SavedStateHold::begin()
{
    const std::lock_guard lock(m_mutex);
    ++m_active;
}

bool SavedStateHold::end()
{
    const std::lock_guard lock(m_mutex);
    --m_active;
    m_lastEnd = Clock::now();
    return takeLocked();
}

bool SavedStateHold::userInput(Clock::time_point arrived)
{
    const std::lock_guard lock(m_mutex);
    // Input stamped exactly at the end of the last hold still counts as made during it.
    if (m_active == 0 && arrived > m_lastEnd)
        return false;
    m_pending = true;
    return m_active == 0;
}

bool SavedStateHold::takePending()
{
    const std::lock_guard lock(m_mutex);
    return takeLocked();
}

bool SavedStateHold::takeLocked()
{
    if (m_active > 0 || !m_pending)
        return false;
    m_pending = false;
    return true;
}

} // namespace wordhost
