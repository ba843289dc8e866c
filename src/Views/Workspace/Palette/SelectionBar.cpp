/*
 * Shows one palette swatch with its names, actions and value texts, and keeps them in step with
 * the application state. The constructor lays out the widgets and connects the sources of change,
 * most of them to refresh(), which rewrites texts and pill states from m_index and m_colour and
 * places the readouts again. The value texts come from a one-entry memo, while measureWidest()
 * keeps a cache of widths by colour and hands the largest to Readouts, which picks its arrangement
 * by it. Both caches depend on the profile generation, and the widths on the type scale too.
 */
#include "Views/Workspace/Palette/SelectionBar.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorKeys.h"
#include "Model/ColorProfiles.h"
#include "Model/ValueTexts.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Frame/BarPill.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The swatch at the head of the bar: the colour as the window's vision shows it.
class BarSwatch final : public QWidget {
public:
    BarSwatch(const TvColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, SwatchPaint::shown(m_colour, ViewEnvironment::vision(this)));
        // The outline is pulled in by half a point so that its 1-pt stroke falls inside the widget
        // instead of being cut at the edge. The radius shrinks by the same half, 8 to 7.5, to stay
        // concentric with the fill.
        QPainterPath border;
        border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        painter.setPen(QPen(ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.14), 1));
        painter.drawPath(border);
        SwatchPaint::edge(painter, shape, m_colour, this);
    }

private:
    // A reference to the bar's own colour: after setSwatch() assigns a new value, a repaint is
    // enough to show it. The colour must exist whenever this widget paints.
    const TvColor& m_colour;
};

// The 1 pt rule between the controls and the values.
class Hairline final : public QWidget {
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.07));
    }
};

// The Bench glyph, read once per process; none when the file is missing or unreadable.
const std::optional<SvgImage>& benchGlyph()
{
    static const std::optional<SvgImage> glyph = [] {
        for (const char* path : {":/Icons/icon-durivid.svg", ":/icon-durivid.svg"}) {
            QFile file(QString::fromLatin1(path));
            // The first path that opens ends the search, whatever fromData makes of its bytes; the
            // second is tried when the first cannot be opened.
            if (file.open(QIODevice::ReadOnly))
                return SvgImage::fromData(file.readAll(), true);
        }
        return std::optional<SvgImage>();
    }();
    return glyph;
}

TextLine* line(double size, TextLine::Colour colour, QWidget* parent)
{
    return new TextLine(QString(), Typeface::mono(size, QFont::Normal), std::move(colour), parent);
}

const TextLine::Colour ink = [](const Palette& p) { return p.ink; };
const TextLine::Colour inkTertiary = [](const Palette& p) { return p.inkTertiary; };

// The four readouts, each a title over its value: in one row, 16 pt apart,
// where they fit across; else in two rows of two, so that no value is cut
// (the larger type sizes). The arrangement is the one the palette's widest
// colour takes, so that the bar keeps one height whichever swatch it shows.
class Readouts final : public QWidget {
public:
    static constexpr int gap = 16;
    static constexpr int lineGap = 4;
    static constexpr int rowGap = 10;

