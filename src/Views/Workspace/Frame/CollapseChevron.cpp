#include "Views/Workspace/Frame/CollapseChevron.h"

#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Seams/WindowParts.h"

CollapseChevron::CollapseChevron(AppState& state, QWidget* parent)
    : GlyphButton(QSizeF(16, 16), parent), m_state(state)
{
    setSymbol(QStringLiteral("chevron.down"), 9);
    setInk(&CollapseChevron::hoverInk);
    setHoverSeconds(0.12);
    // The fold belongs to the window's geometry; without it the chevron stays
    // off, dimmed and without a help text that promises the fold.
    setEnabled(bool(WindowParts::shared().toggleCollapsed));
    if (isEnabled())
        ViewEnvironment::labelled(this, tr("Collapse to the sampling strip"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (const auto& toggle = WindowParts::shared().toggleCollapsed)
            toggle(m_state);
    });
}

QColor CollapseChevron::hoverInk(const Palette& palette, const Look& look)
{
    if (!look.enabled)
        return ViewEnvironment::faded(palette.ink, 0.12);
    return ViewEnvironment::faded(palette.ink, 0.28 + (0.6 - 0.28) * look.hover);
}
