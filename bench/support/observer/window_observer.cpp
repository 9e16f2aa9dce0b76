// Times a user's action as seen from outside the program, by a process of its
// own that only talks to the X server: from the action (a click or a key, sent
// through XTEST as a mouse or keyboard sends it, or the start of a command)
// until a window titled with the document's name is viewable, inside a window
// of the host process when one is named, and has been painted once after that
// (the first damage to its contents, or an Expose, seen once it is viewable).
//
//   window_observer --title PREFIX [--inside-pid PID] [--bound MS]
//                   (--click X Y | --key Return | --spawn COMMAND ARGS...)
//
// Prints "viewable MS painted MS" (milliseconds from the action), or
// "timeout" past the bound; the command started by --spawn is killed at the end.
// With WINDOW_OBSERVER_TRACE set it goes on for two seconds after the window is
// viewable and lists every paint it sees on stderr.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// xcb hands out replies from malloc that the caller must free; this pointer does it on every
// return path.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> own(T *p)
{
    return Reply<T>(p, &std::free);
}

struct Atoms {
    xcb_atom_t netWmName = 0, netWmPid = 0, utf8 = 0;
};

// The 0 asks the server to create a name it does not know yet, so the atom is valid even before
// another client has used it.
xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    auto r = own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads at most 1024 four-byte units, that is 4096 bytes. A window that is gone or has no such
// title gives an empty string, which never matches because main refuses an empty prefix.
std::string title(xcb_connection_t *c, const Atoms &a, xcb_window_t w)
{
    auto r = own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, a.netWmName, a.utf8, 0, 1024), nullptr));
    if (!r || r->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(r.get())),
                       std::size_t(xcb_get_property_value_length(r.get())));
}

// Empty when the window carries no process id or no longer exists; compared with a pid, an empty
// optional is simply unequal.
std::optional<std::uint32_t> pidOf(xcb_connection_t *c, const Atoms &a, xcb_window_t w)
{
    auto r = own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, a.netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(r.get()));
}

// Viewable means that the window and all its ancestors are mapped, so a window embedded in a
// hidden host does not count yet.
bool viewable(xcb_connection_t *c, xcb_window_t w)
{
    auto r = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Whether a window above w (up to the root) belongs to the process pid.
bool inside(xcb_connection_t *c, const Atoms &a, xcb_window_t w, std::uint32_t pid)
{
    // Starts at the parent, so w's own pid is not considered, and ends before the root. Each level
    // costs round trips to the server.
    for (;;) {
        auto r = own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!r || r->parent == XCB_WINDOW_NONE || r->parent == r->root)
            return false;
        w = r->parent;
        if (pidOf(c, a, w) == pid)
            return true;
    }
}

// Follows windows in three steps: those whose title starts with the prefix become candidates, the
// first candidate that is viewable in the right place becomes the target, and a paint of the
// target ends the observation. Construct it before the action, then pass it every event. Its
// queries use the same connection as the events, so they can queue further events while one is
// being handled.
class Observer {
public:
    Observer(xcb_connection_t *c, std::string prefix, std::optional<std::uint32_t> hostPid)
        : m_c(c), m_prefix(std::move(prefix)), m_hostPid(hostPid)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // Needed before watchTree, which reads titles through these atoms.
        m_atoms = {intern(c, "_NET_WM_NAME"), intern(c, "_NET_WM_PID"), intern(c, "UTF8_STRING")};
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
        if (damage && damage->present) {
            auto v = own(xcb_damage_query_version_reply(
                c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
            // The server assigns extension event numbers at run time, so the code is built from
            // its base. If the extension is absent it stays 0 and only Expose events count as
            // paints.
            if (v)
                m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        }
        watchTree(m_root);
        xcb_flush(c);
    }

    xcb_window_t root() const { return m_root; }

    // Handles one event; true once the window has been painted after it became
    // viewable where it belongs.
    bool handle(const xcb_generic_event_t *e, Clock::time_point t0)
    {
        // The top bit marks events sent by another client; masking it lets them be handled like
        // the server's own.
        const int type = e->response_type & 0x7f;
        // Errors arrive with type 0, which would otherwise match an m_damageEvent of 0.
        if (m_damageEvent && type == m_damageEvent) {
            const auto *d = reinterpret_cast<const xcb_damage_notify_event_t *>(e);
            return painted(d->drawable, t0);
        }
        switch (type) {
        case XCB_CREATE_NOTIFY:
            watchTree(reinterpret_cast<const xcb_create_notify_event_t *>(e)->window);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
            // Programs often set the title after creating the window, so the name is looked at
            // again here.
            if (p->atom == m_atoms.netWmName)
                lookAt(p->window);
            break;
        }
        case XCB_EXPOSE:
            return painted(reinterpret_cast<const xcb_expose_event_t *>(e)->window, t0);
        default:
            break;
        }
        // A map, reparent or title change anywhere may make a candidate count.
        checkCandidates(t0);
        return false;
    }

