/*
 * Turns key presses into actions on a workspace's swatches or bands. The dispatcher filters the
 * application's key events and offers a key to the SwatchKeys of the receiving window, then, for
 * some letters, to the one under the pointer. There handle() picks a rule by key and Context. A
 * rule is asked with act false for a ShortcutOverride and with act true for the KeyPress, so it
 * must settle its answer before it changes any state.
 */
#include "Views/Workspace/Palette/SwatchKeys.h"

#include "Settings/Preferences.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Workspace/AppState.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <limits>

namespace {

constexpr auto tested = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Caps Lock and the keypad flag are not modifiers here.
bool plain(const SwatchKeys::Key& key)
{
    return (key.modifiers & tested) == 0;
}

bool isWalkKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Home || key == Qt::Key_End;
}

bool isLetter(int key)
{
    return key == Qt::Key_B || key == Qt::Key_T || key == Qt::Key_C || key == Qt::Key_A || key == Qt::Key_S ||
           key == Qt::Key_W;
}

// Selected text that has the keys is the text the user copies, as an editor's
// would be.
bool takesText(const QWidget* focus)
{
    // Text without a selection does not hold the keys back, so the swatch keys still work after a
    // click on it.
    if (const auto* selectable = qobject_cast<const SelectableText*>(focus))
        return selectable->hasSelectedText();
    // The parent is tested because an editor's viewport is a child widget of it. With no focus
    // widget the casts give null and the answer is false.
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
           qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
           (focus && focus->parentWidget() &&
            (qobject_cast<const QTextEdit*>(focus->parentWidget()) ||
             qobject_cast<const QPlainTextEdit*>(focus->parentWidget())));
}

} // namespace

// --- The rules --------------------------------------------------------------------------

SwatchKeys::SwatchKeys(AppState& state, QWidget* parent) : QWidget(parent), m_state(&state)
{
    // The widget shows nothing and takes neither mouse nor focus. It is there for its window(), by
    // which the dispatcher finds the rules that belong to a window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    SwatchKeyDispatcher::shared().add(this);
}

SwatchKeys::~SwatchKeys()
{
    SwatchKeyDispatcher::shared().remove(this);
}

// The letters that may act on a window other than the one with the keyboard. S and W are left out,
// as letter() takes them in their own window alone, and so is Ctrl+C, which is not plain.
bool SwatchKeys::isPointerLetter(const Key& key)
{
    return plain(key) &&
           (key.key == Qt::Key_B || key.key == Qt::Key_T || key.key == Qt::Key_C || key.key == Qt::Key_A);
}

qint64 SwatchKeys::count() const
{
    if (!m_state)
        return 0;
    if (m_state->mode() == HarmonyMode::paletteBuilder)
        return qint64(m_state->customPalette().size());
    return qint64(m_state->currentBands()->swatches.size());
}

bool SwatchKeys::inList(const std::optional<qint64>& index) const
{
    // Stored indexes can outlast a list that has shrunk, so they are checked before use. With
    // three swatches, 2 passes, while 3, a negative index and an empty one fail.
    return index && *index >= 0 && *index < count();
}

bool SwatchKeys::hoversOwnSwatch() const
{
    return m_state && inList(m_state->hoveredSwatch());
}

std::optional<qint64> SwatchKeys::currentItem() const
{
    if (m_state->mode() == HarmonyMode::paletteBuilder)
        return m_state->selectedSwatch();
    // A band is current when it is the single open one; with bands 1 and 4 both open there is
    // none.
    const auto& open = m_state->expandedBands();
    return open.size() == 1 ? std::optional<qint64>(*open.begin()) : std::nullopt;
}

