#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Kit/Seams/SeamCheck.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/ColorFormat.h"
#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"
#include "Platform/Scheduler.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Services/Vision.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Text/ElidedLines.h"
#include "Views/Kit/Swatches/BenchPeg.h"
#include "Views/Kit/Swatches/Checkerboard.h"
#include "Views/Kit/Swatches/ContrastPeg.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/GroundEdge.h"
#include "Views/Kit/Controls/MenuAnchor.h"
#include "Views/Kit/Motion/RowHeight.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Controls/SystemColorPanel.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/ValuesTable.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppState.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleHints>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double opaqueAlpha = 0.999;
constexpr int shortCode = 23;
constexpr double growSeconds = 0.16;

QColor ofColour(const TvColor& c, double opacity = 1)
{
    auto unit = [](double v) { return v >= 0 ? (v > 1 ? 1.0 : v) : 0.0; };
    return QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(c.a) * opacity));
}

// The face colours: ground on seal when active, else ink at 85 % on ink at 8 %.
QColor glyphColour(const Palette& p, bool active)
{
    return active ? p.ground : ViewEnvironment::faded(p.ink, 0.85);
}

QColor plateColour(const Palette& p, bool active)
{
    return active ? p.seal : ViewEnvironment::faded(p.ink, 0.08);
}

void paintPlate(QPainter& painter, const QRectF& face, const QColor& plate)
{
    QPainterPath path;
    path.addRoundedRect(face, 8, 8);
    painter.fillPath(path, plate);
}

void paintSymbol(QPainter& painter, const QString& symbol, const QRectF& face, const QColor& ink, double size,
                 bool chevron = false)
{
    if (!chevron) {
        SymbolCache::paint(painter, symbol, GlyphButton::symbolBox(face.center(), size), ink);
        return;
    }
    const double chevronSize = 7;
    const double width = size + 3 + chevronSize;
    const double left = face.center().x() - width / 2;
    SymbolCache::paint(painter, symbol, GlyphButton::symbolBox(QPointF(left + size / 2, face.center().y()), size),
                       ink);
    SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                       GlyphButton::symbolBox(QPointF(left + size + 3 + chevronSize / 2, face.center().y()),
                                              chevronSize),
                       ink);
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
    [[nodiscard]] QList<Typeset> nameLines() const
    {
        return ElidedLines::lines(Typeset(Typeface::mincho(14, QFont::Normal), m_detail->name()), nameWidth(), 2);
    }

    [[nodiscard]] QRectF nameRect() const
    {
        const QList<Typeset> lines = nameLines();
        const double spacing = QFontMetricsF(Typeface::mincho(14, QFont::Normal)).lineSpacing();
        double widest = 0;
        for (const Typeset& line : lines)
            widest = std::max(widest, line.width());
        const double height = double(lines.size()) * spacing;
        // The padded rectangle takes the clicks.
        return {0, this->height() - 14 - height - 0.0, std::min(nameWidth(), widest) + 16 + 10, height + 14};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TvColor& colour = m_detail->color();
        const QRectF area(rect());
        if (!(colour.a >= opaqueAlpha))
            Checkerboard::paint(painter, area, 6, false, ViewEnvironment::palette(this));
        const TvColor seen = Visions::simulate(ViewEnvironment::vision(this), colour);
        painter.fillRect(area, ofColour(seen));
        QPainterPath outline;
        outline.addRect(area);
        GroundEdge::paint(painter, outline, colour, ViewEnvironment::palette(this));

        const TvColor front = colour.readableForeground();
        painter.setPen(ofColour(TvColor(front.r, front.g, front.b, 0.94)));
        const QList<Typeset> lines = nameLines();
        const double spacing = QFontMetricsF(Typeface::mincho(14, QFont::Normal)).lineSpacing();
        const QRectF label = nameRect().adjusted(16, 0, -10, -14);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRectF line(label.left(), label.top() + double(i) * spacing, nameWidth(), spacing);
            lines[i].draw(painter, line, Qt::AlignLeft | Qt::AlignVCenter);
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
    [[nodiscard]] double nameWidth() const { return std::max(0.0, this->width() - 16.0 - 10.0); }

    BandDetail* m_detail;
};

