// The inspector of one band or swatch: its seams, the building of its parts
// (the colour block, the header, the readings, the sections), what it follows
// in the state, and its painting.
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Seams/SeamCheck.h"
#include "Views/Workspace/Bands/BandDetailParts.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorNames.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Services/Vision.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Text/ElidedLines.h"
#include "Views/Kit/Swatches/BenchPeg.h"
#include "Views/Kit/Swatches/Checkerboard.h"
#include "Views/Kit/Swatches/ContrastPeg.h"
#include "Views/Kit/Swatches/GroundEdge.h"
#include "Views/Kit/Motion/HeldPicture.h"
#include "Views/Kit/Motion/RowHeight.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

QColor ofColour(const TvColor& c, double opacity = 1)
{
    auto unit = [](double v) { return v >= 0 ? (v > 1 ? 1.0 : v) : 0.0; };
    return QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(c.a) * opacity));
}

// The large block of the colour, with the name label at its lower left.
class ColourBlock : public QWidget {
public:
    explicit ColourBlock(BandDetail* detail) : QWidget(detail), m_detail(detail)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setCursor(Qt::PointingHandCursor);
        Checkerboard::watch(this);
    }

    // The name as drawn: at most two lines, the second ending in "…" when
    // the name needs more, in the face that draws it whole.
    [[nodiscard]] const QList<Typeset>& nameLines() const { return nameSet().lines; }

    [[nodiscard]] QRectF nameRect() const
    {
        const NameSet& set = nameSet();
        const double height = double(set.lines.size()) * set.spacing;
        // The padded rectangle takes the clicks.
        return {0, this->height() - 14 - height - 0.0, std::min(nameWidth(), set.widest) + 16 + 10, height + 14};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TvColor& colour = m_detail->color();
        const QRectF area(rect());
        if (!(colour.a >= BandDetailParts::opaqueAlpha))
            Checkerboard::paint(painter, area, 6, false, ViewEnvironment::palette(this));
        const TvColor seen = Visions::simulate(ViewEnvironment::vision(this), colour);
        painter.fillRect(area, ofColour(seen));
        QPainterPath outline;
        outline.addRect(area);
        GroundEdge::paint(painter, outline, colour, ViewEnvironment::palette(this));

        const TvColor front = colour.readableForeground();
        painter.setPen(ofColour(TvColor(front.r, front.g, front.b, 0.94)));
        const NameSet& set = nameSet();
        const QRectF label = nameRect().adjusted(16, 0, -10, -14);
        for (qsizetype i = 0; i < set.lines.size(); ++i) {
            const QRectF line(label.left(), label.top() + double(i) * set.spacing, nameWidth(), set.spacing);
            set.lines[i].draw(painter, line, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (nameRect().contains(event->position()))
            m_detail->clickName();
        else
            m_detail->clickBlock();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (nameRect().contains(event->position()))
            m_detail->doubleClickName();
        else
            m_detail->clickBlock();
    }

private:
    // The name's lines, cut and shaped once for a name, a width and a face:
    // a row opening paints the block at every frame.
    struct NameSet {
        QString name;
        QFont font;
        double width = -1;
        QList<Typeset> lines;
        double spacing = 0;
        double widest = 0;
    };

    [[nodiscard]] const NameSet& nameSet() const
    {
        const QFont font = Typeface::mincho(14, QFont::Normal);
        const QString& name = m_detail->name();
        const double width = nameWidth();
        if (m_names.width != width || m_names.name != name || m_names.font != font) {
            m_names.lines = ElidedLines::lines(Typeset(font, name), width, 2);
            m_names.spacing = QFontMetricsF(font).lineSpacing();
            m_names.widest = 0;
            for (const Typeset& line : m_names.lines)
                m_names.widest = std::max(m_names.widest, line.width());
            m_names.name = name;
            m_names.font = font;
            m_names.width = width;
        }
        return m_names;
    }

    [[nodiscard]] double nameWidth() const { return std::max(0.0, this->width() - 16.0 - 10.0); }

    BandDetail* m_detail;
    mutable NameSet m_names;
};

// A 1-pt divider of ink at 7 %, 16 pt in from each side.
class Hairline : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {10, 1}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(16, 0, std::max(0, width() - 32), 1),
                         ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.07));
    }
};

