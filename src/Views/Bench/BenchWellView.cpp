/*
 * Draws one well's card and lays out its controls, asking the Bench for the mix afresh at each use
 * instead of keeping a copy. When the columns, the well or the type size change, refresh() hands
 * the mix to the child widgets and calls place(), which positions them and stores the title and
 * code tops that paintEvent() reads. The height sum in contentHeightFor() and the positions in
 * place() use the same gaps, so a change to one needs the same change in the other. Clicks and
 * menu actions go back to the Bench by the well's id, and its signals bring the result here.
 */
#include "Views/Bench/BenchWellView.h"

#include "Bench/Bench.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Swatches/BenchCardParts.h"
#include "Views/Bench/BenchView.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {

constexpr double inset = 14;

QFont titleFont()
{
    QFont font = Typeface::mincho(12.5, QFont::Normal);
    font.setItalic(true);
    return font;
}

QFont codeFont()
{
    return Typeface::mono(10.5, QFont::Normal);
}

// The 1.2 spacing is absolute, so it adds the same width after each letter whatever the font's
// size.
QFont derivedFont()
{
    QFont font = Typeface::mono(8, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

// Clamps each channel for painting: a mix with r = 1.08 paints with r = 1, while the hex text and
// the menus get the unclamped colour.
QColor shown(const TvColor& c)
{
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

// The add-to-Bench button: the Bench glyph in a 27 pt rounded square.
class AddToBenchButton : public QAbstractButton {
public:
    explicit AddToBenchButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(27, 27);
        setFocusPolicy(Qt::NoFocus);
        // The text is translated in the card's context, as this class has no Q_OBJECT of its own.
        ViewEnvironment::labelled(this, BenchWellView::tr("Add to the Bench as a colour"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewEnvironment::faded(p.ink, 0.08));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        if (const auto& glyph = AppGlyph::durivid()) {
            // Fits the glyph in 13 × 13 without distorting it: one of 26 × 20 becomes 13 × 10,
            // then is centred. Without a glyph only the square is drawn.
            const QSizeF fitted = glyph->size().scaled(QSizeF(13, 13), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(QRectF(rect()).center());
            glyph->paint(painter, target, ViewEnvironment::faded(p.ink, 0.85));
        }
    }
};

} // namespace

BenchWellView::BenchWellView(Bench& bench, const BenchWell& well, QWidget* parent)
    : QWidget(parent), m_bench(bench), m_well(well)
{
    m_remove = BenchCardParts::removeButton(tr("Remove this well"), this);
    // The ✕ names the well by its two parents, where the other controls use its id; m_well is read
    // at the click, so a well given later by setWell() is the one closed.
    connect(m_remove, &QAbstractButton::clicked, this,
            [this] { m_bench.toggleWell(m_well.parentA, m_well.parentB); });

    // The values rows come from a seam that may be unset; then m_rows.widget stays null and the
    // layout counts their height as 0.
    const ColourParts& parts = ColourParts::shared();
    if (parts.valuesRows)
        m_rows = parts.valuesRows(true, this);

    m_actions = new QWidget(this);
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    {
        // The callback can run after the card is gone, so it holds a guarded pointer and reads the
        // id only if the card still lives.
        QPointer<BenchWellView> self(this);
        Bench* benchPtr = &bench;
        m_addIcon = new AddToPaletteIcon(bench.wellColor(well).value_or(TvColor()), nullptr, m_actions);
        m_addIcon->setAfterChoosing([self, benchPtr] {
            if (self)
                benchPtr->closeWellAfterKeeping(self->m_well.id);
        });
        row->addWidget(m_addIcon, 0, Qt::AlignVCenter);
    }
    m_addToBench = new AddToBenchButton(m_actions);
    connect(m_addToBench, &QAbstractButton::clicked, this, [this] { m_bench.addWellToBench(m_well.id); });
    row->addWidget(m_addToBench, 0, Qt::AlignVCenter);
    m_actions->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu has no parent and is owned by the temporary, which lasts until exec() returns.
    connect(m_actions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { buildMenu()->exec(m_actions->mapToGlobal(at)); });

    ViewEnvironment::labelled(this, QString());
    // Being active changes only the outline, so a repaint is enough; a change of columns can alter
    // the mix itself and needs the full refresh.
    connect(&bench, &Bench::benchActiveChanged, this, qOverload<>(&QWidget::update));
    connect(&bench, &Bench::benchColumnsChanged, this, &BenchWellView::refresh);
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { refresh(); });
    // Must come last: refresh() uses the remove button, the action row, the add icon and the rows
    // made above.
    refresh();
}

void BenchWellView::setWell(const BenchWell& well)
{
    m_well = well;
    refresh();
}

std::optional<TvColor> BenchWellView::colour() const
{
    return m_bench.wellColor(m_well);
}

bool BenchWellView::isActive() const
{
    return m_bench.benchActive() == BenchSelection::well(m_well.id);
}

void BenchWellView::refresh()
{
    const auto mix = colour();
    // Nothing at all while the mix cannot be made.
    for (QWidget* child : {static_cast<QWidget*>(m_remove), m_actions})
        child->setVisible(mix.has_value());
    // Without a mix the icon keeps its last colour, unseen because its row is hidden.
    if (mix)
        m_addIcon->setColor(*mix);
    if (m_rows.widget) {
        m_rows.widget->setVisible(mix.has_value());
        if (mix && m_rows.setColour)
            m_rows.setColour(*mix);
    }
    // Placed even without a mix, so the card keeps its height and its neighbours do not jump when
    // the mix comes and goes.
    place();
    update();
}

double BenchWellView::codeTop()
{
    return dishHeight + 11 + QFontMetricsF(titleFont()).height() + 3;
}

// With a title line of 18, a code line of 14 and rows of 100: the code starts at 104 + 11 + 18 + 3
// = 136, the actions at 136 + 14 + 11 + 100 + 13 = 274, and the height is 274 + 27 + 12 = 313.
int BenchWellView::contentHeightFor(int rowsHeight)
{
    const double y = codeTop() + QFontMetricsF(codeFont()).height() + 11 + rowsHeight + 13;
    return int(std::ceil(y)) + actionsHeight + 12;
}

void BenchWellView::place()
{
    const double w = width();
    const int rowsHeight = m_rows.widget ? m_rows.widget->sizeHint().height() : 0;
    m_titleTop = dishHeight + 11;
    m_codeTop = codeTop();
    const double rowsTop = m_codeTop + QFontMetricsF(codeFont()).height() + 11;
    // The width is held to at least 1, since a card narrower than the two insets (28) would give a
    // negative one.
    if (m_rows.widget)
        m_rows.widget->setGeometry(int(inset), int(std::lround(rowsTop)), std::max(1, int(w - 2 * inset)), rowsHeight);
    m_actions->setGeometry(int(inset), int(std::lround(rowsTop + rowsHeight + 13)), std::max(1, int(w - 2 * inset)),
                           actionsHeight);
    BenchCardParts::placeRemoveButton(m_remove, this);

    // The height does not depend on the width, so a resize alone leaves it equal and the layout is
    // not asked again; without this test each resize could ask for another.
    const int bottom = contentHeightFor(rowsHeight);
    if (bottom != m_contentHeight) {
        m_contentHeight = bottom;
        // The row hears of it and gives the card the room.
        updateGeometry();
    }
}

void BenchWellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void BenchWellView::paintEvent(QPaintEvent*)
{
    const auto mix = colour();
    if (!mix)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    const double w = width();
    painter.fillRect(rect(), ViewEnvironment::faded(p.ink, 0.045));

    // The bowl, then the disc of the mix with its shadow.
    const double bowl = std::min(w, double(dishHeight)) - 18;
    if (bowl > 0) {
        QRectF bowlRect(0, 0, bowl, bowl);
        bowlRect.moveCenter(QPointF(w / 2, dishHeight / 2.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewEnvironment::faded(p.ink, 0.045));
        painter.drawEllipse(bowlRect);
        painter.setPen(QPen(p.hairline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bowlRect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QRectF disc(0, 0, discSize, discSize);
    disc.moveCenter(QPointF(w / 2, dishHeight / 2.0));
    painter.setPen(Qt::NoPen);
    // Each ring is a filled ellipse, the largest first, so their strengths add up towards the
    // disc. Alpha runs from 4 at i = 6, reaching 3 pt beyond the disc, to 25 at i = 1.
    for (int i = 6; i >= 1; --i) {
        // A soft shadow: rings of falling strength, 2 pt down.
        painter.setBrush(QColor(0, 0, 0, int(0.35 * 255 / 6.0 * (7 - i) / 3.5)));
        painter.drawEllipse(disc.translated(0, 2).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5));
    }
    // Only the disc shows the simulated vision; the edge and the hex code below take the real mix.
    painter.setBrush(shown(Visions::simulate(ViewEnvironment::vision(this), *mix)));
    painter.drawEllipse(disc);
    if (const auto& edge = ColourParts::shared().groundEdge) {
        QPainterPath path;
        path.addEllipse(disc);
        edge(painter, path, *mix, p);
    }

    const double textWidth = std::max(1.0, w - 2 * inset);
    painter.setFont(titleFont());
    painter.setPen(p.ink);
    painter.drawText(QRectF(inset, m_titleTop, textWidth, QFontMetricsF(titleFont()).height()),
                     Qt::AlignLeft | Qt::AlignTop, tr("Untitled Mix"));
    painter.setPen(p.inkTertiary);
    painter.setFont(codeFont());
    const QString hex = mix->hex();
    const QFontMetricsF codeMetrics(codeFont());
    const double codeHeight = codeMetrics.height();
    painter.drawText(QRectF(inset, m_codeTop, textWidth, codeHeight), Qt::AlignLeft | Qt::AlignVCenter, hex);
    painter.setFont(derivedFont());
    // Starts 8 pt after the measured end of the code, so it follows the code's width in the
    // current font.
    painter.drawText(QRectF(inset + codeMetrics.horizontalAdvance(hex) + 8, m_codeTop, textWidth, codeHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("DERIVED"));

    painter.fillRect(QRectF(0, 0, 1, height()), p.hairline);
    painter.fillRect(QRectF(w - 1, 0, 1, height()), p.hairline);
    if (isActive()) {
        painter.setPen(QPen(p.inkIcon, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Half the 1.5 pen is 0.75, so this inset keeps the whole stroke inside the card.
        painter.drawRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

// The base class is not called, so the press stays accepted and does not travel on to the parent.
void BenchWellView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && colour())
        m_bench.setBenchActive(BenchSelection::well(m_well.id));
}

// Returns an empty menu, never null, when there is no mix. The colour is taken once, so the
// entries use the mix as it was at opening.
std::unique_ptr<QMenu> BenchWellView::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    const auto mix = colour();
    if (!mix)
        return menu;
    AppState* workspace = BenchView::currentWorkspace();
    BenchCardParts::addCopyItems(*menu, *mix, workspace);
    menu->addSeparator();
    // The actions capture the Bench and the id rather than the card, so they still work if the
    // card is deleted while the menu is open.
    Bench* bench = &m_bench;
    const QUuid id = m_well.id;
    AddToPaletteMenu::add(*menu, *mix, nullptr, [bench, id] { bench->closeWellAfterKeeping(id); });
    menu->addAction(tr("Add to the Bench as a Colour"), [bench, id] { bench->addWellToBench(id); });
    if (workspace)
        ContrastMenuItems::add(*menu, *mix, *workspace, AppState::ToastPlace::keyWindow);
    return menu;
}