// A picture of the closed editor, fading out where the editor was; clicks pass through.
class FadingEditor : public QWidget {
public:
    FadingEditor(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    [[nodiscard]] double opacity() const { return m_opacity; }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    double m_opacity = 1;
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

QLabel* valueLabel(QWidget* parent, int maxLines)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(Typeface::mono(10.5, QFont::Normal));
    label->setWordWrap(maxLines > 1);
    if (maxLines > 1) {
        label->setWordWrap(true);
        label->setMaximumHeight(int(std::ceil(QFontMetricsF(label->font()).lineSpacing() * maxLines)));
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    return label;
}

void inkLabel(QLabel* label, const Palette& p)
{
    QPalette colours = label->palette();
    if (colours.color(QPalette::WindowText) != p.ink) {
        colours.setColor(QPalette::WindowText, p.ink);
        label->setPalette(colours);
    }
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
        return new BandDetail(state, color, name, index, parent);
    };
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
    m_renameField = new QLineEdit(m_column);
    m_renameField->setFrame(false);
    m_renameField->setFont(Typeface::mincho(12, QFont::Normal));
    m_renameField->setAttribute(Qt::WA_MacShowFocusRect, false);
    ViewEnvironment::labelled(m_renameField, tr("The swatch\u2019s name. Empty, the nearest name from the list stands in"));
    {
        QPalette colours = m_renameField->palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        m_renameField->setPalette(colours);
    }
    m_renameField->hide();
    m_renameField->installEventFilter(this);
    SelectAllField::install(m_renameField);
    connect(m_renameField, &QLineEdit::returnPressed, this, &BandDetail::commitName);
    texts->addWidget(m_renameField);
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
    connect(&s, &AppState::isCollapsedChanged, this, [this] {
        if (m_state && m_state->isCollapsed())
            commitName();
    });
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
    for (auto signal : {&Preferences::formatChanged, &Preferences::formatOptionsChanged})
        connect(&preferences, signal, this, &BandDetail::refreshValues);
    // A new profile or white point makes the remembered readings stale.
    for (auto signal :
         {&Preferences::rgbProfileChanged, &Preferences::cmykProfileChanged, &Preferences::labIlluminantChanged})
        connect(&preferences, signal, this, &BandDetail::refresh);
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
    refresh();
}

// --- Derived values ---------------------------------------------------------------------

bool BandDetail::isEditorOpen() const
{
    return m_state && m_index && m_state->editingBands().count(*m_index) && m_state->editTarget(*m_index);
}

bool BandDetail::isBenched() const
{
    if (!m_state || !m_index)
        return false;
    return m_state->mode() == HarmonyMode::paletteBuilder ? m_state->isPaletteSwatchBenched(*m_index)
                                                          : m_state->isBandBenched(*m_index);
}

bool BandDetail::isHeldInContrast() const
{
    return ContrastBoard::shared().heldHexes().contains(m_color.hexWithAlpha().toLower());
}

QString BandDetail::hexText() const
{
    return m_color.a >= opaqueAlpha ? m_color.hex() : QLatin1Char('#') + m_color.hexWithAlpha();
}

QList<std::pair<QString, QString>> BandDetail::formattedRows()
{
    const quint64 generation = ColorProfiles::shared().generation();
    const LabIlluminant illuminant = ColorProfiles::shared().labIlluminant();
    if (m_memo && m_memo->color == m_color && m_memo->generation == generation && m_memo->illuminant == illuminant)
        return m_memo->rows;
    Memo memo;
    memo.color = m_color;
    memo.generation = generation;
    memo.illuminant = illuminant;
    if (const auto cmyk = ColorProfiles::shared().cmykSpace().cmykFromSRGB(m_color.r, m_color.g, m_color.b))
        memo.cmyk = *cmyk;
    for (const auto& row : ValuesTable::rows(m_color, true))
        memo.rows.append({row.label, row.value});
    m_memo = memo;
    return m_memo->rows;
}

std::optional<std::array<double, 4>> BandDetail::cachedCMYKReading()
{
    (void)formattedRows(); // refreshes the memo when it is stale
    return m_memo->cmyk;
}

std::array<double, 4> BandDetail::cachedCMYK()
{
    return cachedCMYKReading().value_or(std::array<double, 4>{0, 0, 0, 0});
}

QString BandDetail::copiesAsCode() const
{
    const auto& preferences = Preferences::shared();
    const QString name = m_state ? m_state->exportName(m_color) : m_name;
    return ColorFormats::string(preferences.format(), m_color, name, preferences.formatOptions());
}

bool BandDetail::copiesAsShort() const
{
    return copiesAsCode().size() < shortCode;
}

QLabel* BandDetail::copiesAsValue() const
{
    return m_codeBelow->isHidden() ? m_codeBeside : m_codeBelow;
}

bool BandDetail::copiesAsBeside() const
{
    return !m_codeBeside->isHidden();
}

bool BandDetail::cmykWouldClamp()
{
    if (Preferences::shared().editorSpace() != EditorSpace::cmyk)
        return false;
    // No reading in the profile: no warning (four zeros would be white's).
    const auto cmyk = cachedCMYKReading();
    if (!cmyk)
        return false;
    const ColorSpace& space = ColorProfiles::shared().cmykSpace();
    if (space.model() != ColorSpace::Model::cmyk)
        return false;
    auto unit = [](double v) { return v >= 0 ? (v > 1 ? 1.0 : v) : 0.0; };
    const auto back = space.sRGBFromCMYK(unit((*cmyk)[0]), unit((*cmyk)[1]), unit((*cmyk)[2]), unit((*cmyk)[3]));
    if (!back)
        return false;
    const double diff = std::max({std::abs((*back)[0] - m_color.r), std::abs((*back)[1] - m_color.g),
                                  std::abs((*back)[2] - m_color.b)});
    return diff > 0.02;
}

QStringList BandDetail::shownValues() const
{
    QStringList list;
    for (const QLabel* value : m_rowValues)
        list.append(value->text());
    return list;
}

// --- Copying and renaming ---------------------------------------------------------------

void BandDetail::clickBlock()
{
    if (m_state)
        m_state->copy(m_color);
}

void BandDetail::clickName()
{
    if (m_pendingCopy)
        *m_pendingCopy = false;
    // Copies after the double-click interval unless a second click comes first.
    auto pending = std::make_shared<bool>(true);
    m_pendingCopy = pending;
    const TvColor colour = m_color;
    const double seconds = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    Scheduler::shared().after(seconds, m_state.data(), [state = m_state, pending, colour] {
        if (*pending && state)
            state->copy(colour);
    });
}

void BandDetail::doubleClickName()
{
    if (m_pendingCopy)
        *m_pendingCopy = false;
    beginRename();
}

void BandDetail::beginRename()
{
    if (!m_state || !m_index || m_state->mode() != HarmonyMode::paletteBuilder)
        return;
    const auto own = m_state->ownName(*m_index);
    m_renameField->setText(own.value_or(QString()));
    m_renameField->setPlaceholderText(own ? QString() : m_name);
    m_editingName = true;
    m_nameLine->hide();
    m_renameField->show();
    m_renameField->setFocus(Qt::OtherFocusReason);
}

void BandDetail::commitName()
{
    if (!m_editingName)
        return;
    m_editingName = false;
    const QString draft = m_renameField->text();
    closeRenameField();
    if (m_state && m_index)
        m_state->renameSwatch(*m_index, draft);
}

// A hidden focused field hands the keyboard to the next control (Copy As):
// it goes back to the window instead, where the swatch keys work.
void BandDetail::closeRenameField()
{
    if (m_renameField->hasFocus())
        window()->setFocus(Qt::OtherFocusReason);
    m_renameField->hide();
    m_nameLine->show();
}

void BandDetail::cancelRename()
{
    if (!m_editingName)
        return;
    m_editingName = false;
    closeRenameField();
}

void BandDetail::takeRenameRequest(std::optional<qint64> request)
{
    if (!m_state || !request || !m_index || *request != *m_index)
        return;
    m_state->setRenamingSwatch(std::nullopt);
    beginRename();
}

void BandDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_state)
        takeRenameRequest(m_state->renamingSwatch());
}