bool SwatchKeys::handle(const Key& key, const Context& context, bool act)
{
    if (!m_state)
        return false;
    // Most rules need the key to arrive in this window with no text holding it; letters make their
    // own test of the window below.
    const bool own = context.ownWindow && !context.textFocused;
    if ((key.key == Qt::Key_Backspace || key.key == Qt::Key_Delete) && plain(key) && own)
        return removal(act);
    if (isWalkKey(key.key) && plain(key) && own)
        return walk(key.key, act);
    if ((key.key == Qt::Key_Return || key.key == Qt::Key_Enter) && plain(key) && own && context.nothingFocused)
        return rename(act);
    if ((key.key == Qt::Key_Escape || key.key == Qt::Key_Space) && plain(key) && own)
        return clearOrReselect(key.key, context, act);
    if (isLetter(key.key)) {
        if (context.textFocused)
            return false;
        // Ctrl+C needs this window, whereas a plain letter may come from another one.
        const bool copy = key.key == Qt::Key_C && (key.modifiers & tested) == Qt::ControlModifier &&
                          context.ownWindow;
        if (plain(key) || copy)
            return letter(key, context, act);
    }
    return false;
}

bool SwatchKeys::removal(bool act)
{
    AppState& s = *m_state;
    const auto selected = s.selectedSwatch();
    if (s.mode() != HarmonyMode::paletteBuilder || !inList(selected))
        return false;
    if (act) {
        // Copied before the removal, since the notice names a colour that is no longer in the
        // palette by then.
        const TvColor color = s.customPalette()[std::size_t(*selected)];
        s.removeSelectedSwatch();
        s.flashUndoable(QStringLiteral("Removed ") + AppState::noticeCode(color), AppState::ToastPlace::own);
    }
    return true;
}

bool SwatchKeys::walk(int key, bool act)
{
    AppState& s = *m_state;
    // While an editor is open, the walk keys are left to others.
    if (!s.editingBands().empty())
        return false;
    const qint64 n = count();
    if (n == 0)
        return false;
    const bool builder = s.mode() == HarmonyMode::paletteBuilder;
    // Left and Right walk the builder's tiles; in other displays they are not claimed.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) &&
        !(builder && s.paletteDisplay() == AppState::PaletteDisplay::tiles))
        return false;
    if (!act)
        return true;
    qint64 next = 0;
    if (key == Qt::Key_Home) {
        next = 0;
    } else if (key == Qt::Key_End) {
        next = n - 1;
    } else {
        const qint64 step = key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1;
        // The walk goes on from the current item, or from the remembered cursor when nothing is
        // current. With five items, Down from 4 stays at 4, and a stale cursor of 7 moved Up gives
        // 6, clamped to 4. With no start, Down goes to 0 and Up to 4.
        const auto start = currentItem() ? currentItem() : s.walkCursor();
        if (!start)
            next = step > 0 ? 0 : n - 1;
        else
            next = std::clamp(*start + step, qint64(0), n - 1);
    }
    // Remembered so that Space can bring the item back once it has been cleared.
    s.setWalkCursor(next);
    // Already selected, it may have been scrolled away: the key brings it back.
    if (builder && s.selectedSwatch() == next)
        s.setRevealSwatch(next);
    if (builder)
        s.setSelectedSwatch(next);
    else
        s.setExpandedBands({next});
    return true;
}

bool SwatchKeys::rename(bool act)
{
    AppState& s = *m_state;
    const auto selected = s.selectedSwatch();
    if (s.mode() != HarmonyMode::paletteBuilder || !inList(selected))
        return false;
    if (act) {
        // The tiles give way to columns before the renaming is set.
        if (s.paletteDisplay() == AppState::PaletteDisplay::tiles)
            s.setPaletteDisplay(AppState::PaletteDisplay::columns);
        s.setRenamingSwatch(selected);
    }
    return true;
}