// Swallows clicks and drags that no control takes, so the row never sees them.
class Absorber : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

SelectableText* valueLabel(QWidget* parent, int maxLines)
{
    auto* label =
        new SelectableText(Typeface::mono(10.5, QFont::Normal), [](const Palette& p) { return p.ink; }, parent);
    label->setMaximumLines(maxLines);
    if (maxLines > 1) {
        QSizePolicy policy = label->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        label->setSizePolicy(policy);
    }
    return label;
}

} // namespace

BandDetailSeams& BandDetailSeams::shared()
{
    static BandDetailSeams seams;
    return seams;
}

void BandDetail::install()
{
    auto& seams = BandDetailSeams::shared();
    // The keyboard's Copy As menu holds the formats only, no image editors.
    seams.fillCopyAs = [](QMenu& menu, const TvColor& colour, AppState& state) {
        CopyAsMenu::fill(menu, colour, state, {}, {});
    };
    seams.addToPaletteIcon = [](const TvColor& colour, AppState& state, QWidget* parent) -> QWidget* {
        return new AddToPaletteIcon(colour, &state, parent);
    };
    seams.benchPeg = [](double size, QWidget* parent) -> QWidget* { return new BenchPeg(size, std::nullopt, parent); };
    seams.contrastPeg = [](double size, QWidget* parent) -> QWidget* {
        return new ContrastPeg(size, std::nullopt, parent);
    };
    // Read at the call: each workspace window installs the card opener when it shows.
    seams.tearOff = [](const TvColor& colour, const QUuid& workspace, std::optional<qint64> band) {
        if (const auto& open = TearOff::open())
            open(TearOff::Request{colour, workspace, band, std::nullopt});
    };
    WindowParts::shared().bandDetail = [](AppState& state, const TvColor& color, const QString& name, qint64 index,
                                          QWidget* parent) -> QWidget* {
        if (BandDetail* spare = takeSpare(state, color, name, index, parent))
            return spare;
        return new BandDetail(state, color, name, index, parent);
    };
    WindowParts::shared().keepBandDetail = &BandDetail::keepSpare;
    WindowParts::shared().prepareBandDetail = &BandDetail::prepareText;
    WindowParts::shared().prepareOpenBandDetail = &BandDetail::prepareSpare;
}