void BandDetail::measureEditor()
{
    if (!m_editor || !m_editorFrame)
        return;
    const int w = m_editorFrame->width() > 0 ? m_editorFrame->width() : width();
    const int h = m_editor->hasHeightForWidth() ? m_editor->heightForWidth(w) : m_editor->sizeHint().height();
    m_editor->setGeometry(0, 0, w, h);
    // One height for every band's editor; the frame follows it.
    if (h > 1 && m_state)
        m_state->setMeasuredEditorHeight(h);
}

bool BandDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editor && (watched == m_editor || watched == m_editorFrame)) {
        const bool relayout = (watched == m_editor && event->type() == QEvent::LayoutRequest) ||
                              (watched == m_editorFrame && event->type() == QEvent::Resize);
        if (relayout)
            measureEditor();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_nameLine) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            beginRename();
            return true;
        // The line takes its single clicks: they do nothing, and close nothing.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    if (watched == m_renameField) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelRename();
            return true;
        }
        // Return ends the naming here: a line edit passes it on, and the
        // window's swatch keys would take it as a new rename.
        if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
            commitName();
            return true;
        }
        // A field that goes from sight (its detail closed, the window folded
        // or closed) ends the naming as a loss of the keyboard does.
        if ((event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && !event->spontaneous())) &&
            m_editingName)
            commitName();
    }
    return QWidget::eventFilter(watched, event);
}