    // Creates the eight lines as children of this widget but stores them in the bar's own arrays,
    // through which refresh() and applyFonts() write to them. Neither may run before this
    // constructor has.
    Readouts(std::array<TextLine*, 4>& titles, std::array<TextLine*, 4>& values, QWidget* parent)
        : QWidget(parent), m_titles(titles), m_values(values)
    {
        // Not fixed: the bar's layout caps a fixed height at the one-row height.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Without this flag the layout would not ask heightForWidth(), and the second row would
        // get no room.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        for (size_t i = 0; i < 4; ++i) {
            m_titles[i] = line(8.5, inkTertiary, this);
            m_titles[i]->setTracking(1.3);
            m_values[i] = line(10.5, ink, this);
        }
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // With a title 10 high and a value 13 high, a column takes 10 + 4 + 13 = 27, and two rows
        // take 2 * 27 + 10 = 64.
        return fitsInOneRow(width) ? columnHeight() : 2 * columnHeight() + rowGap;
    }
    [[nodiscard]] QSize sizeHint() const override { return {oneRowWidth(), columnHeight()}; }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return {std::max(columnWidth(0), columnWidth(1)) + gap + std::max(columnWidth(2), columnWidth(3)),
                columnHeight()};
    }

    // The texts changed: their widths may call for the other arrangement.
    void textsChanged()
    {
        // The parent layout is told of the new hints, and the lines are placed at once as well,
        // because a widget whose size stays the same gets no resizeEvent to do it.
        updateGeometry();
        place();
    }

    // The width one row takes for the texts of the widest colour.
    void setWidest(int width)
    {
        // refresh() comes here through measureWidest() each time, so an unchanged width must not
        // start another round of layout.
        if (width == m_widest)
            return;
        m_widest = width;
        textsChanged();
    }

    // The width one row of these texts takes in the fonts shown now.
    [[nodiscard]] int oneRowWidth(const std::array<QString, 4>& titles, const std::array<QString, 4>& values) const
    {
        // Measures given texts rather than the ones on show, so a colour can be measured without
        // displaying it. The fonts are read from the lines, which must already have the current
        // type size. Three gaps separate the four columns.
        int w = 3 * gap;
        for (size_t i = 0; i < 4; ++i)
            w += std::max(textWidth(m_titles[i]->textFont(), titles[i]), textWidth(m_values[i]->textFont(), values[i]));
        return w;
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    [[nodiscard]] static int textWidth(const QFont& font, const QString& text)
    {
        // Rounded up, so 41.2 becomes 42 and a whole-pixel column is not narrower than its text.
        return int(std::ceil(Typeset(font, text).width()));
    }
    [[nodiscard]] int columnWidth(size_t i) const
    {
        return std::max(m_titles[i]->sizeHint().width(), m_values[i]->sizeHint().width());
    }
    [[nodiscard]] int columnHeight() const
    {
        // All titles share one font and all values another, so the first column's height stands
        // for the four.
        return m_titles[0]->sizeHint().height() + lineGap + m_values[0]->sizeHint().height();
    }
    [[nodiscard]] int oneRowWidth() const
    {
        int w = 3 * gap;
        for (size_t i = 0; i < 4; ++i)
            w += columnWidth(i);
        return w;
    }
    // The wider of the shown texts and the palette's widest colour decides. Columns of 60, 70, 80
    // and 90 need 48 + 300 = 348, yet with m_widest at 380 a width of 360 still gives two rows, as
    // it does for the other swatches.
    [[nodiscard]] bool fitsInOneRow(int width) const { return std::max(oneRowWidth(), m_widest) <= width; }

    void placeColumn(size_t i, int x, int y)
    {
        const int w = columnWidth(i);
        const int titleHeight = m_titles[i]->sizeHint().height();
        m_titles[i]->setGeometry(x, y, w, titleHeight);
        m_values[i]->setGeometry(x, y + titleHeight + lineGap, w, m_values[i]->sizeHint().height());
    }

    void place()
    {
        // The same test as in heightForWidth(), so the placement agrees with the height that was
        // asked for.
        if (fitsInOneRow(width())) {
            int x = 0;
            for (size_t i = 0; i < 4; ++i) {
                placeColumn(i, x, 0);
                x += columnWidth(i) + gap;
            }
            return;
        }
        // The right-hand column starts past the wider of the two readouts stacked on the left:
        // widths of 60 and 80 put it at 80 + 16 = 96.
        const int second = std::max(columnWidth(0), columnWidth(2)) + gap;
        const int below = columnHeight() + rowGap;
        placeColumn(0, 0, 0);
        placeColumn(1, second, 0);
        placeColumn(2, 0, below);
        placeColumn(3, second, below);
    }

    std::array<TextLine*, 4>& m_titles;
    std::array<TextLine*, 4>& m_values;
    // Zero until setWidest() is called; until then the shown texts alone decide the arrangement.
    int m_widest = 0;
};

