// Waits for a tray icon to appear in the system tray of $DISPLAY and prints
// the wall-clock time it appeared, in nanoseconds since the epoch.
//
//   bench_trayicon_wait [timeout-seconds]
//
// It prints "ready" once it has counted the windows trayer's panel already
// holds; start the program after that line. It then looks every
// millisecond for one more viewable window inside the panel (an XEmbed icon
// is reparented there) and prints the time, or "timeout" after the
// time-out (default 10 s).
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <thread>

namespace {

// Whether the window's WM_CLASS names trayer, the tray host of the private
// desktop (its icons sit in a "panel" window, not in the window that owns
// the tray selection).
bool isTrayer(xcb_connection_t* c, xcb_window_t window) {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    if (!reply) {
        return false;
    }
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    bool found = false;
    for (int i = 0; i + 6 <= length && !found; ++i) {
        found = strncasecmp(value + i, "trayer", 6) == 0;
    }
    free(reply);
    return found;
}

int viewableDescendants(xcb_connection_t* c, xcb_window_t window, bool insideHost) {
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) {
        return 0;
    }
    int count = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto* attributes = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, children[i]), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            const bool inside = insideHost || isTrayer(c, children[i]);
            count += (insideHost ? 1 : 0) + viewableDescendants(c, children[i], inside);
        }
        free(attributes);
    }
    free(tree);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const double timeout = argc > 1 ? std::atof(argv[1]) : 10.0;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_trayicon_wait: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const int before = viewableDescendants(c, root, false);
    std::printf("ready\n");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < timeout) {
        if (viewableDescendants(c, root, false) > before) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n", static_cast<long long>(
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("timeout\n");
    return 1;
}
