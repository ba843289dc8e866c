/*
 * Shows the controls for whatever is active on the Bench and keeps the pane at a steady height
 * while that changes. The pane swaps its content between a prompt, a colour editor, a well editor
 * and nothing. In the colour editor a slider move is snapped, combined with the other components,
 * built into a colour and written to the Bench, after which the rows are drawn again. The
 * components last set are remembered beside the colour they made, because a colour alone cannot
 * always give them back. The editing space lives in the preferences, so a change made elsewhere
 * reaches the editor too.
 */
#include "Views/Bench/BenchEditor.h"

#include "Bench/Bench.h"
#include "Model/ColorProfiles.h"
#include "Model/ColorSpace.h"
#include "Platform/DesktopHints.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Bench/BenchSliderRow.h"
#include "Views/Bench/BenchView.h"
#include "Views/Bench/BenchWellEditor.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor shown(const TvColor& c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

// NaN is caught first because std::clamp would hand it back unchanged.
double clamp01(double v)
{
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

// This order is both that of the pop-up's entries and the one the keys step through.
const std::array<EditorSpace, 4> spaces{EditorSpace::rgb, EditorSpace::hsb, EditorSpace::hsl, EditorSpace::cmyk};

QFont spaceFont()
{
    return Typeface::sans(10.5, QFont::Normal);
}

// The focus ring of the space menu: a seal rounded rectangle reaching 2 pt
// beyond the menu on every side, laid over its neighbours and taking no clicks.
// It lives in the pane, whose margins have room for it: the editor's own edge
// runs along the menu's top and right and would cut it there.
class SpaceRing : public QWidget {
public:
    explicit SpaceRing(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void setRing(double width)
    {
        if (width == m_width)
            return;
        m_width = width;
        setVisible(width > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_width <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ViewEnvironment::palette(this).seal, m_width));
        painter.setBrush(Qt::NoBrush);
        // Stroked inside its edge.
        const double half = m_width / 2;
        // Half the pen's width is taken off each side; a ring 2 wide is inset by 1.
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 5, 5);
    }

private:
    double m_width = 0;
};

// The editing space's pop-up: its title and a chevron; Space, Return and the
// arrows step the space while it has the focus, ringed in seal.
class SpaceMenu : public QAbstractButton {
public:
    explicit SpaceMenu(BenchColourEditor& editor, QWidget* parent) : QAbstractButton(parent), m_editor(editor)
    {
        setFocusPolicy(Qt::StrongFocus);
        ViewEnvironment::labelled(this, BenchColourEditor::tr("Colour space"));
        connect(this, &QAbstractButton::clicked, this, &SpaceMenu::popUp);
        // The menu's parent is the editor, so the ring goes one level higher, into the pane. An
        // editor without a parent hosts the ring itself and may cut it at its edge.
        QWidget* host = parent->parentWidget() ? parent->parentWidget() : parent;
        m_ring = new SpaceRing(host);
        m_ring->hide();
        // The editor moves within the pane without moving the menu within it.
        if (host != parent)
            parent->installEventFilter(this);
        TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
            setFixedSize(sizeHint());
            update();
        });
        // The contrast setting changes the ring's thickness, so the ring is measured again while
        // the focus stays where it is.
        connect(&DesktopHints::shared(), &DesktopHints::changed, this, &SpaceMenu::placeRing);
    }

    // The ring is a child of the host, not of the menu, and would otherwise outlive it. If the
    // host has already deleted it, the guarded pointer is null and the delete does nothing.
    ~SpaceMenu() override { delete m_ring.data(); }

    // The label with a little air each side, so that the ring, which lies
    // outside, does not touch the title's first letter or the chevron.
    static constexpr double air = 2;
    [[nodiscard]] QSize sizeHint() const override
    {
        const QString title = BenchColourEditor::info(Preferences::shared().editorSpace()).title;
        // A title 24 wide gives 2 + 24 + 6 + 7 + 2 = 41. The 6 is the gap and the 7 the chevron;
        // paintEvent uses the same numbers, so they must change together.
        const double w = air + QFontMetricsF(spaceFont()).horizontalAdvance(title) + 6 + 7 + air;
        return {int(std::ceil(w)), int(std::ceil(QFontMetricsF(spaceFont()).height()))};
    }

    [[nodiscard]] double ringWidth() const
    {
        if (!hasFocus())
            return 0;
        return DesktopHints::shared().increaseContrast() ? 2 : 1;
    }
    [[nodiscard]] QWidget* ring() const { return m_ring; }

