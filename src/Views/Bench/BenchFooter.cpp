#include "Views/Bench/BenchFooter.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Workspace/AddToPaletteOptions.h"
#include "Views/Bench/BenchRail.h"
#include "Views/Kit/ScrollTracker.h"
#include "Views/Kit/SymbolCache.h"
#include "Views/Kit/TextLine.h"
#include "Views/Kit/ViewEnvironment.h"
#include "Bench/BenchWorkspaces.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont footerFont()
{
    QFont font = Typeface::mono(9, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

// A small-capital button on a faint rounded ground, 20 pt high; the loose
// tag adds a seal dot before its text and a chevron after it.
class Pill : public QAbstractButton {
public:
    Pill(double padding, bool tag, QWidget* parent) : QAbstractButton(parent), m_padding(padding), m_tag(tag)
    {
        setFocusPolicy(Qt::NoFocus);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        double w = 2 * m_padding + QFontMetricsF(footerFont()).horizontalAdvance(text());
        if (m_tag)
            w += 5 + 6 + 6 + chevron();
        return {int(std::ceil(w)), 20};
    }

protected:
    static double chevron() { return 7; }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.4);
        const Palette& p = ViewEnvironment::palette(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewEnvironment::faded(p.ink, 0.07));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        double x = m_padding;
        if (m_tag) {
            painter.setBrush(p.seal);
            painter.drawEllipse(QRectF(x, (height() - 5) / 2.0, 5, 5));
            x += 5 + 6;
        }
        painter.setFont(footerFont());
        painter.setPen(p.inkSecondary);
        const double textWidth = QFontMetricsF(footerFont()).horizontalAdvance(text());
        painter.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (m_tag) {
            x += textWidth + 6;
            SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                               QRectF(x, (height() - chevron()) / 2, chevron(), chevron()), p.inkSecondary);
        }
    }

private:
    double m_padding;
    bool m_tag;
};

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

    // The text line: counting, loose tag, blend word and CLEAR on one line
    // when they fit; else the tag (and, narrower still, the blend word) go
    // to a second line, so no text is ever cut or overlapped.
    auto tertiary = [](const Palette& p) { return p.inkTertiary; };
    m_counting = new TextLine(QString(), footerFont(), tertiary, this);
    m_looseTag = new Pill(7, true, this);
    ViewEnvironment::labelled(m_looseTag, tr("Colours on the Bench that are in no open palette. Click to add one to "
                                             "a palette, or open a Library palette that holds it"));
    connect(m_looseTag, &QAbstractButton::clicked, this, &BenchFooter::popUpLooseMenu);
    m_blend = new TextLine(QString(), footerFont(), tertiary, this);
    m_clear = new Pill(8, false, this);
    m_clear->setText(tr("CLEAR"));
    ViewEnvironment::labelled(m_clear, tr("Take every colour and well off the Bench"));
    connect(m_clear, &QAbstractButton::clicked, this, [&bench] { bench.clearBenchAsking(); });
    m_lines = new QVBoxLayout;
    m_lines->setContentsMargins(18, 6, 18, 8);
    m_lines->setSpacing(6);
    stack->addLayout(m_lines);
    arrange();

    connect(&bench, &Bench::benchColumnsChanged, this, &BenchFooter::refresh);
    connect(&bench, &Bench::benchWellsChanged, this, &BenchFooter::refresh);
    connect(&view, &BenchView::rowChanged, this, &BenchFooter::refresh);
    connect(&ContrastBoard::shared(), &ContrastBoard::entriesChanged, this, &BenchFooter::refresh);
    // The tag and the blend word follow the open palettes and the current workspace.
    connect(&Workspaces::shared(), &Workspaces::statesChanged, this, &BenchFooter::watchWorkspaces);
    connect(&Workspaces::shared(), &Workspaces::orderChanged, this, &BenchFooter::watchWorkspaces);
    connect(&CurrentWorkspace::shared(), &CurrentWorkspace::idChanged, this, &BenchFooter::refresh);
    watchWorkspaces();
    connect(&Preferences::shared(), &Preferences::typeSizeChanged, this, &BenchFooter::refreshFonts);
    refresh();
}