// --- Actions ----------------------------------------------------------------------------

DetailStop* BandDetail::stop(EditorStop which) const
{
    for (const auto& [kind, stop] : m_stops)
        if (kind == which)
            return stop;
    return nullptr;
}

DetailStop* BandDetail::actionStop(EditorStop which, const QString& symbol, const std::function<void()>& action)
{
    auto* stop = new DetailStop(QSizeF(27, 27), 10, m_actions);
    stop->setAction(action);
    stop->setProperty("symbol", symbol);
    m_stops.append({which, stop});
    return stop;
}

QWidget* BandDetail::makeActions()
{
    m_actions = new QWidget(this);
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(16, 14, 14, 16);
    row->setSpacing(7);
    row->addStretch(1);

    // Copy As: a pull-down of the copy formats; the keyboard opens it 2 pt below.
    auto* copy = actionStop(EditorStop::copy, QStringLiteral("doc.on.doc"), [this] { openCopyMenu(true); });
    disconnect(copy, &QAbstractButton::clicked, copy, &DetailStop::run);
    connect(copy, &QAbstractButton::clicked, this, [this] { openCopyMenu(false); });
    copy->setFace([](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        paintPlate(painter, face, plateColour(p, false));
        paintSymbol(painter, QStringLiteral("doc.on.doc"), face, glyphColour(p, false), 11, true);
    });
    ViewEnvironment::labelled(copy, tr("Copy this colour as\u2026"));
    row->addWidget(copy);

    if (m_state && BandDetailSeams::shared().addToPaletteIcon)
        m_addToPalette = BandDetailSeams::shared().addToPaletteIcon(m_color, *m_state, m_actions);
    if (m_addToPalette)
        row->addWidget(m_addToPalette);

    auto* tear = actionStop(EditorStop::tearOff, QStringLiteral("rectangle.on.rectangle"), [this] {
        const auto& open = BandDetailSeams::shared().tearOff;
        if (open && m_state)
            open(m_color, m_state->id(), m_index);
    });
    tear->setFace([](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        paintPlate(painter, face, plateColour(p, false));
        if (const auto& glyph = AppGlyph::tearOut())
            glyph->paint(painter, QRectF(face.center() - QPointF(7, 7), QSizeF(14, 14)), glyphColour(p, false));
        else
            paintSymbol(painter, QStringLiteral("rectangle.on.rectangle"), face, glyphColour(p, false), 11);
    });
    ViewEnvironment::labelled(tear, tr("Tear this colour off into its own window"));
    row->addWidget(tear);

    auto* adjust = actionStop(EditorStop::adjust, QString(), [this] {
        if (m_state && m_index)
            m_state->toggleEditor(*m_index);
    });
    adjust->setFace([this](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        const bool editing = m_state && m_index && m_state->editingBands().count(*m_index);
        paintPlate(painter, face, plateColour(p, editing));
        paintSymbol(painter,
                    editing ? QStringLiteral("slider.horizontal.3") : QStringLiteral("slider.horizontal.below.rectangle"),
                    face, glyphColour(p, editing), 11);
    });
    row->addWidget(adjust);

    auto* bench = actionStop(EditorStop::bench, QString(), [this] {
        if (!m_state || !m_index)
            return;
        if (m_state->mode() == HarmonyMode::paletteBuilder)
            m_state->toggleBenchedSwatch(*m_index);
        else
            m_state->toggleBenchedBand(*m_index);
        refreshActions();
    });
    bench->setFace([this](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        const bool active = isBenched();
        paintPlate(painter, face, plateColour(p, active));
        if (const auto& glyph = AppGlyph::load(QStringLiteral("icon-durivid"))) {
            const QSizeF natural = glyph->size().isEmpty() ? QSizeF(13, 13) : glyph->size();
            const double scale = std::min(13 / natural.width(), 13 / natural.height());
            const QSizeF size = natural * scale;
            glyph->asTemplate().paint(painter, QRectF(face.center() - QPointF(size.width() / 2, size.height() / 2), size),
                                      glyphColour(p, active));
        }
    });
    row->addWidget(bench);

    auto* contrast = actionStop(EditorStop::contrast, QStringLiteral("circle.lefthalf.filled"), [this] {
        if (m_state)
            m_state->toggleContrast(m_color, AppState::ToastPlace::own);
    });
    contrast->setFace([this](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        const bool held = isHeldInContrast();
        paintPlate(painter, face, plateColour(p, held));
        paintSymbol(painter, QStringLiteral("circle.lefthalf.filled"), face, glyphColour(p, held), 11);
    });
    row->addWidget(contrast);
    return m_actions;
}