void BandDetail::prepareText(const AppState& state, qint64 index)
{
    // Each face at each size the inspector sets text in, found and its
    // glyphs drawn once, and the swatch's name in the faces that hold it: a
    // first inspector otherwise loads them all in the frame that shows it.
    const QString name = state.swatchName(index);
    const QString codes = QStringLiteral("#0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ°%.,()");
    const std::pair<QFont, QString> texts[] = {
        {Typeface::mono(12, QFont::Normal), codes},   // the code
        {Typeface::mincho(12, QFont::Normal), name},  // the name beside it
        {Typeface::mincho(14, QFont::Normal), name},  // the name on the colour
        {Typeface::mono(9, QFont::Normal), codes},    // the readings' labels
        {Typeface::mono(10.5, QFont::Normal), codes}, // the readings
    };
    QImage scratch(QSize(320, 40), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter p(&scratch);
    p.setPen(Qt::black);
    for (const auto& [font, text] : texts) {
        if (text.isEmpty())
            continue;
        const Typeset set(font, text);
        set.draw(p, QRectF(scratch.rect()), int(Qt::AlignLeft | Qt::AlignVCenter));
    }
}

namespace {
struct Spare {
    QPointer<BandDetail> detail;
    // The type size it was made at: its text does not follow a new one.
    double scale = 0;
};
Spare& spare()
{
    static Spare kept;
    return kept;
}
} // namespace

void BandDetail::prepareSpare(AppState& state, qint64 index, int width, QWidget* keeper)
{
    const auto& colours = state.customPalette();
    if (!keeper || width <= 0 || index < 0 || index >= qint64(colours.size()))
        return;
    const TvColor& color = colours[std::size_t(index)];
    const QString name = state.swatchName(index);
    BandDetail* detail = takeSpare(state, color, name, index, keeper);
    if (!detail)
        detail = new BandDetail(state, color, name, index, keeper);
    RowParts::recordExpansionHeight(state, index, RowParts::placeDetail(detail, width));
    // Drawn once off screen: its name is cut to its width and the glyphs of
    // every text in it are cached at the places they are drawn from, which
    // the list's first frame otherwise does.
    QImage scratch(detail->size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    detail->render(&scratch, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!keepSpare(detail))
        detail->deleteLater();
}

bool BandDetail::isPlain() const
{
    if (!m_state || m_editingName || m_sectionsOpen.value_or(false) || m_fading || sectionFade())
        return false;
    // A ring still fading out would show on the row it goes to.
    for (const auto& [kind, stop] : m_stops)
        if (stop->ringWidth() > 0)
            return false;
    const QWidget* focus = QApplication::focusWidget();
    return !focus || !isAncestorOf(focus);
}

bool BandDetail::keepSpare(QWidget* detail)
{
    auto* kept = qobject_cast<BandDetail*>(detail);
    if (!kept || !kept->isPlain())
        return false;
    Spare& s = spare();
    if (s.detail && s.detail != kept)
        s.detail->deleteLater();
    kept->hide();
    s.detail = kept;
    s.scale = TypeSizeFollowing::shownScale();
    return true;
}

BandDetail* BandDetail::takeSpare(AppState& state, const TvColor& color, const QString& name, qint64 index,
                                  QWidget* parent)
{
    Spare& s = spare();
    BandDetail* detail = std::exchange(s.detail, nullptr);
    if (!detail)
        return nullptr;
    if (detail->m_state != &state || s.scale != TypeSizeFollowing::shownScale() || !detail->isPlain()) {
        detail->deleteLater();
        return nullptr;
    }
    if (detail->parentWidget() != parent)
        detail->setParent(parent);
    detail->m_pendingCopy.reset();
    detail->m_index = index;
    // The marks and actions follow the index even where the colour and name stay.
    if (color == detail->m_color && name == detail->m_name)
        detail->refresh();
    else
        detail->setColor(color, name);
    return detail;
}

BandDetail::BandDetail(AppState& state, const TvColor& color, const QString& name, std::optional<qint64> index,
                       QWidget* parent)
    : QWidget(parent), m_state(&state), m_color(color), m_name(name), m_index(index)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    m_block = new ColourBlock(this);
    top->addWidget(m_block, 1);

    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: hex and name, then the marks.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 14, 12);
    header->setSpacing(0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_hex = new TextLine(QString(), Typeface::mono(12, QFont::Normal), [](const Palette& p) { return p.ink; },
                         m_column);
    texts->addWidget(m_hex);
    m_nameLine = new TextLine(QString(), Typeface::mincho(12, QFont::Normal),
                              [](const Palette& p) { return p.inkSecondary; }, m_column);
    m_nameLine->setElides(true);
    m_nameLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_nameLine->installEventFilter(this);
    texts->addWidget(m_nameLine);
    // The name's field is made when a rename begins: most inspectors never rename.
    m_texts = texts;
    header->addLayout(texts, 1);
    header->addSpacing(8);
    m_marks = new QHBoxLayout;
    m_marks->setContentsMargins(0, 2, 0, 0);
    m_marks->setSpacing(0);
    m_marks->setAlignment(Qt::AlignTop);
    header->addLayout(m_marks);
    column->addLayout(header);
    column->addWidget(makeHairline(m_column));
    column->addSpacing(12);

    // Values: six readings, then what a copy produces.
    auto* values = new QVBoxLayout;
    values->setContentsMargins(16, 0, 14, 0);
    values->setSpacing(7);
    for (int i = 0; i < 6; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* label = new TextLine(QString(), Typeface::mono(9, QFont::Normal),
                                   [](const Palette& p) { return p.inkTertiary; }, m_column);
        label->setTracking(1.1);
        auto* value = valueLabel(m_column, 1);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(value);
        values->addLayout(row);
        m_rowLabels.append(label);
        m_rowValues.append(value);
    }
    auto* copies = new QVBoxLayout;
    copies->setContentsMargins(0, 3, 0, 0);
    copies->setSpacing(4);
    auto* copiesLine = new QHBoxLayout;
    copiesLine->setSpacing(8);
    auto* copiesLabel = new TextLine(tr("COPIES AS"), Typeface::mono(9, QFont::Normal),
                                     [](const Palette& p) { return p.inkTertiary; }, m_column);
    copiesLabel->setTracking(1.1);
    copiesLine->addWidget(copiesLabel, 0, Qt::AlignTop);
    copiesLine->addStretch(1);
    m_codeBeside = valueLabel(m_column, 1);
    copiesLine->addWidget(m_codeBeside, 0, Qt::AlignTop);
    copies->addLayout(copiesLine);
    m_codeBelow = valueLabel(m_column, 3);
    copies->addWidget(m_codeBelow);
    values->addLayout(copies);
    column->addLayout(values);

    // While the editor is closed: a hairline and the actions.
    m_closedActions = new QWidget(m_column);
    m_closedActionsLayout = new QVBoxLayout(m_closedActions);
    m_closedActionsLayout->setContentsMargins(0, 18, 0, 0);
    m_closedActionsLayout->setSpacing(0);
    m_closedActionsLayout->addWidget(makeHairline(m_closedActions));
    column->addWidget(m_closedActions);
    column->addStretch(1);
    top->addWidget(m_column);
    outer->addLayout(top);

    // The editor section.
    m_section = new Absorber(this);
    m_sectionLayout = new QVBoxLayout(m_section);
    m_sectionLayout->setContentsMargins(0, 18, 0, 0);
    m_sectionLayout->setSpacing(0);
    m_sectionLayout->addWidget(makeHairline(m_section));
    m_sectionLayout->addWidget(makeControls());
    outer->addWidget(m_section);
    // While the editor fades out, the detail keeps the room it took and gives it back with the fade.
    m_closingRoom = new QWidget(this);
    m_closingRoom->setFixedHeight(0);
    outer->addWidget(m_closingRoom);
    m_closing = new HeightEase(nullptr, this);
    connect(m_closing, &HeightEase::shownChanged, this, &BandDetail::closingStep);
    m_opening = new HeightEase(nullptr, this);
    connect(m_opening, &HeightEase::shownChanged, this, &BandDetail::openingStep);

    m_actions = makeActions();
    followState();
    refresh();
}

BandDetail::~BandDetail()
{
    // A field that goes away sends no usable focus-out: store the typed name now.
    if (m_editingName)
        commitName();
}

QWidget* BandDetail::makeHairline(QWidget* parent)
{
    auto* line = new Hairline(parent);
    line->setFixedHeight(1);
    return line;
}

void BandDetail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The row gives the width as its values area moves with the heights
    // shown while rows open and close, which no signal of the state tells.
    if (m_state)
        m_column->setFixedWidth(int(m_state->valuesAreaWidth()));
}