bool SwatchKeys::clearOrReselect(int key, const Context& context, bool act)
{
    AppState& s = *m_state;
    const bool escape = key == Qt::Key_Escape;
    // Open editors come first: one Escape closes them and leaves the selection, and another clears
    // that. This stands before the focus test, so Escape closes an editor even when a control
    // outside text has the focus.
    if (!s.editingBands().empty()) {
        if (!escape)
            return false;
        if (act)
            s.setEditingBands({});
        return true;
    }
    if (!context.nothingFocused)
        return false;
    const bool builder = s.mode() == HarmonyMode::paletteBuilder;
    if (const auto current = currentItem()) {
        if (act) {
            // The cursor is stored before the item is cleared, which makes Space a toggle: with
            // swatch 3 selected, it clears the selection, and a second Space selects 3 again.
            s.setWalkCursor(current);
            if (builder)
                s.setSelectedSwatch(std::nullopt);
            else
                s.setExpandedBands({});
        }
        return true;
    }
    const auto cursor = s.walkCursor();
    // With nothing current, Escape has nothing left to do and is passed on; Space needs a
    // remembered index that still exists.
    if (escape || !inList(cursor))
        return false;
    if (act) {
        if (builder)
            s.setSelectedSwatch(cursor);
        else
            s.setExpandedBands({*cursor});
    }
    return true;
}

bool SwatchKeys::letter(const Key& key, const Context& context, bool act)
{
    AppState& s = *m_state;
    auto& preferences = Preferences::shared();
    const bool builder = s.mode() == HarmonyMode::paletteBuilder;
    if (key.key == Qt::Key_S || key.key == Qt::Key_W) {
        // S and W change the editor's preferences, so they are not claimed unless an editor is
        // open.
        if (!context.ownWindow || s.editingBands().empty() || !plain(key))
            return false;
        if (!act)
            return true;
        if (key.key == Qt::Key_W) {
            preferences.setEditorPicker(preferences.editorPicker() == EditorPicker::plane ? EditorPicker::wheel
                                                                                          : EditorPicker::plane);
        } else {
            static constexpr EditorSpace cycle[] = {EditorSpace::rgb, EditorSpace::hsb, EditorSpace::hsl,
                                                    EditorSpace::cmyk};
            const auto* at = std::find(std::begin(cycle), std::end(cycle), preferences.editorSpace());
            // S steps from rgb to hsb, hsl, cmyk and back to rgb. A space outside the cycle also
            // leads to rgb, because find then returns the end.
            const auto* next = at == std::end(cycle) || at + 1 == std::end(cycle) ? std::begin(cycle) : at + 1;
            preferences.setEditorSpace(*next);
            s.setEditorBuffer(std::nullopt);
        }
        return true;
    }
    if (!context.ownWindow && !s.hoveredSwatch())
        return false;
    // The current item goes before the hovered one.
    const auto target = currentItem() ? currentItem() : s.hoveredSwatch();
    if (!inList(target))
        return false;
    if (!act)
        return true;
    const qint64 index = *target;
    const TvColor color = s.currentBands()->swatches[std::size_t(index)];
    if (!plain(key)) { // Ctrl+C
        s.copy(color);
        return true;
    }
    switch (key.key) {
    case Qt::Key_A: {
        // The key counts as taken even when the band cannot be edited: the notice is the answer.
        if (!s.editTarget(index)) {
            s.showNotice(tr("Only a seed can be adjusted · this band follows from the seeds"),
                         AppState::noticeSeconds, AppState::ToastPlace::own);
            break;
        }
        if (builder) {
            if (s.paletteDisplay() == AppState::PaletteDisplay::tiles)
                s.setPaletteDisplay(AppState::PaletteDisplay::columns);
            if (s.selectedSwatch() != index) {
                // The editing set is read after the selection is made, so it includes whatever
                // that step changed. Inserting instead of toggling means that this first press
                // opens the editor even if the index was already in the set.
                s.setSelectedSwatch(index);
                auto editing = s.editingBands();
                editing.insert(index);
                s.setEditingBands(std::move(editing));
            } else {
                s.toggleEditor(index);
            }
        } else if (!s.expandedBands().count(index)) {
            // Opens this band in place of the others, then its editor, in the same order as above.
            s.setExpandedBands({index});
            auto editing = s.editingBands();
            editing.insert(index);
            s.setEditingBands(std::move(editing));
        } else {
            s.toggleEditor(index);
        }
        break;
    }
    case Qt::Key_T:
        if (const auto& tearOff = SwatchSeams::shared().tearOff)
            tearOff(color, s.id(), index);
        break;
    case Qt::Key_C:
        s.toggleContrast(color, AppState::ToastPlace::own);
        break;
    case Qt::Key_B:
        builder ? s.toggleBenchedSwatch(index) : s.toggleBenchedBand(index);
        break;
    default:
        break;
    }
    return true;
}

