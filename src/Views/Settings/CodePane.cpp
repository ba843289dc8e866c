/*
 * Builds the settings pane for how colours are written as code and keeps it in step with the
 * preferences. The constructor makes the controls once. The option controls write through
 * AppState, while the favourites and Reset write straight to Preferences; the change signals of
 * Preferences and the state's firstChanged then lead to refresh(), which rewrites the previews,
 * the favourites count and the enabled states. PreviewCode keeps the whole code and shows as much
 * of it as two lines hold.
 */
#include "Views/Settings/SettingsPanes.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

// The code of one preview row: at most two lines, shortened in the middle, selectable.
class PreviewCode : public QLabel {
public:
    explicit PreviewCode(QWidget* parent) : QLabel(parent)
    {
        // Plain text keeps characters such as < and & in a code from being read as markup.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignRight | Qt::AlignTop);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void setCode(const QString& code)
    {
        // The whole code is kept apart from the label's text, which fit() may shorten; code() and
        // every new cut start from this copy.
        m_code = code;
        // The font has to be set before fit(), which measures with it.
        setFont(Typeface::mono(10.5, QFont::Normal));
        QPalette colours = palette();
        // The ink is looked up at each call, so the label takes on a changed palette with the next
        // setCode().
        colours.setColor(QPalette::WindowText, ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.85));
        setPalette(colours);
        fit();
    }
    [[nodiscard]] const QString& code() const { return m_code; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Another width changes what two lines hold, so the cut is made again from the whole code;
        // a wider label gets back text that a narrow one had lost.
        fit();
    }

private:
    // The lines `text` takes in `width`, wrapped as the label wraps it: at
    // word ends, and anywhere in a word longer than a line.
    [[nodiscard]] int lines(const QString& text, double width) const
    {
        QTextLayout layout(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        int count = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides where this line ends, and with it where the next createLine()
            // begins, so it has to be set inside the loop.
            line.setLineWidth(width);
            ++count;
        }
        layout.endLayout();
        return count;
    }

    // The whole code when it wraps to two lines at most; else the most of it
    // that does, shortened in the middle. Words wrap whole, so two lines can
    // hold less than twice the width: the cut is measured, not estimated.
    void fit()
    {
        // The floor of 40 keeps the measuring meaningful while the label has no real width yet,
        // such as before its first layout.
        const double width = std::max(40, contentsRect().width());
        QString shown = m_code;
        if (lines(m_code, width) > 2) {
            const QFontMetricsF metrics(font());
            // The ellipsis alone is what remains if no width tried below gives two lines.
            shown = QString(QChar(0x2026));
            // Halves the range between a width that fits and one that does not until they are at
            // most 1 apart. For a code 640 wide the first try is 320: if that takes two lines the
            // next is 480, if it takes three the next is 160, and ten rounds are enough. The upper
            // bound starts at the full width, where nothing would be cut and the code is already
            // known to need more than two lines.
            double fits = 0;
            double fails = metrics.horizontalAdvance(m_code);
            while (fails - fits > 1) {
                const double room = (fits + fails) / 2;
                const QString candidate = metrics.elidedText(m_code, Qt::ElideMiddle, room);
                if (lines(candidate, width) <= 2) {
                    fits = room;
                    shown = candidate;
                } else {
                    fails = room;
                }
            }
        }
        // New text makes the layout measure the label again, which can resize it and lead back
        // here; stopping when the text is unchanged ends that round.
        if (shown != text())
            setText(shown);
    }

    QString m_code;
};

namespace {

// The favourites box's ground: ink at 3 % in a rounded rectangle.
class FavouritesGround : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A scroll area's paintEvent() is called for its viewport, so the painter has to open on
        // the viewport and not on the scroll area itself.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(viewport()->rect()), 10, 10);
        painter.fillPath(path, ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.03));
    }
};

QString platformWord(ColorFormats::Platform platform)
{
    switch (platform) {
    case ColorFormats::Platform::web: return QStringLiteral("WEB");
    case ColorFormats::Platform::apple: return QStringLiteral("APPLE");
    case ColorFormats::Platform::other: return QStringLiteral("OTHER");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a platform is added and has no word here.
    return {};
}

const ColorFormat previewFormats[] = {ColorFormat::cssRGBA, ColorFormat::cssHex, ColorFormat::cssVariable,
                                      ColorFormat::nsRGB};

} // namespace

TvColor CodePane::previewColour(const AppState& state)
{
    // The previews use the state's first colour when it has one, so they change with firstChanged.
    if (const auto& first = state.first())
        return *first;
    // The result is dereferenced at once, so a replacement for this literal has to be one that
    // fromHex() can read.
    return *TvColor::fromHex(u"#585CD1");
}

