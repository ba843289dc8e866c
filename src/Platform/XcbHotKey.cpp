/*
 * Holds one key combination through passive grabs on an X root window and turns events from the
 * connection into presses or mapping changes. The combination's letter and modifiers are
 * translated into keycodes and a base mask, which stay stored so that the release names the same
 * pairs the grab did. A filter on Qt's native events feeds them in. When the keyboard mapping
 * changes, the grab is dropped and the map read again on a later event-loop turn, after which the
 * owner has to grab anew.
 */
#include "Platform/XcbHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr std::uint32_t keyP = 0x70, keyK = 0x6b, keyC = 0x63;
constexpr std::uint32_t altL = 0xffe9, altR = 0xffea, metaL = 0xffe7, metaR = 0xffe8;
constexpr std::uint32_t superL = 0xffeb, superR = 0xffec, numLockKey = 0xff7f;

bool needsSuper(HotKeyCombo combo)
{
    return combo == HotKeyCombo::controlOptionCommandP || combo == HotKeyCombo::controlOptionCommandC;
}

} // namespace

XcbKeys::ModifierMasks XcbKeys::masksFrom(const std::vector<std::vector<std::uint32_t>>& keysymsPerModifier)
{
    ModifierMasks out;
    // Shift, Lock and Control have fixed roles; Alt, Super and Num Lock sit on
    // whichever of Mod1…Mod5 the map gives them.
    for (std::size_t m = 3; m < keysymsPerModifier.size() && m < 8; ++m) {
        // Modifier m owns bit m of an X key state: Mod1 at index 3 gives 8, Mod4 at index 6 gives
        // 64.
        const auto mask = std::uint16_t(1u << m);
        for (const std::uint32_t sym : keysymsPerModifier[m]) {
            // The first modifier holding a key wins; a later one with the same keysym changes
            // nothing. Meta keys count as Alt.
            if ((sym == altL || sym == altR || sym == metaL || sym == metaR) && !out.alt)
                out.alt = mask;
            else if ((sym == superL || sym == superR) && !out.super)
                out.super = mask;
            else if (sym == numLockKey && !out.numLock)
                out.numLock = mask;
        }
    }
    return out;
}

std::uint32_t XcbKeys::keysym(HotKeyCombo combo)
{
    switch (combo) {
    case HotKeyCombo::optionCommandP:
    case HotKeyCombo::controlOptionCommandP:
        return keyP;
    case HotKeyCombo::optionCommandK:
        return keyK;
    case HotKeyCombo::controlOptionCommandC:
        return keyC;
    }
    return keyP;
}

std::uint16_t XcbKeys::baseMask(HotKeyCombo combo, const ModifierMasks& masks)
{
    // Without this test a map lacking Alt would yield Ctrl alone, and grab would take Ctrl+P. Zero
    // tells grab to refuse.
    if (!masks.alt || (needsSuper(combo) && !masks.super))
        return 0;
    std::uint16_t base = XCB_MOD_MASK_CONTROL | masks.alt;
    if (needsSuper(combo))
        base |= masks.super;
    return base;
}

std::vector<std::uint16_t> XcbKeys::grabMasks(std::uint16_t base, const ModifierMasks& masks)
{
    // The server compares a grab's modifiers exactly, so each lock state needs its own mask. With
    // base 12 and Num Lock on 16 the list is 12, 14, 28, 30.
    std::vector<std::uint16_t> out{base, std::uint16_t(base | XCB_MOD_MASK_LOCK)};
    if (masks.numLock) {
        out.push_back(std::uint16_t(base | masks.numLock));
        out.push_back(std::uint16_t(base | masks.numLock | XCB_MOD_MASK_LOCK));
    }
    return out;
}

bool XcbKeys::matches(std::uint16_t state, std::uint16_t base, const ModifierMasks& masks)
{
    // Only the eight modifier bits count; pointer buttons and locks do not.
    const std::uint16_t ignored = std::uint16_t(XCB_MOD_MASK_LOCK | masks.numLock);
    // A state of 0x11c with base 12 and Num Lock on 16 loses the button bit, then the lock bit,
    // and matches. A zero base matches nothing, not even a bare key.
    return base && (state & 0xff & ~ignored) == base;
}

XcbHotKey::XcbHotKey(xcb_connection_t* connection, std::uint32_t root)
    : m_connection(connection), m_root(root), m_symbols(xcb_key_symbols_alloc(connection))
{
    readModifiers();
}