// The titles over the four readouts of `colour`.
std::array<QString, 4> titlesFor(const TvColor& colour)
{
    // The title is part of the measured width, so a translucent colour is measured with the longer
    // RGBA.
    return {colour.a < SwatchPaint::opaqueAlpha ? QStringLiteral("RGBA") : QStringLiteral("RGB"),
            QStringLiteral("HSL"), QStringLiteral("OKLCH"), QStringLiteral("CMYK")};
}

} // namespace

SelectionBar::SelectionBar(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(this);
    const QMargins m = outerMargins + QMargins(inset, inset, inset, inset);
    // The sum leaves the contents 13 inside the painted background: 31 at the left and right, 29
    // at the top and 28 at the bottom.
    stack->setContentsMargins(m);
    stack->setSpacing(0);

    auto* main = new QHBoxLayout;
    main->setSpacing(11);
    m_swatch = new BarSwatch(m_colour, this);
    main->addWidget(m_swatch, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    m_code = new TextLine(QString(), Typeface::mono(11.5, QFont::Normal), ink, this);
    m_name = new TextLine(QString(), Typeface::mincho(10, QFont::Normal), inkTertiary, this);
    m_name->setElides(true);
    // The name's own width is ignored, so a long name is elided in the room left over instead of
    // widening the bar.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    names->addWidget(m_code);
    names->addWidget(m_name);
    main->addLayout(names, 1);
    main->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));

    // Adds the pill to the row as it makes it, so the order of the calls is the order on screen.
    auto pill = [&](const QString& symbol, const QString& help) {
        auto* p = new BarPill(this);
        p->setSymbol(symbol);
        ViewEnvironment::labelled(p, help);
        main->addWidget(p, 0, Qt::AlignVCenter);
        return p;
    };
    m_copyAs = pill(QStringLiteral("doc.on.doc"), tr("Copy this colour as…"));
    m_copyAs->setChevron(true);
    // Made without the helper because it shows a glyph, not a symbol. Its label depends on the
    // swatch's state and is set in refresh().
    m_bench = new BarPill(this);
    m_bench->setGlyph(benchGlyph(), 12);
    main->addWidget(m_bench, 0, Qt::AlignVCenter);
    // The empty help is filled in by refresh(), which words it by whether the colour is already
    // held.
    m_contrast = pill(QStringLiteral("circle.lefthalf.filled"), QString());
    m_tearOff = pill(QStringLiteral("rectangle.on.rectangle"), tr("Tear this colour off into its own window"));
    m_remove = pill(QStringLiteral("trash"), tr("Remove from the palette"));
    stack->addLayout(main);

    stack->addSpacing(12);
    stack->addWidget(new Hairline(this));
    stack->addSpacing(12);

    m_readouts = new Readouts(m_titles, m_values, this);
    stack->addWidget(m_readouts);

    connect(m_copyAs, &QAbstractButton::clicked, this, &SelectionBar::openCopyAs);
    // The click handlers read m_index and m_colour when they run, so they act on the swatch shown
    // at that moment and need no new connection after setSwatch().
    connect(m_bench, &QAbstractButton::clicked, this, [this] { m_state.toggleBenchedSwatch(m_index); });
    connect(m_contrast, &QAbstractButton::clicked, this,
            [this] { m_state.toggleContrast(m_colour, AppState::ToastPlace::own); });
    connect(m_tearOff, &QAbstractButton::clicked, this, [this] {
        if (const auto& tearOff = SwatchSeams::shared().tearOff)
            tearOff(m_colour, m_state.id(), m_index);
    });
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        // removeSelectedSwatch() takes no index and works on the state's selection, so the shown
        // swatch is selected first.
        m_state.setSelectedSwatch(m_index);
        m_state.removeSelectedSwatch();
    });

    connect(&ContrastBoard::shared(), &ContrastBoard::heldHexesChanged, this, &SelectionBar::refresh);
    connect(&Bench::shared(), &Bench::benchColumnsChanged, this, &SelectionBar::refresh);
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    // A removal shifts the swatches under the selection: the name follows the
    // identities, which change after the colours.
    connect(&state, &AppState::paletteNamesChanged, this, &SelectionBar::refresh);
    connect(&state, &AppState::paletteSwatchIDsChanged, this, &SelectionBar::refresh);
    // The vision changes how the colour is drawn and none of the texts, so a repaint of the swatch
    // will do.
    connect(&state, &AppState::visionChanged, m_swatch, qOverload<>(&QWidget::update));
    // Every colour the bar may show decides its height: the readouts take the
    // arrangement of the widest.
    connect(&state, &AppState::customPaletteChanged, this, &SelectionBar::measureWidest);
    // The fonts go first: refresh() measures the texts in whatever fonts the lines hold.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        applyFonts();
        refresh();
    });
    // Left to the end because both calls reach into the lines, pills and readouts built above.
    applyFonts();
    refresh();
}

