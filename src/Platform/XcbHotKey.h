#pragma once

#include "Model/HotKeyCombo.h"
#include "Platform/GlobalHotKey.h"

#include <cstdint>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols;

// The hot key on X11: a passive grab of the key on the root window, through
// xcb. Works on any xcb connection (Qt's, or a test's own).
namespace XcbKeys {

// The modifier masks that hold Alt, Super and Num Lock in the server's map
// (0 when no modifier holds the key).
struct ModifierMasks {
    std::uint16_t alt = 0;
    std::uint16_t super = 0;
    std::uint16_t numLock = 0;
    friend bool operator==(const ModifierMasks&, const ModifierMasks&) = default;
};
// From the keysyms each of the eight modifiers holds (Shift, Lock, Control, Mod1…Mod5).
ModifierMasks masksFrom(const std::vector<std::vector<std::uint32_t>>& keysymsPerModifier);

// The letter's keysym (lower case).
std::uint32_t keysym(HotKeyCombo combo);
// Ctrl plus Alt, plus Super for the combinations with Meta; 0 when the map
// lacks a modifier the combination needs.
std::uint16_t baseMask(HotKeyCombo combo, const ModifierMasks& masks);
// The base mask with every Caps Lock and Num Lock variant, so the key works
// whatever the lock state.
std::vector<std::uint16_t> grabMasks(std::uint16_t base, const ModifierMasks& masks);
// Whether a key event's state is the base mask, locks aside.
bool matches(std::uint16_t state, std::uint16_t base, const ModifierMasks& masks);

} // namespace XcbKeys

class XcbHotKey {
public:
    XcbHotKey(xcb_connection_t* connection, std::uint32_t root);
    ~XcbHotKey();
    XcbHotKey(const XcbHotKey&) = delete;
    XcbHotKey& operator=(const XcbHotKey&) = delete;

    // Grabs every variant of the combination; an access error on any variant
    // (another client holds it) lets go of the rest and answers false, as
    // does a keymap without the letter.
    bool grab(HotKeyCombo combo);
    void ungrab();
    // Lets go and reads the keymap again (after a mapping change); grab anew after it.
    void reloadKeymap();

    enum class Event { other, press, mappingChanged };
    // What an event from the connection means to the hot key.
    Event handle(const void* xcbEvent);

private:
    void readModifiers();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    _XCBKeySymbols* m_symbols = nullptr;
    XcbKeys::ModifierMasks m_masks;
    std::vector<std::uint8_t> m_keycodes;
    std::uint16_t m_base = 0;
};

// The X11 backend over Qt's own connection; a native event filter hands presses on.
class XcbHotKeyBackend final : public GlobalHotKey::Backend {
public:
    XcbHotKeyBackend(xcb_connection_t* connection, std::uint32_t root);
    ~XcbHotKeyBackend() override;

    [[nodiscard]] bool offered() const override { return true; }
    bool hold(HotKeyCombo combo) override { return m_key.grab(combo); }
    void release() override { m_key.ungrab(); }

    // Qt's xcb connection and root window, or none where Qt does not run on X11.
    static std::unique_ptr<XcbHotKeyBackend> forApplication();

private:
    class Filter;
    XcbHotKey m_key;
    std::unique_ptr<Filter> m_filter;
};