void BandDetail::followState()
{
    AppState& s = *m_state;
    auto colourChanged = [this] {
        if (!m_state || !m_index)
            return;
        const qint64 i = *m_index;
        if (m_state->mode() == HarmonyMode::paletteBuilder) {
            const auto& palette = m_state->customPalette();
            if (i >= 0 && i < qint64(palette.size()))
                setColor(palette[size_t(i)], m_state->swatchName(i));
        } else {
            const auto bands = m_state->currentBands();
            if (bands && i >= 0 && i < qint64(bands->swatches.size()))
                setColor(bands->swatches[size_t(i)], ColorNames::shared().name(bands->swatches[size_t(i)]));
        }
    };
    for (auto signal : {&AppState::customPaletteChanged, &AppState::paletteNamesChanged,
                        &AppState::paletteSwatchIDsChanged, &AppState::firstChanged,
                        &AppState::lastChanged, &AppState::modeChanged, &AppState::stepCountChanged,
                        &AppState::shadesPerAnchorChanged, &AppState::blendSpaceChanged})
        connect(&s, signal, this, colourChanged);
    connect(&s, &AppState::editingBandsChanged, this, &BandDetail::refreshSections);
    connect(&s, &AppState::measuredEditorHeightChanged, this, [this] {
        if (m_grow && m_state)
            m_grow->setHeight(m_state->measuredEditorHeight());
    });
    connect(&s, &AppState::modeChanged, this, &BandDetail::refresh);
    connect(&s, &AppState::openEditsEnding, this, &BandDetail::commitName);
    connect(&s, &AppState::renamingSwatchChanged, this, [this] {
        if (m_state && isVisible())
            takeRenameRequest(m_state->renamingSwatch());
    });
    connect(&s, &AppState::visionChanged, m_block, [this] { m_block->update(); });
    // The values column is as wide as the closed rows' values, which narrow while the list scrolls.
    RowParts::followValuesArea(s, this, [this](double width) { m_column->setFixedWidth(int(width)); });
    connect(&ContrastBoard::shared(), &ContrastBoard::heldHexesChanged, this, &BandDetail::refresh);
    // The Bench mark and button follow columns taken on or off the Bench anywhere.
    connect(&Bench::shared(), &Bench::benchColumnsChanged, this, &BandDetail::refresh);
    auto& preferences = Preferences::shared();
    // A new format, profile or white point makes the remembered readings stale.
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    connect(&preferences, &Preferences::editorSpaceChanged, this, &BandDetail::refreshControls);
    connect(&preferences, &Preferences::editorPickerChanged, this, &BandDetail::refreshControls);
}

