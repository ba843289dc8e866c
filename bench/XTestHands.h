#pragma once

// What the benchmarks that drive the real program's windows on an X server
// share: the CPU of every thread of the process, and the user's hands, a
// client of its own on the server whose keys, pointer moves and clicks go in
// through XTEST and so reach the program through the platform's input method,
// as a user's do.
#include <QPoint>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

// Every thread of the process.
inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

class Hands {
public:
    Hands() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
        if (xtest && xtest->present)
            m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~Hands()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;

    // The server is there and takes input through XTEST.
    [[nodiscard]] bool ready() const { return m_symbols != nullptr; }

    void tap(xcb_keysym_t keysym) { tapCode(keycode(keysym)); }
    // A key by its code, looked up beforehand with keycode(): the lookup
    // walks the whole keyboard map in this process, which a timed key
    // should not count.
    void tapCode(std::uint8_t code)
    {
        fake(XCB_KEY_PRESS, code);
        fake(XCB_KEY_RELEASE, code);
    }
    // Held down and let go apart, for chords such as Ctrl+Shift+L.
    void press(std::uint8_t code) { fake(XCB_KEY_PRESS, code); }
    void release(std::uint8_t code) { fake(XCB_KEY_RELEASE, code); }
    void moveTo(QPoint at) { fake(XCB_MOTION_NOTIFY, 0, std::int16_t(at.x()), std::int16_t(at.y())); }
    void click()
    {
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
    }

    // Waits until the server has taken all that was sent, before the program is watched.
    void roundTrip()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // A key's code on the server's keyboard (0 when it has none).
    [[nodiscard]] std::uint8_t keycode(xcb_keysym_t keysym)
    {
        if (!m_symbols)
            return 0;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const std::uint8_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

private:
    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0)
    {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE, x, y, 0);
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
};