QString CodePane::previewCode(ColorFormat format, const AppState& state)
{
    const TvColor colour = previewColour(state);
    // The formatter gets the stored options and the colour's export name, so a preview follows the
    // switches above it as soon as refresh() runs.
    return ColorFormats::string(format, colour, state.exportName(colour), Preferences::shared().formatOptions());
}

QString CodePane::favouriteLabel(ColorFormat format)
{
    // These two get fixed short labels. The others use their title without the language: "X
    // (Swift)" and "X (Obj-C)" would both come out as "X".
    if (format == ColorFormat::swiftUIColor)
        return QStringLiteral("Color");
    if (format == ColorFormat::swiftUIColorHSB)
        return QStringLiteral("Color HSB");
    QString label = ColorFormats::title(format);
    label.remove(QStringLiteral(" (Swift)"));
    label.remove(QStringLiteral(" (Obj-C)"));
    return label;
}

CodePane::CodePane(SettingsPanes::StateSource state, QWidget* parent) : QWidget(parent), m_state(std::move(state))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Each switch writes the whole options with one field changed.
    const auto option = [this](bool FormatOptions::*field) {
        // The pointer to member picks the switch's field, so one lambda serves each of the
        // yes-or-no options. It is captured by value because the toggle calls these functions long
        // after this one has returned.
        return new PrefToggle([field] { return Preferences::shared().formatOptions().*field; },
                              [this, field](bool v) {
                                  // The options are read afresh at each change; a copy kept from
                                  // construction would undo what the other controls have written
                                  // since.
                                  FormatOptions options = Preferences::shared().formatOptions();
                                  options.*field = v;
                                  m_state().setFormatOptions(options);
                              },
                              true);
    };
    column->addWidget(new PrefSection(tr("VALUES"), std::nullopt, false, this));
    column->addWidget(new PrefRow(tr("Remove white space"), option(&FormatOptions::removeWhitespace), QString(), this));
    column->addWidget(new PrefRule(this));
    column->addWidget(new PrefRow(tr("Use fraction numbers"), option(&FormatOptions::useFractions), QString(), this));
    column->addWidget(new PrefRule(this));
    std::vector<std::pair<std::int64_t, QString>> places;
    for (std::int64_t n = 1; n <= 5; ++n)
        places.emplace_back(n, QString::number(n));
    m_decimals = PrefSegmented::make<std::int64_t>(
        places, [] { return Preferences::shared().formatOptions().decimals; },
        [this](std::int64_t v) {
            FormatOptions options = Preferences::shared().formatOptions();
            options.decimals = v;
            m_state().setFormatOptions(options);
        });
    column->addWidget(new PrefRow(tr("Decimal places"), m_decimals, QString(), this));

    column->addSpacing(22);
    column->addWidget(new PrefSection(tr("CSS"), std::nullopt, false, this));
    column->addWidget(new PrefRow(tr("ALL CAPS"), option(&FormatOptions::cssUppercase), QString(), this));
    column->addWidget(new PrefRule(this));
    column->addWidget(new PrefRow(tr("Prefix #"), option(&FormatOptions::cssPrefixHash), QString(), this));

    column->addSpacing(22);
    column->addWidget(new PrefSection(tr("PREVIEW"), std::nullopt, false, this));
    for (ColorFormat format : previewFormats) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 5, 0, 5);
        line->setSpacing(12);
        auto* title = new TextLine(ColorFormats::title(format), Typeface::sans(11.5, QFont::Normal),
                                   [](const Palette& p) { return p.inkSecondary; }, row);
        line->addWidget(title, 0, Qt::AlignTop);
        auto* code = new PreviewCode(row);
        line->addWidget(code, 1, Qt::AlignTop);
        // The pairs keep the order of previewFormats, which is also the order of previewTexts()
        // and previewLabels().
        m_previews.append({format, code});
        column->addWidget(row);
    }

    column->addSpacing(24);
    // The trailing text starts empty; refresh() puts the count there.
    m_favouritesSection = new PrefSection(tr("FAVOURITE FORMATS"), QString(), true, this);
    column->addWidget(m_favouritesSection);

    auto* box = new FavouritesGround(this);
    box->setFixedHeight(210);
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Made without a parent, since setWidget() below hands it to the scroll area.
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    // One inset for headers and rows alike, clear of the ground's rounded corners.
    rows->setContentsMargins(12, 0, 10, 0);
    rows->setSpacing(0);
    QFont headerFont = Typeface::mono(9, QFont::Normal);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    for (const auto& family : ColorFormats::families()) {
        rows->addSpacing(12);
        rows->addWidget(new TextLine(platformWord(family.platform) + QStringLiteral("  ·  ") + family.title, headerFont,
                                     [](const Palette& p) { return p.inkTertiary; }, list));
        rows->addSpacing(6);
        for (ColorFormat format : family.formats) {
            auto* row = new QWidget(list);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 3, 0, 3);
            line->setSpacing(10);
            line->addWidget(new TextLine(favouriteLabel(format), Typeface::sans(11.5, QFont::Normal),
                                         [](const Palette& p) { return ViewEnvironment::faded(p.ink, 0.85); }, row),
                            0, Qt::AlignVCenter);
            line->addStretch(1);
            auto* toggle = new PrefToggle(
                [format] { return Preferences::shared().formatFavourites().contains(format); },
                [format](bool on) {
                    // The current set is copied, changed by this one format and written back
                    // whole, so the other favourites stay. Inserting a format already there or
                    // removing an absent one leaves the set as it was.
                    QSet<ColorFormat> favourites = Preferences::shared().formatFavourites();
                    if (on)
                        favourites.insert(format);
                    else
                        favourites.remove(format);
                    Preferences::shared().setFormatFavourites(favourites);
                },
                true, row);
            // The visible label is a separate widget, so the toggle needs the same words as its
            // own name for screen readers.
            toggle->setAccessibleName(favouriteLabel(format));
            line->addWidget(toggle, 0, Qt::AlignVCenter);
            m_favourites.append({format, toggle});
            rows->addWidget(row);
        }
    }
    rows->addSpacing(12);
    box->setWidget(list);
    // setWidget() turns background filling on for its widget, so it has to be turned off again
    // after that call; otherwise the list would cover the rounded ground painted on the viewport.
    list->setAutoFillBackground(false);
    box->viewport()->setAutoFillBackground(false);
    box->setVerticalScrollBar(new ThinScrollBar(box));
    column->addWidget(box);

    column->addSpacing(14);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addWidget(new PrefNote(tr("Favourites appear directly in the format menu; everything else stays one "
                                      "level down under “Show all”."),
                                   this),
                      1);
    footer->addSpacing(12);
    m_reset = new PrefButton(tr("Reset"), this);
    // Only the preferences are written here; the count and this button's own state follow through
    // formatFavouritesChanged.
    connect(m_reset, &QAbstractButton::clicked, this,
            [] { Preferences::shared().setFormatFavourites(ColorFormats::defaultFavourites()); });
    footer->addWidget(m_reset, 0, Qt::AlignVCenter);
    column->addLayout(footer);

    auto& p = Preferences::shared();
    connect(&p, &Preferences::formatOptionsChanged, this, &CodePane::refresh);
    connect(&p, &Preferences::formatFavouritesChanged, this, &CodePane::refresh);
    connect(&m_state(), &AppState::firstChanged, this, &CodePane::refresh);
    // The signals report later changes only, so the first fill is made by hand, after the widgets
    // that refresh() uses exist.
    refresh();
}