void BandDetail::openCopyMenu(bool fromKeyboard)
{
    if (!m_state)
        return;
    DetailStop* button = stop(EditorStop::copy);
    auto* menu = new QMenu(button);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (const auto& fill = BandDetailSeams::shared().fillCopyAs)
        fill(*menu, m_color, *m_state);
    MenuAnchor anchor;
    anchor.setView(button);
    if (fromKeyboard) {
        // The face lies inside the ring's room: the menu hangs 2 pt below the face.
        menu->popup(button->mapToGlobal(QPoint(int(DetailStop::ringRoom),
                                               int(button->faceRect().bottom()) + MenuAnchor::gap)));
        return;
    }
    if (!anchor.popUp(menu))
        delete menu;
}

// --- Editor controls --------------------------------------------------------------------

DetailStop* BandDetail::editorIcon(EditorStop which, const std::function<void()>& action)
{
    auto* stop = new DetailStop(QSizeF(20, 18), 6, m_section);
    stop->setAction(action);
    m_stops.append({which, stop});
    return stop;
}

void BandDetail::stepSpace(int step)
{
    auto& preferences = Preferences::shared();
    const int i = int(preferences.editorSpace());
    const auto next = EditorSpace(((i + step) % 4 + 4) % 4);
    if (next == preferences.editorSpace())
        return;
    preferences.setEditorSpace(next);
    if (m_state)
        m_state->setEditorBuffer(std::nullopt);
}

void BandDetail::presentColourPanel()
{
    if (!m_state || !m_index)
        return;
    const auto target = m_state->editTarget(*m_index);
    if (!target)
        return;
    // Bound to the swatch's identity or the seed's role, never the index: a
    // reorder, removal or undo must not send the panel's colours elsewhere.
    QPointer<AppState> state = m_state;
    std::function<std::optional<qint64>()> find;
    if (target->kind == AppState::EditTarget::Kind::swatch) {
        const auto& ids = m_state->paletteSwatchIDs();
        if (*m_index < 0 || *m_index >= qint64(ids.size()))
            return;
        const QUuid id = ids[size_t(*m_index)];
        find = [state, id]() -> std::optional<qint64> {
            if (!state || state->mode() != HarmonyMode::paletteBuilder)
                return std::nullopt;
            const auto& now = state->paletteSwatchIDs();
            const auto at = std::find(now.begin(), now.end(), id);
            if (at == now.end())
                return std::nullopt;
            return qint64(at - now.begin());
        };
    } else {
        const AppState::SeedRole role = target->role;
        find = [state, role]() -> std::optional<qint64> {
            if (!state)
                return std::nullopt;
            for (const qint64 i : state->seedIndices())
                if (const auto target = state->editTarget(i);
                    target && target->kind == AppState::EditTarget::Kind::seed && target->role == role)
                    return i;
            return std::nullopt;
        };
    }
    SystemColorPanel::shared().present(m_color, [state, find](const TvColor& colour) {
        if (!state)
            return;
        if (const auto index = find())
            state->applyEdit(colour, *index);
    });
}