void BandDetail::setColor(const TvColor& color, const QString& name)
{
    const bool colourChanged = !(color == m_color);
    if (!colourChanged && name == m_name)
        return;
    m_color = color;
    m_name = name;
    if (m_editor)
        m_editor->setColor(color);
    // The button adds the colour shown, not the one the inspector opened on.
    if (auto* icon = qobject_cast<AddToPaletteIcon*>(m_addToPalette))
        icon->setColor(color);
    refresh();
}

void BandDetail::refresh()
{
    refreshHeader();
    refreshValues();
    refreshActions();
    refreshSections();
    m_block->update();
    HeldPicture::stale(this);
}

void BandDetail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette& p = ViewEnvironment::palette(this);
    // Ink at 4.5 % over the ground, mixed once: one opaque fill instead of blending the whole detail.
    const QColor ground = p.ground.toRgb(), ink = p.ink.toRgb();
    const double a = 0.045 * ink.alphaF();
    auto mix = [a](double over, double under) { return float(over * a + under * (1 - a)); };
    painter.fillRect(rect(), QColor::fromRgbF(mix(ink.redF(), ground.redF()), mix(ink.greenF(), ground.greenF()),
                                              mix(ink.blueF(), ground.blueF()), ground.alphaF()));
}

QStringList BandDetailSeams::missing() const
{
    return SeamCheck::empty({
        TAVELO_SEAM(benchPeg),
        TAVELO_SEAM(contrastPeg),
        TAVELO_SEAM(fillCopyAs),
        TAVELO_SEAM(addToPaletteIcon),
        TAVELO_SEAM(tearOff),
    });
}
