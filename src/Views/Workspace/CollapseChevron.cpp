/*
 * A small chevron button whose click calls the window's fold toggle with the state it was given,
 * its ink strengthening under the pointer.
 */
#include "Views/Workspace/CollapseChevron.h"

#include "Views/Kit/ViewEnvironment.h"
#include "Views/Workspace/WindowParts.h"

CollapseChevron::CollapseChevron(AppState& state, QWidget* parent)
    : GlyphButton(QSizeF(16, 16), parent), m_state(state)
{
    setSymbol(QStringLiteral("chevron.down"), 9);
    setInk(&CollapseChevron::hoverInk);
    setHoverSeconds(0.12);
    ViewEnvironment::labelled(this, tr("Collapse to the sampling strip"));
    // The fold belongs to the window's geometry; without it the chevron stays off.
    setEnabled(bool(WindowParts::shared().toggleCollapsed));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Looked up at click time, so a hook replaced since construction is honoured.
        if (const auto& toggle = WindowParts::shared().toggleCollapsed)
            toggle(m_state);
    });
}

QColor CollapseChevron::hoverInk(const Palette& palette, const Look& look)
{
    // Opacity runs from 0.28 to 0.6; half hover gives 0.44.
    return ViewEnvironment::faded(palette.ink, 0.28 + (0.6 - 0.28) * look.hover);
}
