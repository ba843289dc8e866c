/*
 * Shows the window's hanging state as a glyph and turns a click into a request to the shell.
 * refresh chooses symbol and help from the state and the preferred side, and runs again when
 * either changes. toggle only passes the request on; the glyph follows once the state reports the
 * change.
 */
#include "Views/Workspace/Frame/HangToggle.h"

#include "Workspace/AppState.h"
#include "Platform/KeyText.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Workspace/Frame/CollapseChevron.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/WindowShaper.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QGuiApplication>

HangToggle::HangToggle(AppState& state, QWidget* parent) : GlyphButton(QSizeF(16, 16), parent), m_state(state)
{
    setInk(&CollapseChevron::hoverInk);
    setHoverSeconds(0.12);
    // The clicked signal carries no modifiers, so they are read from the application at the click.
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(QGuiApplication::keyboardModifiers()); });
    connect(&state, &AppState::isHungChanged, this, &HangToggle::refresh);
    connect(&Preferences::shared(), &Preferences::hangSideChanged, this, &HangToggle::refresh);
    refresh();
}

bool HangToggle::prefersLeft()
{
    return Preferences::shared().hangSide() == u"left";
}

void HangToggle::refresh()
{
    // Tested before the hung state, since neither hanging nor releasing is offered where windows
    // cannot be placed.
    if (!WindowShaper::canPlaceWindows()) {
        setEnabled(false);
        ViewEnvironment::labelled(this, tr("Hanging on a screen edge needs an X11 session"));
        return;
    }
    if (m_state.isHung()) {
        setSymbol(QStringLiteral("arrow.up.left.and.arrow.down.right"), 8);
        ViewEnvironment::labelled(this, tr("Release from the edge"));
        return;
    }
    const bool left = prefersLeft();
    setGlyphText(left ? QStringLiteral("\u21E4") : QStringLiteral("\u21E5"),
                 Typeface::system(11, QFont::DemiBold));
    ViewEnvironment::labelled(this, tr("Hang to the ") + (left ? tr("left") : tr("right")) +
                                        KeyText::fromGlyphs(tr(" edge · ⌘ for the other side")));
}

void HangToggle::toggle(Qt::KeyboardModifiers modifiers)
{
    QWidget* frame = window();
    if (!frame || !frame->isWindow())
        return;
    // Left empty, it names no side and leaves the choice to the seam. With left preferred, a Ctrl
    // click passes right.
    std::optional<HangSide> side;
    // ⌘ (Ctrl here) asks for the side that is not preferred.
    if (modifiers.testFlag(Qt::ControlModifier))
        side = prefersLeft() ? HangSide::right : HangSide::left;
    ShellSeams::shared().toggleHang(frame, m_state, side);
}