QWidget* BandDetail::makeControls()
{
    auto* controls = new QWidget(m_section);
    m_controlsRow = new QHBoxLayout(controls);
    // The space menu's title keeps a little air between it and its ring; the
    // row starts that much earlier so that the title stands where it did.
    constexpr int titleAir = 2;
    m_controlsRow->setContentsMargins(16 - int(DetailStop::ringRoom) - titleAir, 14 - int(DetailStop::ringRoom),
                                      14, 12 - int(DetailStop::ringRoom));
    m_controlsRow->setSpacing(9);

    // Space menu: the title and a chevron, a pull-down of the four spaces.
    const QFont titleFont = Typeface::sans(10.5, QFont::Normal);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(QStringLiteral("CMYK"));
    auto* space = new DetailStop(QSizeF(titleAir + titleWidth + 6 + 8, 16), 5, m_section);
    m_stops.append({EditorStop::space, space});
    space->setAction([this] { stepSpace(1); });
    space->setKeyAction(Qt::Key_Down, [this] { stepSpace(1); });
    space->setKeyAction(Qt::Key_Up, [this] { stepSpace(-1); });
    disconnect(space, &QAbstractButton::clicked, space, &DetailStop::run);
    connect(space, &QAbstractButton::clicked, this, [this, space] {
        QMenu menu(space);
        for (EditorSpace s : {EditorSpace::rgb, EditorSpace::hsb, EditorSpace::hsl, EditorSpace::cmyk}) {
            QAction* item = menu.addAction(title(s));
            item->setCheckable(true);
            item->setChecked(s == Preferences::shared().editorSpace());
            connect(item, &QAction::triggered, this, [this, s] {
                if (s == Preferences::shared().editorSpace())
                    return;
                Preferences::shared().setEditorSpace(s);
                if (m_state)
                    m_state->setEditorBuffer(std::nullopt);
            });
        }
        menu.exec(MenuAnchor::below(space));
    });
    space->setFace([titleFont](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const QColor ink = ViewEnvironment::faded(ViewEnvironment::palette(&stop).ink, 0.7);
        painter.setFont(titleFont);
        painter.setPen(ink);
        const QString text = title(Preferences::shared().editorSpace());
        const double w = QFontMetricsF(titleFont).horizontalAdvance(text);
        const double left = face.left() + titleAir;
        painter.drawText(QRectF(left, face.top(), w, face.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                           GlyphButton::symbolBox(QPointF(left + w + 6 + 3.25, face.center().y()), 6.5), ink);
    });
    ViewEnvironment::labelled(space, tr("Colour space"));
    m_controlsRow->addWidget(space);

    // The CMYK gamut warning keeps its 11-pt place while CMYK is chosen.
    class Warning : public QWidget {
    public:
        Warning(BandDetail* detail, QWidget* parent) : QWidget(parent), m_detail(detail) { setFixedSize(11, 16); }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            if (!m_detail->cmykWouldClamp())
                return;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor orange(255, 149, 0);
            orange.setAlphaF(0.85f);
            SymbolCache::paint(painter, QStringLiteral("exclamationmark.triangle.fill"),
                               GlyphButton::symbolBox(QRectF(rect()).center(), 9), orange);
        }

    private:
        BandDetail* m_detail;
    };
    m_warning = new Warning(this, m_section);
    ViewEnvironment::labelled(m_warning,
                              tr("Outside the CMYK gamut. Editing here moves the colour to the nearest printable one."));
    m_controlsRow->addWidget(m_warning);

    auto iconFace = [](std::function<QString()> symbol, bool useTriangle) {
        return [symbol, useTriangle](QPainter& painter, const QRectF& face, const DetailStop& stop) {
            const QColor ink = ViewEnvironment::faded(ViewEnvironment::palette(&stop).ink, 0.55);
            if (useTriangle && Preferences::shared().editorPicker() == EditorPicker::plane) {
                if (const auto& glyph = AppGlyph::colourTriangle()) {
                    glyph->paint(painter, QRectF(face.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), ink);
                    return;
                }
            }
            SymbolCache::paint(painter, symbol(), GlyphButton::symbolBox(face.center(), 11), ink);
        };
    };
    auto* picker = editorIcon(EditorStop::picker, [] {
        auto& preferences = Preferences::shared();
        preferences.setEditorPicker(preferences.editorPicker() == EditorPicker::plane ? EditorPicker::wheel
                                                                                       : EditorPicker::plane);
    });
    picker->setFace(iconFace(
        [] {
            return Preferences::shared().editorPicker() == EditorPicker::plane
                       ? QStringLiteral("circle.hexagongrid.fill")
                       : QStringLiteral("square.grid.3x3.fill");
        },
        true));
    m_controlsRow->addWidget(picker);

    auto* panel = editorIcon(EditorStop::panel, [this] { presentColourPanel(); });
    panel->setFace(iconFace([] { return QStringLiteral("paintpalette"); }, false));
    ViewEnvironment::labelled(panel, tr("Open the system colour wheel"));
    m_controlsRow->addWidget(panel);

    auto* remove = editorIcon(EditorStop::remove, [this] {
        if (!m_state || !m_index)
            return;
        m_state->setSelectedSwatch(*m_index);
        m_state->removeSelectedSwatch();
    });
    remove->setRepeats(false);
    remove->setFace(iconFace([] { return QStringLiteral("trash"); }, false));
    ViewEnvironment::labelled(remove, QStringLiteral("Remove this swatch"));
    m_controlsRow->addWidget(remove);
    m_controlsRow->addStretch(1);
    return controls;
}

// --- Refreshing -------------------------------------------------------------------------

void BandDetail::refresh()
{
    refreshHeader();
    refreshValues();
    refreshActions();
    refreshSections();
    m_block->update();
}

