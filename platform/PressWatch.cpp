#include "PressWatch.h"
#include "PlatformLog.h"

#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

// The watch runs on a thread with its own connection to the X server. The
// server reports every press to any client that asks on the root window (a raw
// press), without saying where the pointer was; the thread asks at once, before
// the user has moved on, whatever the form's own thread is doing. Errors on an
// xcb connection come back as events and never end the program.
struct PressWatch::Thread {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    uint8_t xinput = 0;
    int wake = -1;
    std::atomic<WinId> area{0};
    std::atomic<bool> quit{false};
    std::thread t;
    std::atomic<unsigned long> *lastPress;
    std::function<void(Arrival)> inputSeen;

    Thread(std::atomic<unsigned long> *last, std::function<void(Arrival)> seen) : lastPress(last), inputSeen(std::move(seen))
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c) || !selectRawPresses()) {
            qCWarning(lcPlatform) << "no X input extension: clicks into the engine are not seen";
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        t = std::thread([this] { run(); });
    }

    ~Thread()
    {
        if (!c)
            return;
        quit = true;
        poke();
        t.join();
        close(wake);
        xcb_disconnect(c);
    }

    bool selectRawPresses()
    {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_input_id);
        if (!ext || !ext->present)
            return false;
        xinput = ext->major_opcode;
        // Raw events reach every client that asks from version 2.1 on.
        auto *version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
        const bool ok = version && (version->major_version > 2 || version->minor_version >= 1);
        free(version);
        if (!ok)
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS)
                   | (inputSeen ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS) : 0u)};
        xcb_generic_error_t *error = xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head));
        free(error);
        return !error;
    }

    void poke()
    {
        const uint64_t one = 1;
        if (write(wake, &one, sizeof one) < 0)
            qCWarning(lcPlatform) << "the click watch could not be woken";
    }

    // Whether the pointer is over `watched` or a window inside it, going down
    // from the root one level per query.
    bool pointerIn(xcb_window_t watched)
    {
        xcb_window_t cur = root;
        while (cur) {
            if (cur == watched)
                return true;
            auto *r = xcb_query_pointer_reply(c, xcb_query_pointer(c, cur), nullptr);
            cur = r && r->same_screen ? r->child : 0;
            free(r);
        }
        return false;
    }

    // Whether the X focus is on `watched` or a window inside it, going up from
    // the focus one level per query.
    bool focusIn(xcb_window_t watched)
    {
        auto *f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        xcb_window_t cur = f ? f->focus : 0;
        free(f);
        while (cur && cur != root) {
            if (cur == watched)
                return true;
            auto *t = xcb_query_tree_reply(c, xcb_query_tree(c, cur), nullptr);
            cur = t ? t->parent : 0;
            free(t);
        }
        return false;
    }

    void run()
    {
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake, POLLIN, 0}};
        while (!quit) {
            while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
                const Arrival arrived = std::chrono::steady_clock::now();
                auto *ge = reinterpret_cast<xcb_ge_generic_event_t *>(ev);
                const bool raw = (ev->response_type & 0x7f) == XCB_GE_GENERIC && ge->extension == xinput;
                const WinId watched = area;
                if (raw && watched && ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    const auto *press = reinterpret_cast<xcb_input_raw_button_press_event_t *>(ev);
                    // Wheel turns are presses too, but move no caret.
                    if (press->detail >= 1 && press->detail <= 3 && pointerIn(xcb_window_t(watched))) {
                        lastPress->store(press->time);
                        if (inputSeen)
                            inputSeen(arrived);
                    }
                } else if (raw && watched && inputSeen && ge->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                    if (focusIn(xcb_window_t(watched)))
                        inputSeen(arrived);
                }
                free(ev);
            }
            if (xcb_connection_has_error(c))
                break;
            poll(fds, 2, -1);
            uint64_t n = 0;
            if ((fds[1].revents & POLLIN) && read(wake, &n, sizeof n) < 0)
                n = 0;
        }
    }
};

PressWatch::PressWatch(std::function<void(Arrival)> inputSeen) : m_inputSeen(std::move(inputSeen)) {}

PressWatch::~PressWatch() = default;

void PressWatch::watch(WinId area)
{
    if (!m_thread)
        m_thread = std::make_unique<Thread>(&m_lastPress, m_inputSeen);
    m_thread->area = area;
}

} // namespace platform
