/*
 * Keeps the band along the window's bottom in step with the Bench. Signals from the bench, its
 * view, the contrast board and the workspaces end in refresh(), which rereads the colours and
 * wells, sets the texts and hands the widths to the rail. It then calls fit(), which places the
 * text line by hand, as the layout holds just the rail and an empty spacer that reserves the
 * line's height. The loose entries stored by refresh() also feed the menu behind the tag, so tag
 * and menu show the same list.
 */
#include "Views/Bench/BenchFooter.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Workspace/AddToPaletteOptions.h"
#include "Views/Bench/BenchRail.h"
#include "Views/Kit/Controls/FooterPill.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Bench/BenchWorkspaces.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont footerFont()
{
    return FooterPill::footerFont();
}

} // namespace

BenchFooter::BenchFooter(BenchView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Bench& bench = view.bench();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* railBand = new QHBoxLayout;
    railBand->setContentsMargins(18, 6, 18, 0);
    m_rail = new BenchRail(view.scrollTracker(), this);
    railBand->addWidget(m_rail);
    stack->addLayout(railBand);

    // The text line: counting, loose tag, blend word and CLEAR, always on
    // one line so that the window keeps its height; laid out by hand (fit())
    // so that the parts give way in a set order rather than wrapping.
    auto tertiary = [](const Palette& p) { return p.inkTertiary; };
    m_counting = new TextLine(QString(), footerFont(), tertiary, this);
    m_counting->setElides(true);
    m_looseTag = new FooterPill(FooterPill::Kind::tag, this);
    m_looseTag->setFocusPolicy(Qt::NoFocus);
    ViewEnvironment::labelled(m_looseTag, tr("Colours on the Bench that are in no open palette. Click to add one to "
                                             "a palette, or open a Library palette that holds it"));
    connect(m_looseTag, &QAbstractButton::clicked, this, &BenchFooter::popUpLooseMenu);
    m_blend = new TextLine(QString(), footerFont(), tertiary, this);
    m_clear = new FooterPill(FooterPill::Kind::plain, this);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setText(tr("CLEAR"));
    ViewEnvironment::labelled(m_clear, tr("Take every colour and well off the Bench"));
    connect(m_clear, &QAbstractButton::clicked, this, [&bench] { bench.clearBenchAsking(); });
    // The spacer holds the line's height in the layout while the widgets of the line stay outside
    // it. The layout owns the spacer once it is added; the pointer is kept so that refreshFonts()
    // can resize it.
    m_line = new QSpacerItem(0, lineBandHeight(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    stack->addItem(m_line);

    connect(&bench, &Bench::benchColumnsChanged, this, &BenchFooter::refresh);
    connect(&bench, &Bench::benchWellsChanged, this, &BenchFooter::refresh);
    connect(&view, &BenchView::rowChanged, this, &BenchFooter::refresh);
    connect(&ContrastBoard::shared(), &ContrastBoard::entriesChanged, this, &BenchFooter::refresh);
    // The tag and the blend word follow the open palettes and the current workspace.
    connect(&Workspaces::shared(), &Workspaces::statesChanged, this, &BenchFooter::watchWorkspaces);
    connect(&Workspaces::shared(), &Workspaces::orderChanged, this, &BenchFooter::watchWorkspaces);
    connect(&CurrentWorkspace::shared(), &CurrentWorkspace::idChanged, this, &BenchFooter::refresh);
    // Has to follow the creation of the widgets above, because it ends in refresh(), which writes
    // to them and runs fit().
    watchWorkspaces();
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refreshFonts(); });
    refresh();
}

QString BenchFooter::looseTagText(long long count)
{
    // Both forms read alike in English, but the whole string for 1 lets a translation word the
    // singular in its own way. The other form is glued to the number, so its leading space
    // matters.
    return count == 1 ? tr("1 NOT IN ANY OPEN PALETTE") : QString::number(count) + tr(" NOT IN ANY OPEN PALETTE");
}