QString BenchFooter::looseTagText(long long count)
{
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
            const QUuid id = *entry.column;
            sub.push_back(ClosureMenu::Item::separator());
            sub.push_back(ClosureMenu::Item::plain(tr("Remove from the Bench"),
                                                   [&bench, id] { bench.removeBenchColumn(id); }));
        }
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
    for (const QMetaObject::Connection& c : m_watched)
        disconnect(c);
    m_watched.clear();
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

int BenchFooter::lineWidth(std::initializer_list<QWidget*> items)
{
    int width = 0;
    int shown = 0;
    for (QWidget* item : items) {
        if (item->isHidden())
            continue;
        width += item->sizeHint().width();
        ++shown;
    }
    return width + std::max(0, shown - 1) * itemSpacing;
}

BenchFooter::Arrangement BenchFooter::arrangementFor(int available) const
{
    const bool tag = !m_looseTag->isHidden();
    if (lineWidth({m_counting, m_looseTag, m_blend, m_clear}) <= available)
        return Arrangement::oneLine;
    if (tag && lineWidth({m_counting, m_blend, m_clear}) <= available)
        return Arrangement::tagBelow;
    return Arrangement::tagAndBlendBelow;
}

void BenchFooter::arrange()
{
    const int available = width() - 36;
    // Until it is shown the footer has no width of its own: one line, so the
    // window's first size does not count a second line it will not have.
    const Arrangement wanted = isVisible() ? arrangementFor(available) : Arrangement::oneLine;
    if (wanted == m_arrangement && m_lines->count() > 0)
        return;
    m_arrangement = wanted;
    // Take the lines apart (the widgets stay this footer's children).
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        if (QLayout* line = item->layout()) {
            while (QLayoutItem* part = line->takeAt(0))
                delete part;
        }
        delete item;
    }
    auto* first = new QHBoxLayout;
    first->setSpacing(itemSpacing);
    first->addWidget(m_counting, 0, Qt::AlignVCenter);
    if (wanted == Arrangement::oneLine)
        first->addWidget(m_looseTag, 0, Qt::AlignVCenter);
    first->addStretch(1);
    if (wanted != Arrangement::tagAndBlendBelow)
        first->addWidget(m_blend, 0, Qt::AlignVCenter);
    first->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_lines->addLayout(first);
    if (wanted == Arrangement::oneLine)
        return;
    auto* second = new QHBoxLayout;
    second->setSpacing(itemSpacing);
    second->addWidget(m_looseTag, 0, Qt::AlignVCenter);
    second->addStretch(1);
    if (wanted == Arrangement::tagAndBlendBelow)
        second->addWidget(m_blend, 0, Qt::AlignVCenter);
    m_lines->addLayout(second);
}

QSize BenchFooter::minimumSizeHint() const
{
    return {0, QWidget::minimumSizeHint().height()};
}

void BenchFooter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    arrange();
}

void BenchFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void BenchFooter::refreshFonts()
{
    m_counting->setTextFont(footerFont());
    m_blend->setTextFont(footerFont());
    m_looseTag->setFixedSize(m_looseTag->sizeHint());
    m_clear->setFixedSize(m_clear->sizeHint());
    refresh();
}

void BenchFooter::refresh()
{
    Bench& bench = m_view.bench();
    const auto& columns = bench.benchColumns();
    const auto& wells = bench.benchWells();
    m_counting->setText(BenchView::footerLeftText((long long)columns.size(), (long long)wells.size()));
    m_loose = BenchView::loose(bench);
    m_looseTag->setVisible(!m_loose.empty());
    m_looseTag->setText(looseTagText((long long)m_loose.size()));
    m_looseTag->setFixedSize(m_looseTag->sizeHint());
    const AppState* workspace = BenchView::currentWorkspace();
    const bool okLab = workspace && workspace->blendSpace() == BlendSpace::okLab;
    m_blend->setText(okLab ? QStringLiteral("OKLAB") : QStringLiteral("SRGB"));
    m_clear->setEnabled(!columns.empty() || !wells.empty());
    m_clear->setFixedSize(m_clear->sizeHint());
    m_clear->update();
    const double full = m_view.rowWidth();
    m_rail->setWidths(full, m_view.windowWidth());
    m_rail->setShown(full > m_view.windowWidth() + 1);
    arrange();
}
