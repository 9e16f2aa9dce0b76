#pragma once
#include <cppuhelper/implbase1.hxx>

#include <rtl/ref.hxx>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace engine::uno {

// An object of ours that the engine calls and holds through the bridge (a
// listener, the interaction handler, the status indicator). Two hand-overs of
// such an object pass through the component runtime's libraries, which the
// thread checker cannot see into:
// - our thread makes it and hands it to the engine; the engine calls it on a
//   thread of the bridge, after the bridge's own locks and the connection's
//   pipe have ordered the two;
// - the engine gives up its reference when it likes: the bridge then releases
//   the object on its thread, and when that is the last reference the object
//   dies there, ordered by a count decremented atomically inside the library.
// Each hand-over is told to the thread checker here, as the standard library's
// shared pointer does for its own count: making the object and every release
// happen before the engine's calls (each opens with an EngineCall) and before
// the object's end. Without the thread checker this is the plain object.
//
// Made only through makeCallback(); the classes keep their constructors
// protected so nothing makes one without it.
template <class T>
class Callback final : public T {
public:
    template <class... Args>
    explicit Callback(Args &&...args) : T(std::forward<Args>(args)...)
    {
    }
    ~Callback() override
    {
#if defined(__SANITIZE_THREAD__)
        // Runs before any member of T is destroyed.
        __tsan_acquire(this);
#endif
    }
    void SAL_CALL release() noexcept override
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
        T::release();
    }
};

template <class T, class... Args>
rtl::Reference<T> makeCallback(Args &&...args)
{
    auto *made = new Callback<T>(std::forward<Args>(args)...);
#if defined(__SANITIZE_THREAD__)
    __tsan_release(made);
#endif
    return rtl::Reference<T>(made);
}

// Opens every method the engine calls on such an object: what came before the
// call (the object's making, earlier calls) happens before it, and the call
// before whatever follows its answer (the object's end among others).
template <class T>
class EngineCall {
public:
    explicit EngineCall(T *object) : m_object(static_cast<Callback<T> *>(object))
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(m_object);
#endif
    }
    ~EngineCall()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(m_object);
#endif
    }
    EngineCall(const EngineCall &) = delete;
    EngineCall &operator=(const EngineCall &) = delete;

private:
    [[maybe_unused]] Callback<T> *m_object;
};

} // namespace engine::uno