PrefToggle* CodePane::favouriteToggle(ColorFormat format) const
{
    // Searches the toggles the constructor made, one for each format listed in a family; a format
    // in no family gives null, so a caller has to check.
    for (const auto& [f, toggle] : m_favourites)
        if (f == format)
            return toggle;
    return nullptr;
}

QStringList CodePane::previewTexts() const
{
    // These are the whole codes, even where a label shows a shortened one; the labels themselves
    // come from previewLabels().
    QStringList out;
    for (const auto& preview : m_previews)
        out << preview.second->code();
    return out;
}

QList<QLabel*> CodePane::previewLabels() const
{
    QList<QLabel*> out;
    for (const auto& preview : m_previews)
        out << preview.second;
    return out;
}

void CodePane::refresh()
{
    const auto& p = Preferences::shared();
    const bool fractions = p.formatOptions().useFractions;
    // Only the control is switched off while fractions are in use; the stored number of decimal
    // places is not touched here.
    m_decimals->setEnabled(!fractions);
    m_decimals->setOpacity(fractions ? 0.4 : 1.0);
    m_favouritesSection->setTrailing(
        tr("%1 of %2").arg(QString::number(p.formatFavourites().size()), QString::number(formatCount)));
    // Sets compare without regard to order, so choosing the default formats again by hand disables
    // Reset just as pressing it does.
    m_reset->setEnabled(p.formatFavourites() != ColorFormats::defaultFavourites());
    const AppState& state = m_state();
    // The codes are written again at every refresh, whichever signal led here, since the options,
    // the first colour and its name all go into them.
    for (const auto& [format, code] : m_previews)
        code->setCode(previewCode(format, state));
    SettingsPanes::redraw(this);
}