std::vector<ClosureMenu::Item> BenchFooter::looseMenuItems(const std::vector<BenchView::LooseEntry>& loose,
                                                           Vision vision, Bench& bench)
{
    std::vector<ClosureMenu::Item> items;
    for (const BenchView::LooseEntry& entry : loose) {
        std::vector<ClosureMenu::Item> sub;
        sub.push_back(ClosureMenu::Item::heading(tr("Add to")));
        for (auto& item : ClosureMenu::addToPalette(entry.color, AddToPaletteOptions::defaultOpenWindow(), [] {}))
            sub.push_back(std::move(item));
        for (auto& item : ClosureMenu::inLibrary(entry.color))
            sub.push_back(std::move(item));
        if (entry.column) {
            // Copied for the lambda, which runs when the item is chosen; by then a refresh may
            // have replaced the list that the entry lives in.
            const QUuid id = *entry.column;
            sub.push_back(ClosureMenu::Item::separator());
            sub.push_back(ClosureMenu::Item::plain(tr("Remove from the Bench"),
                                                   [&bench, id] { bench.removeBenchColumn(id); }));
        }
        // The swatch alone goes through the simulated vision; the hex text and the add and library
        // items work with the real colour.
        items.push_back(ClosureMenu::Item::submenu(entry.name + QStringLiteral("   ") + entry.color.hex(),
                                                   Visions::simulate(vision, entry.color), std::move(sub)));
    }
    return items;
}

void BenchFooter::popUpLooseMenu()
{
    Bench& bench = m_view.bench();
    m_view.menu().popUp(looseMenuItems(m_loose, bench.vision(), bench));
}

void BenchFooter::watchWorkspaces()
{
    // The old connections go first, or a workspace still in the list would be connected twice and
    // refresh the footer twice per change.
    for (const QMetaObject::Connection& c : m_watched)
        disconnect(c);
    m_watched.clear();
    // Registered workspaces come first, then those from BenchWorkspaces that are not among them,
    // so a state found in both lists is not connected twice.
    std::vector<AppState*> states = Workspaces::shared().registeredInOrder();
    for (AppState* state : BenchWorkspaces::shared().ordered()) {
        if (std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    }
    for (AppState* state : states) {
        m_watched.push_back(connect(state, &AppState::customPaletteChanged, this, &BenchFooter::refresh));
        m_watched.push_back(connect(state, &AppState::blendSpaceChanged, this, &BenchFooter::refresh));
    }
    refresh();
}

QString BenchFooter::shownLooseText() const
{
    // The member is declared as a plain button, but the constructor makes it a FooterPill, so the
    // cast holds.
    return static_cast<const FooterPill*>(m_looseTag)->shownText();
}

int BenchFooter::lineHeight()
{
    // Rounded up so that no part of a glyph row is lost, and at least 20: a font height of 15.2
    // gives 20, one of 21.3 gives 22.
    return std::max(20, int(std::ceil(QFontMetricsF(footerFont()).height())));
}

int BenchFooter::lineBandHeight()
{
    return lineTop + lineHeight() + lineBottom;
}

// What gives way when the line is narrow, first to last: the blend word
// (put away), the loose tag's words (cut with "…", keeping its count; the dot
// and the chevron stay), the counting text (cut with "…"), the tag's count.
// CLEAR stays whole.
void BenchFooter::fit()
{
    const int band = lineHeight();
    // Measured from the bottom edge, so the line stays put under the rail whatever height the rail
    // takes.
    const int top = height() - lineBottom - band;
    // Centres a widget in the band at its own hinted height. A width below zero, possible in a
    // very narrow window, becomes zero.
    const auto place = [top, band](QWidget* w, int x, int width) {
        const int h = w->sizeHint().height();
        w->setGeometry(x, top + (band - h) / 2, std::max(width, 0), h);
    };
    int left = sideMargin;
    int right = width() - sideMargin;
    const int clear = m_clear->sizeHint().width();
    right -= clear;
    place(m_clear, right, clear);
    right -= itemSpacing;
    // Asks isHidden() rather than isVisible(), which would be false for the tag as long as the
    // window itself is not shown.
    const bool tag = !m_looseTag->isHidden();
    const int tagFull = tag ? m_looseTag->sizeHint().width() + itemSpacing : 0;
    const int tagCount = tag ? static_cast<const FooterPill*>(m_looseTag)->countLeast() + itemSpacing : 0;
    const int tagLeast = tag ? m_looseTag->minimumSizeHint().width() + itemSpacing : 0;
    const int countFull = m_counting->sizeHint().width();
    const int countLeast = m_counting->minimumSizeHint().width();
    const int blend = m_blend->sizeHint().width();
    // Everything must fit uncut for the blend word to stay. With 500 between the margin and
    // CLEAR's gap, a count of 200, a tag of 220 plus 14 and a word of 40 need 200 + 234 + 14 + 40
    // = 488, so it shows; at 480 it is put away.
    const bool blendFits = right - left >= countFull + tagFull + itemSpacing + blend;
    m_blend->setVisible(blendFits);
    if (blendFits) {
        right -= blend;
        place(m_blend, right, blend);
        right -= itemSpacing;
    }
    const int room = right - left;
    // Sets aside the room for the tag's number before giving the counting text the rest. With a
    // room of 150, a full count of 200 and a tagCount of 60, the text gets 90.
    int count = std::min(countFull, std::max(room - tagCount, countLeast));
    // If even the shortest counting text and the tag's number do not fit together, the tag is
    // reckoned at its least width instead. With a room of 80, a countLeast of 30, a tagCount of 60
    // and a tagLeast of 40, 30 + 60 is too much, so the text gets 80 - 40 = 40.
    if (count + tagCount > room)
        count = std::min(countFull, std::max(room - tagLeast, countLeast));
    place(m_counting, left, count);
    left += count + itemSpacing;
    if (tag)
        place(m_looseTag, left, static_cast<const FooterPill*>(m_looseTag)->widthIn(right - left));
}

QSize BenchFooter::minimumSizeHint() const
{
    // The least line: the counting text and the tag cut to "…", CLEAR whole.
    int least = 2 * sideMargin + m_counting->minimumSizeHint().width() + itemSpacing + m_clear->sizeHint().width();
    if (!m_looseTag->isHidden())
        least += m_looseTag->minimumSizeHint().width() + itemSpacing;
    // The width is summed by hand because the layout does not know the line's widgets; the blend
    // word is left out since fit() can hide it. The height still comes from the layout.
    return {least, QWidget::minimumSizeHint().height()};
}

void BenchFooter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fit();
}

void BenchFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void BenchFooter::refreshFonts()
{
    m_counting->setTextFont(footerFont());
    m_blend->setTextFont(footerFont());
    // A spacer does not announce its new size, so the layout must be invalidated afterwards or it
    // would go on using the old height.
    m_line->changeSize(0, lineBandHeight(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->invalidate();
    refresh();
}

void BenchFooter::refresh()
{
    Bench& bench = m_view.bench();
    const auto& columns = bench.benchColumns();
    const auto& wells = bench.benchWells();
    m_counting->setText(BenchView::footerLeftText((long long)columns.size(), (long long)wells.size()));
    // Stored before the tag is set, as visibility, number and menu are all taken from this list.
    m_loose = BenchView::loose(bench);
    m_looseTag->setVisible(!m_loose.empty());
    m_looseTag->setText(looseTagText((long long)m_loose.size()));
    m_looseTag->updateGeometry();
    m_looseTag->update();
    const AppState* workspace = BenchView::currentWorkspace();
    // With no current workspace, or with any blend space other than okLab, the word reads SRGB.
    const bool okLab = workspace && workspace->blendSpace() == BlendSpace::okLab;
    m_blend->setText(okLab ? QStringLiteral("OKLAB") : QStringLiteral("SRGB"));
    m_clear->setEnabled(!columns.empty() || !wells.empty());
    m_clear->update();
    const double full = m_view.rowWidth();
    m_rail->setWidths(full, m_view.windowWidth());
    // The margin of 1 keeps the rail away for rounding differences: in a window of 800, a row of
    // 800.6 shows no rail and one of 802 does.
    m_rail->setShown(full > m_view.windowWidth() + 1);
    updateGeometry();
    // Called directly, because new texts change the widths needed without any resize event to
    // trigger it.
    fit();
}