protected:
    // Watches the editor, since moving it shifts the menu within the pane without sending the menu
    // a move event. The event is still passed on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            placeRing();
        return QAbstractButton::eventFilter(watched, event);
    }

    // Opened by a click; the keys step the space directly instead. The menu lives on the stack,
    // and exec() blocks until a choice or a dismissal.
    void popUp()
    {
        QMenu menu;
        const EditorSpace current = Preferences::shared().editorSpace();
        for (const EditorSpace space : spaces) {
            QAction* action = menu.addAction(BenchColourEditor::info(space).title,
                                             [this, space] { m_editor.chooseSpace(space); });
            action->setCheckable(true);
            action->setChecked(space == current);
        }
        menu.exec(mapToGlobal(QPoint(0, height())));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            m_editor.stepSpace(+1);
            return;
        case Qt::Key_Up:
            m_editor.stepSpace(-1);
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }
    // Accepted here so that the base class does not act on the release of a key whose press was
    // handled above.
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }
    void focusInEvent(QFocusEvent*) override { placeRing(); }
    void focusOutEvent(QFocusEvent*) override { placeRing(); }
    void moveEvent(QMoveEvent*) override { placeRing(); }
    void resizeEvent(QResizeEvent*) override { placeRing(); }
    // The ring is not a child of the menu, so hiding the menu would leave it on screen.
    void hideEvent(QHideEvent*) override
    {
        if (m_ring)
            m_ring->hide();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        const QColor ink = ViewEnvironment::faded(p.ink, 0.7);
        const QRectF inner = QRectF(rect()).adjusted(air, 0, -air, 0);
        const QString title = BenchColourEditor::info(Preferences::shared().editorSpace()).title;
        painter.setFont(spaceFont());
        painter.setPen(ink);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, title);
        const double x = inner.left() + QFontMetricsF(spaceFont()).horizontalAdvance(title) + 6;
        SymbolCache::paint(painter, QStringLiteral("chevron.down"), QRectF(x, inner.center().y() - 3.5, 7, 7), ink);
    }

private:
    // Puts the ring over the menu's present place, in the host's coordinates. The host has to be
    // an ancestor of the menu for mapTo to work, which the constructor ensures.
    void placeRing()
    {
        if (!m_ring)
            return;
        const QRect here(mapTo(m_ring->parentWidget(), QPoint(0, 0)), size());
        // Two units on every side: a menu of 41 by 14 gets a ring of 45 by 18.
        m_ring->setGeometry(here.adjusted(-2, -2, 2, 2));
        // Widgets added to the pane later would otherwise lie above the ring.
        m_ring->raise();
        m_ring->setRing(isVisible() ? ringWidth() : 0);
    }

    BenchColourEditor& m_editor;
    QPointer<SpaceRing> m_ring; // in the pane: it goes with the menu
};

} // namespace

// --- The pane ------------------------------------------------------------------------------

BenchEditor::BenchEditor(Bench& bench, QWidget* parent) : QWidget(parent), m_bench(bench)
{
    setFixedHeight(paneHeight);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(18, 14, 18, 14);
    box->setSpacing(0);
    // The two list signals matter as much as the active one, because the active item can leave the
    // Bench, or arrive there, while its id stays selected.
    connect(&bench, &Bench::benchActiveChanged, this, &BenchEditor::choose);
    connect(&bench, &Bench::benchColumnsChanged, this, &BenchEditor::choose);
    connect(&bench, &Bench::benchWellsChanged, this, &BenchEditor::choose);
    // Measured again once every part in it has taken the new type.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        if (auto* prompt = qobject_cast<TextLine*>(m_view.data()))
            prompt->setTextFont(Typeface::mincho(12, QFont::Normal));
        // The height otherwise just grows; starting again from zero lets the pane shrink when the
        // type gets smaller.
        m_tallest = 0;
        fitHeight();
    });
    choose();
}