void BandDetail::refreshHeader()
{
    m_hex->setText(hexText());
    m_nameLine->setText(m_name);
    const bool renames = m_state && m_index && m_state->mode() == HarmonyMode::paletteBuilder;
    m_nameLine->setToolTip(renames ? tr("Double-click to name this swatch") : QString());
    auto& seams = BandDetailSeams::shared();
    const bool benched = isBenched();
    if (benched != bool(m_benchPeg)) {
        delete m_benchPeg;
        m_benchPeg = benched && seams.benchPeg ? seams.benchPeg(10, m_column) : nullptr;
        if (m_benchPeg)
            m_marks->insertWidget(0, m_benchPeg, 0, Qt::AlignTop);
    }
    const bool held = isHeldInContrast();
    if (held != bool(m_contrastPeg)) {
        delete m_contrastPeg;
        m_contrastPeg = held && seams.contrastPeg ? seams.contrastPeg(10, m_column) : nullptr;
        if (m_contrastPeg)
            m_marks->addWidget(m_contrastPeg, 0, Qt::AlignTop);
    }
}

void BandDetail::refreshValues()
{
    const auto rows = formattedRows();
    const Palette& p = ViewEnvironment::palette(this);
    for (int i = 0; i < rows.size() && i < m_rowLabels.size(); ++i) {
        m_rowLabels[i]->setText(rows[i].first);
        m_rowValues[i]->setText(rows[i].second);
        inkLabel(m_rowValues[i], p);
    }
    const QString code = copiesAsCode();
    const bool beside = code.size() < shortCode;
    m_codeBeside->setText(beside ? code : QString());
    m_codeBelow->setText(beside ? QString() : code);
    m_codeBeside->setVisible(beside);
    m_codeBelow->setVisible(!beside);
    inkLabel(m_codeBeside, p);
    inkLabel(m_codeBelow, p);
}

void BandDetail::refreshActions()
{
    if (!m_state)
        return;
    const bool builder = m_state->mode() == HarmonyMode::paletteBuilder;
    if (m_addToPalette)
        m_addToPalette->setVisible(!builder);
    const bool editing = m_index && m_state->editingBands().count(*m_index);
    DetailStop* adjust = stop(EditorStop::adjust);
    adjust->setVisible(m_index && m_state->editTarget(*m_index));
    ViewEnvironment::labelled(adjust, editing ? tr("Hide the controls") : tr("Adjust this colour"));
    DetailStop* bench = stop(EditorStop::bench);
    bench->setVisible(m_index.has_value());
    ViewEnvironment::labelled(bench, isBenched()  ? tr("Remove from the Bench")
                                     : builder    ? tr("Add to the Bench")
                                                  : tr("Stage a Copy on the Bench"));
    ViewEnvironment::labelled(stop(EditorStop::contrast),
                              isHeldInContrast() ? tr("Remove from Contrast") : tr("Send to Contrast"));
    for (const auto& [kind, s] : m_stops)
        s->update();
}

