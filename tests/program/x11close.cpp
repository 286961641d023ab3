// x11close WINDOW-ID: asks an X window to close the way a window manager's close button does,
// with the ICCCM WM_DELETE_WINDOW protocol. Sent straight to the window, it needs no window
// manager.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "XcbAtom.h"

// Turns the argument into a window id, connects, fills one client message with two interned atoms
// and sends it, then waits for the server's verdict. Exit status 2 means a bad argument, 1 no
// display or a refused request, and 0 only that the server took the event, not that the window has
// closed.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    // Base 0 takes hexadecimal as well as decimal: 0x1a00003 and 27262979 name the same window.
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    // An empty argument passes the end check but parses as 0, so the zero test rejects it.
    if (!end || *end != '\0' || window == 0) {
        std::fprintf(stderr, "%s: not a window id: %s\n", argv[0], argv[1]);
        return 2;
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        xcb_disconnect(connection);
        return 1;
    }

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = InternAtom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = InternAtom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the event goes to the client that created the window.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, message.window,
                                                          XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&message));
    // Waits for the server to process the request, so the event is delivered before the
    // disconnect.
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    const int status = error ? 1 : 0;
    if (error)
        std::fprintf(stderr, "%s: the close request was refused (X error %d)\n", argv[0],
                     error->error_code);
    std::free(error);
    xcb_disconnect(connection);
    return status;
}