void SelectionBar::applyFonts()
{
    // The nominal sizes are the same as at construction; asking Typeface again is what brings in
    // the present scale.
    m_code->setTextFont(Typeface::mono(11.5, QFont::Normal));
    m_name->setTextFont(Typeface::mincho(10, QFont::Normal));
    for (size_t i = 0; i < m_titles.size(); ++i) {
        m_titles[i]->setTextFont(Typeface::mono(8.5, QFont::Normal));
        m_values[i]->setTextFont(Typeface::mono(10.5, QFont::Normal));
    }
}

void SelectionBar::setSwatch(qint64 index, const TvColor& colour)
{
    // Both members are set before refresh(), which looks up the name by index and formats the
    // values by colour.
    m_index = index;
    m_colour = colour;
    refresh();
}

// The reference returned points into m_memo, so a later call for another colour or profile
// generation overwrites what it refers to.
const SelectionBar::Values& SelectionBar::formattedValues(const TvColor& colour)
{
    // Keyed by the profiles too: the RGB and CMYK texts change with them.
    const auto& profiles = ColorProfiles::shared();
    const quint64 generation = profiles.generation();
    if (m_memo && m_memo->colour == colour && m_memo->generation == generation)
        return m_memo->values;
    // Counts misses: two refreshes in a row for the same colour and profiles add at most one.
    ++m_computations;
    m_memo = Memo{colour, generation,
                  Values{ValueTexts::rgb(colour, profiles.rgbSpace()), ValueTexts::hsl(colour),
                         ValueTexts::oklch(colour), ValueTexts::cmyk(colour, profiles.cmykSpace())}};
    return m_memo->values;
}

// Reads everything again instead of tracking what changed, so any of the connected signals can
// call it without saying why.
void SelectionBar::refresh()
{
    m_code->setText(AppState::noticeCode(m_colour));
    m_name->setText(m_state.swatchName(m_index));

    const bool benched = m_state.isPaletteSwatchBenched(m_index);
    m_bench->setActive(benched);
    ViewEnvironment::labelled(m_bench, benched ? tr("Remove from the Bench") : tr("Add to the Bench"));
    // The board is asked by hex key, so another colour with the same key also shows this pill as
    // active.
    const bool held = ContrastBoard::shared().heldHexes().contains(ColorKeys::hexKey(m_colour));
    m_contrast->setActive(held);
    ViewEnvironment::labelled(m_contrast, held ? tr("Remove from Contrast") : tr("Send to Contrast"));
    m_copyAs->setEnabled(bool(SwatchSeams::shared().copyAsMenu));

    const Values& v = formattedValues(m_colour);
    const std::array<QString, 4> titles = titlesFor(m_colour);
    const std::array<QString, 4> values{v.rgb, v.hsl, v.oklch, v.cmyk};
    for (size_t i = 0; i < titles.size(); ++i) {
        m_titles[i]->setText(titles[i]);
        m_values[i]->setText(values[i]);
    }
    // Readouts is local to this file, hence the QWidget member; the cast holds because the
    // constructor stores nothing else there. The call comes after all eight texts are set, since
    // the column widths are read from them.
    static_cast<Readouts*>(m_readouts)->textsChanged();
    // Needed here as well as on palette changes, because refresh() also follows a type size step,
    // which makes the kept widths stale.
    measureWidest();
    // The footer asks for the bar's height for its width at once, before the
    // posted layout request would forget the height known for the old texts.
    layout()->invalidate();
    m_swatch->update();
}