XcbHotKey::~XcbHotKey()
{
    ungrab();
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

void XcbHotKey::readModifiers()
{
    // Cleared first, so that a failed reply leaves no modifiers, for which baseMask gives 0 and
    // grab refuses.
    m_masks = {};
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!reply)
        return;
    const int perModifier = reply->keycodes_per_modifier;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    std::vector<std::vector<std::uint32_t>> syms(8);
    for (int m = 0; m < 8; ++m) {
        for (int i = 0; i < perModifier; ++i) {
            // The reply is one flat table of eight rows: with 4 codes per modifier, Mod1 starts at
            // slot 12. Unused slots hold 0.
            const xcb_keycode_t code = codes[m * perModifier + i];
            if (!code)
                continue;
            for (int column = 0; column < 4; ++column) {
                if (const xcb_keysym_t sym = xcb_key_symbols_get_keysym(m_symbols, code, column))
                    syms[std::size_t(m)].push_back(sym);
            }
        }
    }
    // codes points into the reply, so the reply is freed after the last read.
    std::free(reply);
    m_masks = XcbKeys::masksFrom(syms);
}

bool XcbHotKey::grab(HotKeyCombo combo)
{
    // Must come before m_base is overwritten, since ungrab rebuilds the old masks from it.
    ungrab();
    if (!m_symbols)
        return false;
    m_base = XcbKeys::baseMask(combo, m_masks);
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, XcbKeys::keysym(combo))) {
        for (xcb_keycode_t* c = codes; *c != XCB_NO_SYMBOL; ++c)
            m_keycodes.push_back(*c);
        std::free(codes);
    }
    if (m_keycodes.empty() || !m_base) {
        // Codes left here would make a later ungrab release keys that were not grabbed.
        m_keycodes.clear();
        return false;
    }
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint8_t code : m_keycodes) {
        for (const std::uint16_t mask : XcbKeys::grabMasks(m_base, m_masks))
            cookies.push_back(xcb_grab_key_checked(m_connection, 1, m_root, mask, code, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    // The loop goes on after a refusal, so that the remaining errors are fetched and freed too.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Some variants may have been granted by now.
        ungrab();
        return false;
    }
    return true;
}

void XcbHotKey::ungrab()
{
    for (const std::uint8_t code : m_keycodes) {
        for (const std::uint16_t mask : XcbKeys::grabMasks(m_base, m_masks))
            xcb_ungrab_key(m_connection, code, m_root, mask);
    }
    // A round trip, not only a flush: once this returns the server has let the
    // key go, so another program (or a new combination) can take it at once.
    if (!m_keycodes.empty())
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // An empty list means no key is held: handle matches nothing and the next ungrab sends
    // nothing.
    m_keycodes.clear();
}

void XcbHotKey::reloadKeymap()
{
    // The order matters: ungrab needs the old codes and masks, and readModifiers looks keysyms up
    // in the new table.
    ungrab();
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    readModifiers();
}

XcbHotKey::Event XcbHotKey::handle(const void* xcbEvent)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (press->root != m_root)
            return Event::other;
        for (const std::uint8_t code : m_keycodes) {
            if (press->detail == code && XcbKeys::matches(press->state, m_base, m_masks))
                return Event::press;
        }
        return Event::other;
    }
    case XCB_MAPPING_NOTIFY: {
        auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(const_cast<xcb_generic_event_t*>(event));
        if (m_symbols)
            xcb_refresh_keyboard_mapping(m_symbols, mapping);
        // A new pointer mapping moves buttons, not keys, so the grab stays.
        return mapping->request == XCB_MAPPING_POINTER ? Event::other : Event::mappingChanged;
    }
    default:
        return Event::other;
    }
}

class XcbHotKeyBackend::Filter final : public QAbstractNativeEventFilter {
public:
    explicit Filter(XcbHotKeyBackend& owner) : m_owner(owner) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        switch (m_owner.m_key.handle(message)) {
        case XcbHotKey::Event::press:
            if (m_owner.pressed)
                m_owner.pressed();
            // True ends Qt's handling of the event, so no widget sees the key.
            return true;
        case XcbHotKey::Event::mappingChanged:
            // Qt reads the mapping too; the grab follows on the next turn.
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    // The reload leaves nothing grabbed, so the callback comes after it, when a
                    // new grab uses the new codes.
                    m_owner.m_key.reloadKeymap();
                    if (m_owner.keymapChanged)
                        m_owner.keymapChanged();
                },
                Qt::QueuedConnection);
            return false;
        case XcbHotKey::Event::other:
            return false;
        }
        return false;
    }

private:
    XcbHotKeyBackend& m_owner;
};

XcbHotKeyBackend::XcbHotKeyBackend(xcb_connection_t* connection, std::uint32_t root)
    : m_key(connection, root), m_filter(std::make_unique<Filter>(*this))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

XcbHotKeyBackend::~XcbHotKeyBackend()
{
    // Runs while the filter still exists; the members go after this body.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}

std::unique_ptr<XcbHotKeyBackend> XcbHotKeyBackend::forApplication()
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = app ? app->connection() : nullptr;
    if (!connection)
        return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return nullptr;
    // The grab goes on the first screen's root; handle passes over presses from another root.
    return std::make_unique<XcbHotKeyBackend>(connection, screens.data->root);
}
