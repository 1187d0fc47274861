// Starts a program and reports, in milliseconds, how long it takes until a top-level
// window with the given title is mapped on the X display; then ends the program.
// Usage: startup-probe <title> <program> [arguments...]
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives an empty string both for a property that is not set and for a request that fails, for
// instance because the window is already gone.
std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property)
{
    // The length counts 32-bit units, so at most 4096 bytes are read; any type is accepted, since
    // titles come as STRING or UTF8_STRING.
    auto cookie = xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    std::string value(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    auto cookie = xcb_intern_atom(c, 0, std::strlen(name), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <title> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup-probe: no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Selected before the fork, so that an early window is not missed: Atom then waits for its
    // reply, and the server handles requests in order.
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    xcb_flush(c);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // argv ends with a null pointer, so its tail serves as the child's argument list; execvp
        // returns only on failure.
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    // Negative means no matching window yet; it keeps the loop running and later selects the
    // failure exit.
    double elapsed = -1;
    const int fd = xcb_get_file_descriptor(c);
    while (elapsed < 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
            break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        // Wakes at least every 100 ms, so the 60-second limit and the child's exit are noticed
        // without X events.
        timeval tv{0, 100000};
        select(fd + 1, &fds, nullptr, nullptr, &tv);
        // Drained until null because waiting for a reply in Property can queue events inside xcb,
        // where select does not see them.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client and is masked off before comparing.
            if ((e->response_type & ~0x80) == XCB_MAP_NOTIFY) {
                const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                if (Property(c, w, netWmName) == title || Property(c, w, XCB_ATOM_WM_NAME) == title)
                    elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
            free(e);
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            break;
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    if (elapsed < 0) {
        std::fprintf(stderr, "startup-probe: no window \"%s\" appeared\n", title.c_str());
        return 1;
    }
    std::printf("%.1f\n", elapsed);
    return 0;
}
