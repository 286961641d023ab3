// x11dock HEIGHT: a task bar along the bottom of the screen. It reserves its strip with the EWMH
// strut properties, so that the window manager's work area is the screen less the strip, and
// stays until it is killed. It prints "ready" once the bar is on the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "XcbAtom.h"

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long height = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 2 || !end || *end != '\0' || height <= 0 || height > 1000) {
        std::fprintf(stderr, "usage: %s HEIGHT\n", argv[0]);
        return 2;
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        xcb_disconnect(connection);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t width = screen->width_in_pixels;
    const auto strip = static_cast<std::uint32_t>(height);

    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0,
                      static_cast<std::int16_t>(screen->height_in_pixels - strip),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(strip), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);

    const xcb_atom_t dockType = InternAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        InternAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dockType);
    // left, right, top, bottom; then the start and end of each edge's strip.
    const std::uint32_t strut[12] = {0, 0, 0, strip, 0, 0, 0, 0, 0, 0, 0, width - 1};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        InternAtom(connection, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        InternAtom(connection, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    // On every desktop, and where it asked to be: window managers place a window without a
    // position hint as they see fit.
    const std::uint32_t allDesktops = 0xFFFFFFFFu;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        InternAtom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    constexpr std::uint32_t UserPosition = 1u << 0;
    constexpr std::uint32_t ProgramPosition = 1u << 2;
    std::uint32_t sizeHints[18] = {};
    sizeHints[0] = UserPosition | ProgramPosition;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
    xcb_map_window(connection, window);
    // A round trip: once it returns the server has mapped the bar, so a window manager started
    // after "ready" finds it among the existing windows instead of racing its map.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::puts("ready");
    std::fflush(stdout);

    // Lives until killed or until the display goes away.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
}
