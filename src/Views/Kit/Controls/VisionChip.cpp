/*
 * Shows the vision in force as a symbol and a capitalised title, and opens a menu to change it.
 * The vision lives in AppState: a menu choice calls setVision(), and the visionChanged signal
 * brings refresh(), which renews the help, size and drawing. The title is cut at paint time to the
 * width the layout gave.
 */
#include "Views/Kit/Controls/VisionChip.h"

#include "Workspace/AppState.h"
#include "Model/EnumNames.h"
#include "Platform/KeyText.h"
#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double symbolSize = 9.5;
constexpr double gap = 5;

QFont chipFont()
{
    QFont font = Typeface::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

double symbolSide()
{
    return GlyphButton::symbolBox({}, symbolSize).width();
}

} // namespace

// Keeps references to the state and the menu, so both must outlive the chip.
VisionChip::VisionChip(AppState& state, ClosureMenu& menu, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_menu(menu)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Where the row lacks room, the title gives way before the caption beside
    // it: cut with "…", then the symbol alone (the help still names the case).
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &VisionChip::popUpMenu);
    connect(&state, &AppState::visionChanged, this, &VisionChip::refresh);
    refresh();
}

QString VisionChip::shownTitle() const
{
    return Visions::title(m_state.vision()).toUpper();
}

void VisionChip::refresh()
{
    const QString title = Visions::title(m_state.vision());
    ViewEnvironment::labelled(this,
                              tr("Shown as ") + title.toLower() +
                                  KeyText::fromGlyphs(tr(" sees it. Click to change, or ⌃⌘V for the next")));
    // The title's width is part of sizeHint(), so a new vision needs a new layout as well as a
    // repaint.
    updateGeometry();
    update();
}

QString VisionChip::itemTitle(Vision vision, bool current)
{
    // The em space stands in for the check mark, so unchecked titles start at roughly the same
    // place as the checked one.
    QString title = (current ? QStringLiteral("\u2713 ") : QStringLiteral("\u2003")) + Visions::title(vision);
    if (const QString detail = Visions::detail(vision); !detail.isEmpty())
        title += QStringLiteral("  \u00B7  ") + detail;
    return title;
}

std::vector<ClosureMenu::Item> VisionChip::menuItems(AppState& state)
{
    std::vector<ClosureMenu::Item> items;
    const Vision current = state.vision();
    for (const Vision vision : allCases<Vision>()) {
        // The action compares with the vision at the time of the click, not when the menu was
        // built, so choosing the case in force sets nothing. It holds `state` by reference, which
        // must live as long as the items.
        items.push_back(ClosureMenu::Item::plain(itemTitle(vision, vision == current), [&state, vision] {
            if (state.vision() != vision)
                state.setVision(vision);
        }));
    }
    return items;
}

void VisionChip::popUpMenu()
{
    m_menu.popUp(menuItems(m_state));
}

QSize VisionChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    const double width = symbolSide() + gap + metrics.horizontalAdvance(shownTitle());
    const double height = std::max(symbolSide(), metrics.height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

// Lets the layout squeeze the title away entirely while the symbol and the full height remain.
QSize VisionChip::minimumSizeHint() const
{
    return {int(std::ceil(symbolSide())), sizeHint().height()};
}

QString VisionChip::drawnTitle() const
{
    const QFontMetricsF metrics(chipFont());
    const QString title = shownTitle();
    const double room = width() - symbolSide() - gap;
    // Half a point of tolerance keeps rounding from cutting a title that fits. With a width of
    // 100, a symbol of 12 and the gap of 5, the room is 83: a title of 83.4 stays whole, one of 90
    // is cut.
    if (metrics.horizontalAdvance(title) <= room + 0.5)
        return title;
    const QString cut = metrics.elidedText(title, Qt::ElideRight, room);
    // A lone "…" says nothing the symbol does not.
    return cut.size() > 1 ? cut : QString();
}

void VisionChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ViewEnvironment::palette(this).sealInk;
    const double side = symbolSide();
    SymbolCache::paint(painter, QStringLiteral("eye.trianglebadge.exclamationmark"),
                       QRectF(0, (height() - side) / 2, side, side), ink);
    painter.setFont(chipFont());
    painter.setPen(ink);
    // The extra 1 covers that tolerance, so a title accepted as whole is not clipped. The max
    // keeps the width from going negative in a chip narrower than symbol and gap.
    painter.drawText(QRectF(side + gap, 0, std::max(0.0, width() - side - gap) + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, drawnTitle());
}
