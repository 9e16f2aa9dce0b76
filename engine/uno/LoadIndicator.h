#pragma once
#include "engine/uno/Callback.h"
#include "engine/uno/UnoBase.h"

#include <com/sun/star/task/XStatusIndicator.hpp>
#include <cppuhelper/implbase1.hxx>

#include <atomic>
#include <memory>

namespace engine::uno {

// How far the engine says a load has come, as its own status indicator reports
// it. Written by the engine's calls, read by the watchdog and by the form on
// other threads.
struct LoadMeter {
    std::atomic<int> range{0};
    std::atomic<int> value{0};
    std::atomic<bool> running{false};
    // Grows with every report: the watchdog takes a change as a sign of life.
    std::atomic<std::int64_t> reports{0};

    void reset()
    {
        running = false;
        range = 0;
        value = 0;
    }
    // 0…100, or -1 while the engine reports no measurable progress.
    int percent() const
    {
        const int r = range, v = value;
        return running && r > 0 ? qBound(0, int(std::int64_t(v) * 100 / r), 100) : -1;
    }
};

// The status indicator handed to the engine with a load: the engine's import
// filters report their progress through it.
class LoadIndicator : public cppu::WeakImplHelper1<css::task::XStatusIndicator> {
public:
    void SAL_CALL start(const rtl::OUString &, sal_Int32 range) override
    {
        const EngineCall call(this);
        m_meter->range = range;
        m_meter->value = 0;
        m_meter->running = true;
        ++m_meter->reports;
    }
    void SAL_CALL end() override
    {
        const EngineCall call(this);
        m_meter->running = false;
        ++m_meter->reports;
    }
    void SAL_CALL setText(const rtl::OUString &) override
    {
        const EngineCall call(this);
        ++m_meter->reports;
    }
    void SAL_CALL setValue(sal_Int32 value) override
    {
        const EngineCall call(this);
        m_meter->value = value;
        ++m_meter->reports;
    }
    void SAL_CALL reset() override
    {
        const EngineCall call(this);
        m_meter->value = 0;
        ++m_meter->reports;
    }

protected:
    // Made with makeCallback().
    explicit LoadIndicator(std::shared_ptr<LoadMeter> meter) : m_meter(std::move(meter)) {}

private:
    std::shared_ptr<LoadMeter> m_meter;
};

} // namespace engine::uno
