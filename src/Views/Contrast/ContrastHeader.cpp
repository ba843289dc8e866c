/*
 * Builds the window's top row once and afterwards keeps it in step with the board. A tab or a
 * vision menu item writes to the board, and the board's mode, entries and vision signals come back
 * to refresh(), which restyles the tabs and has the vision button measured and painted again. The
 * drag handle stays outside the layout, spread behind the row by resizeEvent(). The board and the
 * view state are held by reference, so both must outlive this widget.
 */
#include "Views/Contrast/ContrastHeader.h"

#include "Model/EnumNames.h"
#include "Services/Typeface.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/InkGround.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Controls/VisionButton.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Kit/Controls/VisionChip.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using ViewEnvironment::faded;

// The 1.6 tracking is part of the font, so widths measured with it already include the gaps
// between letters.
QFont tabFont(bool selected)
{
    QFont font = Typeface::mono(9, selected ? QFont::Medium : QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

} // namespace

ContrastHeader::ContrastHeader(ContrastBoard& board, ContrastViewState& state, QWidget* parent)
    : QWidget(parent), m_board(board), m_state(state)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_handle = new WindowDragHandle(this);

    auto* row = new QHBoxLayout(this);
    // The close dot's hit area reaches 6 pt past the dot: the insets count from the dot.
    const int hit = int(CloseDot::hitMargin);
    row->setContentsMargins(20 - hit, 14, 20, 12);
    row->setSpacing(12);

    m_close = new CloseDot(this);
    // The key window may be another one on X11: close this one, by its own close path.
    disconnect(m_close, &QAbstractButton::clicked, nullptr, nullptr);
    connect(m_close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    row->addWidget(m_close);
    // Takes back the dot's right-hand hit area: with a margin of 6, the 12 of spacing still counts
    // from the visible dot.
    row->addSpacing(-hit);

    auto* seal = new TextLine(tr("濃淡"), Typeface::mincho(12, QFont::Medium),
                              [](const Palette& p) { return p.seal; }, this);
    row->addWidget(seal);
    auto* word = new TextLine(tr("ZEVUR"), Typeface::mono(10, QFont::Normal),
                              [](const Palette& p) { return p.inkTertiary; }, this);
    word->setTracking(2);
    row->addWidget(word);
    row->addStretch(1);

    m_vision = new VisionButton([&board] { return board.vision(); }, 9.5,
                                tr("See this window as one kind of colour vision sees it. The figures stay as "
                                   "they are: WCAG is defined on the colours themselves"),
                                this);
    connect(m_vision, &QAbstractButton::clicked, this, &ContrastHeader::popUpVisionMenu);
    row->addWidget(m_vision);

    m_tabs = new InkGround(7, 0.07, this);
    auto* tabs = new QHBoxLayout(m_tabs);
    tabs->setContentsMargins(2, 2, 2, 2);
    tabs->setSpacing(2);
    const std::pair<QString, ContrastBoard::Mode> titles[] = {
        {tr("PAIR"), ContrastBoard::Mode::pair},
        {tr("MATRIX"), ContrastBoard::Mode::matrix},
        {tr("LADDER"), ContrastBoard::Mode::ladder},
    };
    for (const auto& [title, mode] : titles) {
        // Measured in the selected weight whatever the tab's state, so picking a tab moves no
        // neighbour: an advance of 40.3 gives 41 + 20 = 61.
        const double w = std::ceil(QFontMetricsF(tabFont(true)).horizontalAdvance(title)) + 20;
        auto* tab = new GlyphButton(QSizeF(w, 22), m_tabs);
        tab->setFocusPolicy(Qt::NoFocus);
        // tab() and refresh() find a button's mode through this property.
        tab->setProperty("mode", int(mode));
        tab->setInk([](const Palette& p, const GlyphButton::Look& look) { return look.on ? p.ink : p.inkTertiary; });
        tab->setFill([](const Palette& p, const GlyphButton::Look& look) { return faded(p.ink, look.on ? 0.12 : 0); },
                     5);
        // The init-capture gives the lambda its own copy of the mode, which it needs once the loop
        // is over.
        connect(tab, &QAbstractButton::clicked, this, [this, mode = mode] { m_board.setMode(mode); });
        tab->setGlyphText(title, tabFont(false));
        tabs->addWidget(tab);
        m_tabButtons.append(tab);
    }
    row->addWidget(m_tabs);

    connect(&board, &ContrastBoard::modeChanged, this, &ContrastHeader::refresh);
    connect(&board, &ContrastBoard::entriesChanged, this, &ContrastHeader::refresh);
    connect(&board, &ContrastBoard::visionChanged, this, &ContrastHeader::refresh);
    refresh();
}

GlyphButton* ContrastHeader::tab(ContrastBoard::Mode mode) const
{
    // Null when no button carries the mode.
    for (GlyphButton* tab : m_tabButtons) {
        if (tab->property("mode").toInt() == int(mode))
            return tab;
    }
    return nullptr;
}

bool ContrastHeader::event(QEvent* event)
{
    // A new type size makes the stored tab fonts and widths stale; the event still goes on to
    // QWidget.
    if (TypeSizeChange::is(event, TypeSizeChange::Step::measures))
        refresh();
    return QWidget::event(event);
}

void ContrastHeader::refresh()
{
    // Hiding the tabs leaves the board's mode as it is.
    m_tabs->setVisible(m_board.entries().size() >= 2);
    for (GlyphButton* tab : std::as_const(m_tabButtons)) {
        const bool on = tab->property("mode").toInt() == int(m_board.mode());
        tab->setOn(on);
        // The same text is set again to change its weight and to pick up the current type size.
        tab->setGlyphText(tab->glyphText(), tabFont(on));
        // As wide as the title in the selected weight, at the type size now set.
        tab->setFrameSize(QSizeF(std::ceil(QFontMetricsF(tabFont(true)).horizontalAdvance(tab->glyphText())) + 20, 22));
    }
    // The button reads the vision through its callback, so the layout and the painter have to be
    // told to ask again.
    m_vision->updateGeometry();
    m_vision->update();
}

std::vector<ClosureMenu::Item> ContrastHeader::visionItems(ContrastBoard& board)
{
    std::vector<ClosureMenu::Item> items;
    const Vision current = board.vision();
    for (const Vision vision : allCases<Vision>()) {
        // The callback keeps a reference to the board, which must outlive the menu.
        items.push_back(ClosureMenu::Item::plain(VisionChip::itemTitle(vision, vision == current),
                                                 [&board, vision] { board.setVision(vision); }));
    }
    return items;
}

void ContrastHeader::popUpVisionMenu()
{
    m_state.menu().popUp(visionItems(m_board));
}

void ContrastHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout places the handle, so it is sized here; lowered, it leaves presses on the dot, the
    // vision button and the tabs to them.
    m_handle->setGeometry(rect());
    m_handle->lower();
}