int SelectionBar::widestReadouts() const
{
    return m_widest.width;
}

void SelectionBar::measureWidest()
{
    // Kept per colour: an edit changes one colour's texts, not the others'.
    const quint64 generation = ColorProfiles::shared().generation();
    const double scale = Typeface::scale();
    // Texts change with the profiles and their widths with the scale, so a change in either
    // empties the whole cache.
    if (m_widest.generation != generation || m_widest.scale != scale) {
        m_widest.byColour.clear();
        m_widest.generation = generation;
        m_widest.scale = scale;
    }
    const auto* readouts = static_cast<Readouts*>(m_readouts);
    const auto& profiles = ColorProfiles::shared();
    const auto widthOf = [&](const TvColor& c) {
        // Seventeen significant digits tell any two different doubles apart, so nearly equal
        // colours do not share a width.
        const QString key = QString::number(c.r, 'g', 17) + u' ' + QString::number(c.g, 'g', 17) + u' ' +
                            QString::number(c.b, 'g', 17) + u' ' + QString::number(c.a, 'g', 17);
        if (const auto it = m_widest.byColour.constFind(key); it != m_widest.byColour.cend())
            return *it;
        const std::array<QString, 4> values{ValueTexts::rgb(c, profiles.rgbSpace()), ValueTexts::hsl(c),
                                            ValueTexts::oklch(c), ValueTexts::cmyk(c, profiles.cmykSpace())};
        const int w = readouts->oneRowWidth(titlesFor(c), values);
        // Bounds the cache: the insertion that finds 1025 entries empties it first. The result
        // stays right for a larger palette, because the maximum is taken from the returned widths
        // and not from the cache.
        if (m_widest.byColour.size() > 1024)
            m_widest.byColour.clear();
        m_widest.byColour.insert(key, w);
        return w;
    };
    // An empty palette's bar stands for opaque white, as the footer's room does.
    int widest = 0;
    // The maximum is taken afresh: one-row widths of 340, 395 and 360 give 395, and removing the
    // second colour brings it down to 360.
    const auto& colours = m_state.customPalette();
    if (colours.empty())
        widest = widthOf(TvColor(1, 1, 1, 1));
    for (const TvColor& c : colours)
        widest = std::max(widest, widthOf(c));
    m_widest.width = widest;
    static_cast<Readouts*>(m_readouts)->setWidest(widest);
    layout()->invalidate();
}

void SelectionBar::openCopyAs()
{
    const auto& fill = SwatchSeams::shared().copyAsMenu;
    // The pill's enabled state dates from the last refresh(), so the seam is tested again before
    // it is called.
    if (!fill)
        return;
    QMenu menu(this);
    menu.setTitle(tr("Copy As"));
    fill(menu, m_colour, m_state);
    // When the seam added no entries, no empty menu pops up.
    if (menu.isEmpty())
        return;
    // Opens at the pill's lower left corner and blocks until the menu closes, which keeps the
    // local menu alive while it is used.
    menu.exec(m_copyAs->mapToGlobal(QPoint(0, m_copyAs->height())));
}

void SelectionBar::paintBackground(QWidget* view)
{
    QPainter painter(view);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A view of 400 by 120 gets a background of 364 by 89 at (18, 16).
    shape.addRoundedRect(QRectF(view->rect().marginsRemoved(outerMargins)), radius, radius);
    painter.fillPath(shape, ViewEnvironment::faded(ViewEnvironment::palette(view).ink, 0.05));
}

void SelectionBar::paintEvent(QPaintEvent*)
{
    paintBackground(this);
}