    std::optional<double> viewableMs() const { return m_viewableMs; }
    std::optional<double> paintedMs() const { return m_paintedMs; }

private:
    // Watches w and everything below it. Events are selected before the children are listed, so a
    // child created in between is still noticed. The masks belong to this connection and leave
    // other clients' selections alone.
    void watchTree(xcb_window_t w)
    {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, w, XCB_CW_EVENT_MASK, &mask);
        lookAt(w);
        auto r = own(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr));
        if (!r)
            return;
        const xcb_window_t *children = xcb_query_tree_children(r.get());
        for (int i = 0; i < xcb_query_tree_children_length(r.get()); ++i)
            watchTree(children[i]);
    }

    void lookAt(xcb_window_t w)
    {
        // rfind from position 0 can match only at the start: "a.doc" accepts "a.doc - Writer" but
        // not "my a.doc".
        if (m_candidates.count(w) || title(m_c, m_atoms, w).rfind(m_prefix, 0) != 0)
            return;
        m_candidates.insert(w);
        // A new mask replaces this client's earlier one, so the two bits set by watchTree are
        // repeated.
        const std::uint32_t mask
            = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_EXPOSURE;
        xcb_change_window_attributes(m_c, w, XCB_CW_EVENT_MASK, &mask);
        // At the raw level each drawing is reported, without the damage having to be subtracted in
        // between.
        if (m_damageEvent)
            xcb_damage_create(m_c, xcb_generate_id(m_c), w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_c);
    }

    // Settles the target once; later calls return at once, so the viewable time is that of the
    // first match. The time is taken when the observer notices, after its queries, not when the
    // server mapped the window.
    void checkCandidates(Clock::time_point t0)
    {
        if (m_target)
            return;
        for (xcb_window_t w : m_candidates) {
            // The title is read again because it may have changed since the window became a
            // candidate.
            if (title(m_c, m_atoms, w).rfind(m_prefix, 0) != 0 || !viewable(m_c, w))
                continue;
            if (m_hostPid && !inside(m_c, m_atoms, w, *m_hostPid))
                continue;
            m_target = w;
            m_viewableMs = msSince(t0);
            if (std::getenv("WINDOW_OBSERVER_TRACE"))
                std::fprintf(stderr, "viewable at %.1f ms\n", *m_viewableMs);
            return;
        }
    }

    bool painted(xcb_window_t w, Clock::time_point t0)
    {
        // The paint may be the first event to arrive after the window became viewable; checking
        // here lets that same paint count.
        checkCandidates(t0);
        if (!m_target || w != m_target)
            return false;
        if (std::getenv("WINDOW_OBSERVER_TRACE")) {
            std::fprintf(stderr, "paint at %.1f ms\n", msSince(t0));
            // Keeps only the first paint. Tracing returns false each time so that main goes on
            // listing later ones.
            if (!m_paintedMs)
                m_paintedMs = msSince(t0);
            return false;
        }
        m_paintedMs = msSince(t0);
        return true;
    }

    xcb_connection_t *m_c;
    std::string m_prefix;
    std::optional<std::uint32_t> m_hostPid;
    xcb_window_t m_root = 0;
    Atoms m_atoms;
    int m_damageEvent = 0;
    std::set<xcb_window_t> m_candidates;
    std::optional<xcb_window_t> m_target;
    std::optional<double> m_viewableMs, m_paintedMs;
};