void BandDetail::orderTabs()
{
    if (!m_editor)
        return;
    // The controls row reads first on the screen, its actions last in it,
    // and the editor under them: Tab goes the same way.
    QList<QWidget*> stops;
    for (const EditorStop s : {EditorStop::space, EditorStop::picker, EditorStop::panel, EditorStop::remove})
        if (DetailStop* control = stop(s))
            stops << control;
    for (int i = 0; i < m_actions->layout()->count(); ++i)
        if (QWidget* w = m_actions->layout()->itemAt(i)->widget(); w && (w->focusPolicy() & Qt::TabFocus))
            stops << w;
    stops << m_editor->tabStops();
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void BandDetail::refreshControls()
{
    if (!m_section)
        return;
    m_warning->setVisible(Preferences::shared().editorSpace() == EditorSpace::cmyk);
    m_warning->update();
    const bool plane = Preferences::shared().editorPicker() == EditorPicker::plane;
    ViewEnvironment::labelled(stop(EditorStop::picker), plane ? tr("Show the colour wheel") : tr("Show the spectrum"));
    const auto target = m_state && m_index ? m_state->editTarget(*m_index) : std::nullopt;
    stop(EditorStop::remove)->setVisible(target && target->kind == AppState::EditTarget::Kind::swatch);
    for (const auto& [kind, s] : m_stops)
        s->update();
}

void BandDetail::refreshSections()
{
    const bool open = isEditorOpen();
    // Moving the actions relays the whole detail out: only when the editor opens or closes.
    if (m_sectionsOpen == open) {
        m_column->setFixedWidth(m_state ? int(m_state->valuesAreaWidth()) : 220);
        refreshActions();
        refreshControls();
        return;
    }
    m_sectionsOpen = open;
    endClosing();
    endOpening();
    // The section fades in while the editor grows, unless the desktop asks for less motion.
    const bool fadesIn = open && isVisible() && !ViewEnvironment::reduceMotion();
    // The layout eases to the closed editor unless the desktop asks for less motion.
    const bool fades = !open && m_editorFrame && m_editorFrame->height() > 0 && isVisible() &&
                       !ViewEnvironment::reduceMotion();
    const int before = fades ? naturalHeight() : 0;
    QPixmap picture;
    QRect where;
    if (fades) {
        picture = m_editorFrame->grab();
        where = QRect(m_editorFrame->mapTo(this, QPoint()), m_editorFrame->size());
    }
    // The actions sit under the values while closed, at the end of the controls row while open.
    if (open) {
        m_closedActions->hide();
        m_controlsRow->addWidget(m_actions);
        m_actions->layout()->setContentsMargins(0, 0, 0, 0);
        if (!m_editor && m_state && m_index) {
            // The editor keeps its natural height in a frame that grows from nothing to it.
            m_editorFrame = new QWidget(m_section);
            m_editor = new BandEditor(*m_state, *m_index, m_color, m_editorFrame);
            m_editor->installEventFilter(this);
            m_editorFrame->installEventFilter(this);
            m_sectionLayout->addWidget(m_editorFrame);
            m_grow = new GrowsInFromNothing(m_editorFrame, m_state->measuredEditorHeight(), growSeconds);
            measureEditor();
            m_grow->appear();
        }
        m_section->show();
    } else {
        m_closedActionsLayout->addWidget(m_actions);
        m_actions->layout()->setContentsMargins(16 - int(DetailStop::ringRoom), 14 - int(DetailStop::ringRoom),
                                                14 - int(DetailStop::ringRoom), 16 - int(DetailStop::ringRoom));
        m_closedActions->show();
        m_section->hide();
        delete m_editorFrame;
        m_editorFrame = nullptr;
        m_editor = nullptr;
        m_grow = nullptr;
    }
    m_actions->show();
    m_column->setFixedWidth(m_state ? int(m_state->valuesAreaWidth()) : 220);
    refreshActions();
    refreshControls();
    orderTabs();
    if (fades)
        beginClosing(before, picture, where);
    if (fadesIn) {
        auto* opacity = new QGraphicsOpacityEffect(m_section);
        opacity->setOpacity(0);
        m_section->setGraphicsEffect(opacity);
        m_opening->jump(0);
        m_opening->easeTo(1, growSeconds);
    }
}

void BandDetail::openingStep()
{
    auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(m_section->graphicsEffect());
    if (!opacity)
        return;
    const double shown = m_opening->shown();
    // Settled: the effect goes, so the section draws directly again.
    if (shown >= 1 && !m_opening->isEasing())
        m_section->setGraphicsEffect(nullptr);
    else
        opacity->setOpacity(std::clamp(shown, 0.0, 1.0));
}

void BandDetail::endOpening()
{
    m_opening->jump(1);
    m_section->setGraphicsEffect(nullptr);
}

std::optional<double> BandDetail::sectionFade() const
{
    const auto* opacity = qobject_cast<const QGraphicsOpacityEffect*>(m_section->graphicsEffect());
    if (!opacity)
        return std::nullopt;
    return opacity->opacity();
}

void BandDetail::beginClosing(int before, const QPixmap& picture, const QRect& where)
{
    const int room = before - naturalHeight();
    if (room <= 0)
        return;
    // The picture sits in the room the detail gives back, which shrinks from below.
    auto* ghost = new FadingEditor(picture, this);
    ghost->setGeometry(where.x(), before - room, where.width(), where.height());
    ghost->show();
    ghost->raise();
    m_fading = ghost;
    m_closingFrom = room;
    m_closing->jump(room);
    m_closing->easeTo(0, growSeconds);
}

int BandDetail::naturalHeight()
{
    layout()->invalidate();
    return hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
}

void BandDetail::closingStep()
{
    const double shown = m_closing->shown();
    m_closingRoom->setFixedHeight(int(std::lround(shown)));
    if (auto* ghost = static_cast<FadingEditor*>(m_fading.data()))
        ghost->setOpacity(m_closingFrom > 0 ? std::clamp(shown / m_closingFrom, 0.0, 1.0) : 0);
    if (shown <= 0)
        delete m_fading.data();
}

void BandDetail::endClosing()
{
    m_closing->jump(0);
    delete m_fading.data();
}

std::optional<double> BandDetail::editorFade() const
{
    if (!m_fading)
        return std::nullopt;
    return static_cast<const FadingEditor*>(m_fading.data())->opacity();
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
    for (QLabel* label : m_rowValues)
        inkLabel(label, p);
    inkLabel(m_codeBeside, p);
    inkLabel(m_codeBelow, p);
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