// Works out the height without building a CMYK editor. The two probes are made on first use, stay
// hidden and are kept outside the layout, so they do not count in the pane's own size.
int BenchEditor::tallestColourEditor()
{
    // Measured on a row and a caption of its own, at the type size now in force.
    if (!m_probeRow) {
        m_probeRow = new BenchSliderRow(QStringLiteral("K"), QString(), 100, [](double) {}, this);
        m_probeRow->hide();
        m_probeCaption = new WhoLabel(BenchColourEditor::tr("ADJUSTING"), QStringLiteral("K"), this);
        m_probeCaption->hide();
    }
    // Hidden, it is not told that its parts changed their type.
    m_probeRow->layout()->invalidate();
    const int rows = 4; // CMYK's
    // The row count and the spacing repeat what BenchColourEditor's layout uses. A change there
    // has to be made here too, or the pane would jump when CMYK is chosen.
    const int spacing = 10;
    const int head = std::max(m_probeCaption->sizeHint().height(),
                              int(std::ceil(QFontMetricsF(spaceFont()).height())));
    const QMargins margins = layout()->contentsMargins();
    // With a head of 14 and rows of 16 this is 14 + 14 + 10 + 64 + 30 + 14 = 146.
    return margins.top() + head + spacing + rows * m_probeRow->sizeHint().height() + (rows - 1) * spacing +
           margins.bottom();
}

void BenchEditor::fitHeight()
{
    // 124 pt, or as tall as the tallest editor (CMYK's four rows) needs at
    // this type size, so the window's height does not jump as the active
    // item moves between a column and a well or the space changes; and
    // never less than what is showing needs, so no row is cut.
    const int needed = layout()->totalSizeHint().height();
    m_tallest = std::max({m_tallest, paneHeight, needed, tallestColourEditor()});
    // Skips the call when nothing differs, so a layout request that leaves the height alone sets
    // off no further geometry work.
    if (m_tallest != this->height() || minimumHeight() != m_tallest)
        setFixedHeight(m_tallest);
}

bool BenchEditor::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A child whose size hint has grown posts this request, and the pane follows at once instead
    // of cutting it.
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

void BenchEditor::choose()
{
    const auto& active = m_bench.benchActive();
    Content content = Content::prompt;
    QUuid id;
    if (active) {
        id = active->id;
        // Stays empty unless the active id is found in the matching list below. An item that is
        // selected but no longer on the Bench therefore shows nothing, while no selection at all
        // shows the prompt.
        content = Content::empty;
        if (active->isWell()) {
            for (const BenchWell& w : m_bench.benchWells())
                if (w.id == id)
                    content = Content::well;
        } else {
            for (const BenchColumn& c : m_bench.benchColumns())
                if (c.id == id)
                    content = Content::colour;
        }
    }
    // The same item keeps its editor, and with it the values the user set.
    if (content == m_content && id == m_for && (m_view || content == Content::empty))
        return;
    m_content = content;
    m_for = id;
    delete m_view;
    QWidget* view = nullptr;
    switch (content) {
    case Content::prompt: {
        auto* text = new TextLine(tr("Select a colour or a well to adjust it."), Typeface::mincho(12, QFont::Normal),
                                  [](const Palette& p) { return p.inkTertiary; }, this);
        // Centred in the full width.
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        text->setAlignment(Qt::AlignCenter);
        view = text;
        break;
    }
    case Content::colour:
        view = new BenchColourEditor(m_bench, id, this);
        break;
    case Content::well:
        view = new BenchWellEditor(m_bench, id, 5, this);
        break;
    case Content::empty:
        break;
    }
    m_view = view;
    if (view) {
        layout()->addWidget(view);
        // Layouts leave hidden widgets out of their size hint, so the new view must be shown
        // before fitHeight measures.
        view->show();
    }
    fitHeight();
}

// --- The colour editor -------------------------------------------------------------------

