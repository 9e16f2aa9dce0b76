#pragma once
#include "engine/model/HandleAccess.h"

#include <utility>

namespace engine::uno {

// The engine's way into a handle's implementation; nothing outside the engine
// includes this.
struct Access {
    template <class H>
    static decltype(auto) d(H &h)
    {
        return (h.d);
    }
    // A handle about to go: its implementation, kept.
    template <class H>
    static auto d(H &&h)
    {
        return h.d;
    }
    // A handle on the given implementation.
    template <class H, class D>
    static H make(D &&d)
    {
        H h;
        h.d = std::forward<D>(d);
        return h;
    }
    template <class H>
    static decltype(auto) table(H &h)
    {
        return (h.table);
    }
};

} // namespace engine::uno