// --- The dispatcher ---------------------------------------------------------------------

SwatchKeyDispatcher& SwatchKeyDispatcher::shared()
{
    // Allocated once and not deleted, so it is still there when the last SwatchKeys destructor
    // calls remove().
    static SwatchKeyDispatcher* dispatcher = new SwatchKeyDispatcher;
    return *dispatcher;
}

SwatchKeyDispatcher::SwatchKeyDispatcher()
{
    underPointer = [this]() -> SwatchKeys* {
        // Asked at the time of the key, so it follows the mouse; over a place with no widget of
        // this application it gives null.
        QWidget* at = QApplication::widgetAt(QCursor::pos());
        return at ? keysOf(at->window()) : nullptr;
    };
}

void SwatchKeyDispatcher::add(SwatchKeys* keys)
{
    // Without an application object the flag stays false, and the next add() tries again.
    if (!m_installed && qApp) {
        qApp->installEventFilter(this);
        m_installed = true;
    }
    m_keys.emplace_back(keys);
}

void SwatchKeyDispatcher::remove(SwatchKeys* keys)
{
    // Entries whose widget has already gone are swept out in the same pass.
    std::erase_if(m_keys, [keys](const QPointer<SwatchKeys>& k) { return !k || k == keys; });
}

SwatchKeys* SwatchKeyDispatcher::keysOf(const QWidget* window) const
{
    if (!window)
        return nullptr;
    for (const auto& keys : m_keys)
        if (keys && keys->window() == window)
            return keys;
    return nullptr;
}

SwatchKeys::Context SwatchKeyDispatcher::contextFor(const QWidget* window, const SwatchKeys* keys) const
{
    SwatchKeys::Context context;
    context.ownWindow = keys && keys->window() == window;
    const QWidget* focus = QApplication::focusWidget();
    // The focus counts if it lies in the window that received the key. The text test therefore
    // also covers pointer letters: a B typed into a field there does not bench a swatch in another
    // window.
    if (focus && focus->window() != window)
        focus = nullptr;
    context.textFocused = takesText(focus);
    context.nothingFocused = !focus || focus == window || qobject_cast<const MainView*>(focus);
    return context;
}

bool SwatchKeyDispatcher::offer(QWidget* receiver, const SwatchKeys::Key& key, bool act)
{
    QWidget* window = receiver ? receiver->window() : nullptr;
    // The receiving window goes first; the pointer is consulted when it has no rules or they
    // decline the key.
    if (SwatchKeys* own = keysOf(window)) {
        if (own->handle(key, contextFor(window, own), act))
            return true;
    }
    if (!SwatchKeys::isPointerLetter(key) || !underPointer)
        return false;
    SwatchKeys* there = underPointer();
    // The receiving window has already been asked, so it is not asked twice, and another window
    // must have one of its own swatches under the pointer.
    if (!there || there->window() == window || !there->hoversOwnSwatch())
        return false;
    return there->handle(key, contextFor(window, there), act);
}

bool SwatchKeyDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver)
        return false;
    // A key travels up from the focus widget: take it only where it starts.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? receiver != focus : !receiver->isWindow())
        return false;
    // A menu bar given the keyboard (Alt, F10) walks its menus with the arrows.
    if (qobject_cast<QMenuBar*>(focus))
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    // A repeated override is not claimed, but repeated KeyPress events still reach offer() below,
    // so a held arrow keeps walking.
    if (press->isAutoRepeat() && type == QEvent::ShortcutOverride)
        return false;
    const SwatchKeys::Key key{press->key(), press->modifiers()};
    if (type == QEvent::ShortcutOverride) {
        if (!offer(receiver, key, false))
            return false;
        // Accepting the override tells Qt to deliver the key as a KeyPress instead of firing a
        // shortcut; the action itself runs then.
        event->accept();
        return true;
    }
    return offer(receiver, key, true);
}