const BenchColourEditor::SpaceInfo& BenchColourEditor::info(EditorSpace space)
{
    // The tables are built on the first call, labels translated then, and last for the whole run,
    // so callers may keep the reference. The maxima are display scales: components themselves run
    // from 0 to 1. Labels, spoken names and maxima of a space go by the same index and must stay
    // equal in length.
    static const SpaceInfo rgb{QStringLiteral("RGB"),
                               {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")},
                               {tr("Red"), tr("Green"), tr("Blue")},
                               {255, 255, 255}};
    static const SpaceInfo hsb{QStringLiteral("HSB"),
                               {QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("B")},
                               {tr("Hue"), tr("Saturation"), tr("Brightness")},
                               {360, 100, 100}};
    static const SpaceInfo hsl{QStringLiteral("HSL"),
                               {QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("L")},
                               {tr("Hue"), tr("Saturation"), tr("Lightness")},
                               {360, 100, 100}};
    static const SpaceInfo cmyk{QStringLiteral("CMYK"),
                                {QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"), QStringLiteral("K")},
                                {tr("Cyan"), tr("Magenta"), tr("Yellow"), tr("Black")},
                                {100, 100, 100, 100}};
    switch (space) {
    case EditorSpace::rgb:
        return rgb;
    case EditorSpace::hsb:
        return hsb;
    case EditorSpace::hsl:
        return hsl;
    case EditorSpace::cmyk:
        return cmyk;
    }
    return rgb;
}

// Gives the components as fractions of their range, in the order of the labels in info(). HSL
// arrives in degrees and percent and is scaled down: 210, 50, 40 becomes about 0.583, 0.5, 0.4.
// HSB and CMYK are used as fractions already.
std::vector<double> BenchColourEditor::derivedComponents(EditorSpace space, const TvColor& color)
{
    switch (space) {
    case EditorSpace::rgb:
        return {clamp01(color.r), clamp01(color.g), clamp01(color.b)};
    case EditorSpace::hsb: {
        const auto v = color.hsb();
        return {v.h, v.s, v.b};
    }
    case EditorSpace::hsl: {
        const auto v = color.hsl();
        return {v.h / 360, v.s / 100, v.l / 100};
    }
    case EditorSpace::cmyk: {
        const auto v = color.cmyk();
        return {v.c, v.m, v.y, v.k};
    }
    }
    return {};
}

// The way back from derivedComponents. Gives nothing when there are too few parts or when CMYK
// cannot be converted, and callers must handle that. Alpha is clamped, and NaN becomes 0.
std::optional<TvColor> BenchColourEditor::build(EditorSpace space, const std::vector<double>& parts, double alpha)
{
    const std::size_t count = space == EditorSpace::cmyk ? 4 : 3;
    if (parts.size() < count)
        return std::nullopt;
    const double a = clamp01(alpha);
    const double p0 = parts[0], p1 = parts[1], p2 = parts[2];
    switch (space) {
    case EditorSpace::rgb:
        return TvColor{p0, p1, p2, a};
    case EditorSpace::hsb: {
        const double s = p1, v = p2;
        // Dropping the whole part makes hue 1 the same as hue 0. For 0.25 with full saturation and
        // brightness, f6 is 1.5, so the sector is 1 and f is 0.5; q comes to 0.5 and p to 0,
        // giving (0.5, 1, 0).
        const double f6 = (p0 - std::floor(p0)) * 6;
        const double i = std::floor(f6);
        const double f = f6 - i;
        const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
        // A tiny negative hue can round up to exactly 6 above; the remainder brings it back to
        // sector 0.
        switch (((int(i) % 6) + 6) % 6) {
        case 0:
            return TvColor{v, t, p, a};
        case 1:
            return TvColor{q, v, p, a};
        case 2:
            return TvColor{p, v, t, a};
        case 3:
            return TvColor{p, q, v, a};
        case 4:
            return TvColor{t, p, v, a};
        default:
            return TvColor{v, p, q, a};
        }
    }
    case EditorSpace::hsl: {
        // The second fmod lifts a negative hue into 0…360, since fmod keeps the sign of its input.
        const double h = std::fmod(std::fmod(p0 * 360, 360) + 360, 360);
        const double c = (1 - std::abs(2 * p2 - 1)) * p1;
        const double g = h / 60;
        const double x = c * (1 - std::abs(std::fmod(g, 2) - 1));
        // Added to every channel to reach the wanted lightness. For parts 0.5, 1, 0.25 the hue is
        // 180, c and x are 0.5 and m is 0, which gives (0, 0.5, 0.5).
        const double m = p2 - c / 2;
        double r = 0, gg = 0, b = 0;
        switch (int(g)) {
        case 0:
            r = c, gg = x;
            break;
        case 1:
            r = x, gg = c;
            break;
        case 2:
            gg = c, b = x;
            break;
        case 3:
            gg = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
        }
        return TvColor{r + m, gg + m, b + m, a};
    }
    case EditorSpace::cmyk: {
        const ColorSpace& cmyk = ColorProfiles::shared().cmykSpace();
        // The space in use is asked for on every build, and one of another model cannot take four
        // inks, so no colour is made.
        if (cmyk.model() != ColorSpace::Model::cmyk)
            return std::nullopt;
        const auto rgb = cmyk.sRGBFromCMYK(clamp01(p0), clamp01(p1), clamp01(p2), clamp01(parts[3]));
        if (!rgb)
            return std::nullopt;
        return TvColor{(*rgb)[0], (*rgb)[1], (*rgb)[2], a};
    }
    }
    return std::nullopt;
}

// Samples a slider's track at 13 even points, moving one component from 0 to 1 and holding the
// others at their present values. For a hue that is a stop every 30 degrees.
std::vector<TvColor> BenchColourEditor::stops(EditorSpace space, long long index, const std::vector<double>& base,
                                              double alpha, Vision vision)
{
    if (index < 0 || std::size_t(index) >= base.size())
        return {};
    std::vector<TvColor> out;
    out.reserve(13);
    std::vector<double> parts = base;
    for (int k = 0; k <= 12; ++k) {
        parts[std::size_t(index)] = k / 12.0;
        // A stop that cannot be built shows as opaque black, so the gradient keeps its 13 entries
        // and its even spacing.
        const TvColor c = build(space, parts, alpha).value_or(TvColor{0, 0, 0, 1});
        out.push_back(Visions::simulate(vision, c));
    }
    return out;
}

// Moves a fraction to the nearest whole display step. At a maximum of 255, 0.5 is 127.5 steps,
// rounds to 128 and comes back as about 0.502. A maximum of zero, below zero or NaN leaves the
// value as it is, which avoids the division.
double BenchColourEditor::snapped(double value, double maximum)
{
    if (!(maximum > 0))
        return value;
    return clamp01(std::round(value * maximum) / maximum);
}

BenchColourEditor::BenchColourEditor(Bench& bench, const QUuid& columnID, QWidget* parent)
    : QWidget(parent), m_bench(bench), m_columnID(columnID)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_caption = new WhoLabel(tr("ADJUSTING"), QString(), this);
    head->addWidget(m_caption, 1);
    head->addSpacing(8);
    m_spaceMenu = new SpaceMenu(*this, this);
    head->addWidget(m_spaceMenu, 0, Qt::AlignVCenter);
    stack->addLayout(head);
    m_rowsBox = new QVBoxLayout;
    m_rowsBox->setSpacing(10);
    stack->addLayout(m_rowsBox);
    stack->addStretch(1);

    connect(&bench, &Bench::benchColumnsChanged, this, &BenchColourEditor::refresh);
    connect(&bench, &Bench::visionChanged, this, &BenchColourEditor::refresh);
    auto& prefs = Preferences::shared();
    connect(&prefs, &Preferences::editorSpaceChanged, this, &BenchColourEditor::refresh);
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    // The rows are built explicitly first, because refresh() replaces them just when the space
    // differs from the one they were made for.
    rebuildRows();
    refresh();
}

// Prefers the values the user set over ones worked out from the colour. A grey has no hue of its
// own, so without this the hue slider would lose its place as saturation reached 0. The buffer
// counts while space, column and colour all still match; a colour changed from elsewhere falls
// back to derived values.
std::vector<double> BenchColourEditor::components(const TvColor& color) const
{
    const EditorSpace space = Preferences::shared().editorSpace();
    if (m_buffer && m_buffer->space == space && m_buffer->columnID == m_columnID && m_buffer->produced == color)
        return m_buffer->parts;
    return derivedComponents(space, color);
}

void BenchColourEditor::rebuildRows()
{
    for (BenchSliderRow* row : m_rows)
        delete row;
    m_rows.clear();
    m_rowsSpace = Preferences::shared().editorSpace();
    const SpaceInfo& space = info(m_rowsSpace);
    for (qsizetype i = 0; i < space.labels.size(); ++i) {
        // The callback carries the row's index, which is also the component's index in the parts
        // and in the maxima.
        auto* row = new BenchSliderRow(space.labels[i], space.spoken.value(i), space.maxima[std::size_t(i)],
                                       [this, i](double v) { edit(i, v); }, this);
        m_rowsBox->addWidget(row);
        m_rows.push_back(row);
    }
}

void BenchColourEditor::refresh()
{
    const BenchColumn* column = nullptr;
    for (const BenchColumn& c : m_bench.benchColumns())
        if (c.id == m_columnID)
            column = &c;
    // The column may already have left the Bench while this editor still listens. The pane hears
    // the same signal and replaces the editor.
    if (!column)
        return;
    const EditorSpace space = Preferences::shared().editorSpace();
    // Another space replaces the rows rather than morphing them.
    if (space != m_rowsSpace)
        rebuildRows();
    // The menu's width follows the title of the space, which may just have changed.
    m_spaceMenu->setFixedSize(m_spaceMenu->sizeHint());
    m_spaceMenu->update();
    m_caption->setSubject(m_bench.name(*column).toUpper());
    const TvColor colour = m_bench.currentColor(*column);
    const std::vector<double> shownParts = components(colour);
    const SpaceInfo& spaceInfo = info(space);
    const Vision vision = m_bench.vision();
    for (std::size_t i = 0; i < m_rows.size() && i < shownParts.size(); ++i) {
        // Each track is drawn from the current values of the other components, so moving one
        // slider recolours the rest; that is why all rows are redrawn.
        QList<QColor> gradient;
        for (const TvColor& c : stops(space, (long long)i, shownParts, colour.a, vision))
            gradient.append(shown(c));
        m_rows[i]->show(shownParts[i], BenchSliderRow::displayText(shownParts[i], spaceInfo.maxima[i]), gradient);
    }
}

QWidget* BenchColourEditor::spaceRing() const
{
    // The constructor puts a SpaceMenu in this member, which is what makes the unchecked cast
    // valid.
    return static_cast<const SpaceMenu*>(m_spaceMenu)->ring();
}

// Starts from components(), so values kept from the previous edit carry over and just the moved
// one changes. If the colour cannot be built, the Bench and the buffer both stay as they were.
void BenchColourEditor::edit(long long index, double value)
{
    const BenchColumn* column = nullptr;
    for (const BenchColumn& c : m_bench.benchColumns())
        if (c.id == m_columnID)
            column = &c;
    if (!column)
        return;
    const EditorSpace space = Preferences::shared().editorSpace();
    const SpaceInfo& spaceInfo = info(space);
    if (index >= 0 && std::size_t(index) < spaceInfo.maxima.size())
        value = snapped(value, spaceInfo.maxima[std::size_t(index)]);
    const TvColor colour = m_bench.currentColor(*column);
    std::vector<double> parts = components(colour);
    if (index >= 0 && std::size_t(index) < parts.size())
        parts[std::size_t(index)] = clamp01(value);
    const auto made = build(space, parts, colour.a);
    if (!made)
        return;
    // Stored before the Bench is updated, because the Bench's signal can run refresh() straight
    // away, and that must already find the parts that made the new colour.
    m_buffer = EditBuffer{space, m_columnID, parts, *made};
    const QUuid id = m_columnID;
    m_bench.updateBenchColumn(id, *made);
    refresh();
}

void BenchColourEditor::clearWorkspaceEdit()
{
    // There may be no current workspace, and then there is nothing to clear.
    if (AppState* workspace = BenchView::currentWorkspace())
        workspace->setEditorBuffer(std::nullopt);
}

void BenchColourEditor::stepSpace(int step)
{
    const EditorSpace current = Preferences::shared().editorSpace();
    const auto at = std::find(spaces.begin(), spaces.end(), current) - spaces.begin();
    // Adding 4 keeps the index from going negative: stepping back from RGB gives (0 - 1 + 4) % 4 =
    // 3, CMYK, and stepping on from CMYK gives 0, RGB.
    const EditorSpace next = spaces[std::size_t((at + step + 4) % 4)];
    // The kept parts belong to the space being left, so the new rows start from values derived
    // from the colour.
    m_buffer.reset();
    if (next != current) {
        Preferences::shared().setEditorSpace(next);
        clearWorkspaceEdit();
    }
    refresh();
}

void BenchColourEditor::chooseSpace(EditorSpace space)
{
    if (space != Preferences::shared().editorSpace()) {
        Preferences::shared().setEditorSpace(space);
        clearWorkspaceEdit();
    }
    // Dropped even when the same space is chosen again, which sends the sliders back to the values
    // the colour itself gives. No preference changes in that case, so the refresh below is what
    // shows it.
    m_buffer.reset();
    refresh();
}