// Finds the first key that produces sym in any of its columns. The table holds one row per
// keycode: with min_keycode 8 and 7 columns, a match at index 196 is row 28, so keycode 36. The
// result 0 means not found, as X keycodes start at 8.
xcb_keycode_t keycodeOf(xcb_connection_t *c, xcb_keysym_t sym)
{
    const xcb_setup_t *s = xcb_get_setup(c);
    const int count = s->max_keycode - s->min_keycode + 1;
    auto r = own(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, s->min_keycode, std::uint8_t(count)), nullptr));
    if (!r)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r.get());
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < r->keysyms_per_keycode; ++i)
            if (syms[k * r->keysyms_per_keycode + i] == sym)
                return xcb_keycode_t(s->min_keycode + k);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: window_observer --title PREFIX [--inside-pid PID] [--bound MS] "
                         "(--click X Y | --key Return | --spawn COMMAND ARGS...)\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string prefix;
    std::optional<std::uint32_t> hostPid;
    int boundMs = 60000;
    enum class Action { None, Click, Key, Spawn } action = Action::None;
    int x = 0, y = 0;
    std::vector<char *> command;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--title" && i + 1 < argc)
            prefix = argv[++i];
        else if (a == "--inside-pid" && i + 1 < argc)
            hostPid = std::uint32_t(std::atoi(argv[++i]));
        else if (a == "--bound" && i + 1 < argc)
            boundMs = std::atoi(argv[++i]);
        else if (a == "--click" && i + 2 < argc) {
            action = Action::Click;
            x = std::atoi(argv[++i]);
            y = std::atoi(argv[++i]);
        } else if (a == "--key" && i + 1 < argc && std::string(argv[i + 1]) == "Return") {
            action = Action::Key;
            ++i;
        } else if (a == "--spawn" && i + 1 < argc) {
            action = Action::Spawn;
            // Takes all remaining arguments, so --spawn has to come last. execvp needs the closing
            // null pointer.
            command.assign(argv + i + 1, argv + argc);
            command.push_back(nullptr);
            break;
        } else
            return usage();
    }
    if (prefix.empty() || action == Action::None)
        return usage();

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_observer: no X server\n");
        return 1;
    }
    // Built before the clock starts, so its round trips are not timed and windows opened by the
    // action are seen from their creation. Windows already open are searched too, so none should
    // carry the prefix beforehand.
    Observer observer(c, prefix, hostPid);
    // The keyboard mapping is also fetched ahead of the clock.
    const xcb_keycode_t enter = action == Action::Key ? keycodeOf(c, 0xff0d) : 0;
    if (action == Action::Click) {
        // The pointer is where the user put it before the click.
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, observer.root(), std::int16_t(x), std::int16_t(y), 0);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip: the motion is done
    }

    // The action.
    const Clock::time_point t0 = Clock::now();
    pid_t child = 0;
    switch (action) {
    case Action::Click:
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        break;
    case Action::Key:
        xcb_test_fake_input(c, XCB_KEY_PRESS, enter, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, enter, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        break;
    case Action::Spawn:
        // For a command the measured time includes the fork and the program's whole start.
        child = fork();
        if (child == 0) {
            execvp(command[0], command.data());
            _exit(127);
        }
        break;
    case Action::None:
        break;
    }
    // xcb buffers requests; without the flush the click or key could stay in this process while it
    // polls.
    xcb_flush(c);

    bool done = false;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    // Being set is enough; even an empty value turns tracing on.
    const bool trace = std::getenv("WINDOW_OBSERVER_TRACE");
    while (!done && msSince(t0) < boundMs && !(trace && observer.viewableMs() && msSince(t0) > *observer.viewableMs() + 2000)) {
        // The queue is emptied before polling, because replies read inside handle may already have
        // pulled events off the socket, and poll would not report those. Once done, the remaining
        // events are only freed.
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            done = done || observer.handle(e, t0);
            free(e);
        }
        if (done || xcb_connection_has_error(c))
            break;
        // Wakes at least every 50 ms, so the bound is checked even when no events come.
        poll(&pfd, 1, 50);
    }
    // A failed fork leaves -1, and kill with -1 would signal every process this user may signal.
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(c);
    // A window that became viewable but was not painted within the bound also counts as a timeout.
    if (!observer.viewableMs() || !observer.paintedMs()) {
        std::printf("timeout\n");
        return 1;
    }
    std::printf("viewable %.1f painted %.1f\n", *observer.viewableMs(), *observer.paintedMs());
    return 0;
}
