/*
 * Turns a colour into six text readings and shows them as a grid of captions and selectable
 * values. ValuesTable::rows() converts and formats, with the spaces and white point taken from the
 * shared ColorProfiles; ValuesTableRows builds six label pairs once, and refresh() writes the
 * result of rows() into them by index. A new colour, a changed showsAlpha and a
 * ColourCodeFollowing notice all end in refresh(), while a type size step renews only the fonts.
 * Each value label refits its font when its text, width or type size changes.
 */
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Controls/ValuesTable.h"

#include "Model/ColorProfiles.h"
#include "Model/NumberText.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>

#include <cmath>

namespace {

// From here up a colour counts as opaque. 0.999 * 255 is 254.7, which rounds to 255, so no alpha
// dropped as opaque would have printed as less than 255.
constexpr double opaqueAlpha = 0.999;

// Replaces every hyphen, so it suits only text made of numbers and spaces, such as the LAB
// reading.
QString minusSigns(QString text)
{
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

// ".63" for "0.63" and "-.5" for "-0.5": only a zero integer part goes, so
// 10.25 stays 10.25.
QString dropLeadingZero(QString number)
{
    // The index after any sign: for "-0.5" it is 1, the rest starts with "0.", and removing one
    // character there gives "-.5". A plain "0" has no point and stays.
    const int start = number.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (number.mid(start).startsWith(QLatin1String("0.")))
        number.remove(start, 1);
    return number;
}

// NaN and the infinities become 0 before the cast, since converting a NaN to int is undefined.
// Other values are clamped first: 0.5 gives 127.5 and so 128, and 1.2 gives 255.
int alpha255(double a)
{
    const double clamped = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 0.0;
    return int(std::round(clamped * 255));
}

// Grows to fill its place and shrinks its font down to a floor before it cuts.
class ValueLabel : public QLabel {
public:
    explicit ValueLabel(QWidget* parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Ignored across: a long value must not widen the column, or the label would never be
        // narrower than its text and fit() would have nothing to do.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setCursor(Qt::IBeamCursor);
    }
    void setValue(const QString& text)
    {
        setText(text);
        fit();
    }
    // The type size changed: the full-size font, and with it the height.
    void followTypeSize()
    {
        // fit() starts again from the full-size font, and the layout must ask for the height anew
        // because fullHeight() follows that font.
        fit();
        updateGeometry();
    }

    // As tall as the full-size font, however far the text shrinks to fit: a
    // row keeps its height whatever its value and width, and tables laid side
    // by side keep their rows level.
    [[nodiscard]] QSize sizeHint() const override
    {
        return {QLabel::sizeHint().width(), fullHeight()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return {QLabel::minimumSizeHint().width(), fullHeight()};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The theme can change without a palette event (ViewEnvironment only redraws).
        const QColor ink = ViewEnvironment::palette(this).ink;
        // Set only when the ink differs, because a new palette sends a change event and asks for
        // another repaint from inside this one.
        if (palette().color(QPalette::WindowText) != ink) {
            QPalette colours = palette();
            colours.setColor(QPalette::WindowText, ink);
            setPalette(colours);
        }
        QLabel::paintEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    static QFont fullFont() { return Typeface::mono(10.5, QFont::Normal); }
    [[nodiscard]] int fullHeight() const
    {
        // Measured on the full-size font, not the one in use, so shrinking in fit() cannot change
        // the height and set off another resize.
        const QMargins m = contentsMargins();
        return QFontMetrics(fullFont()).height() + m.top() + m.bottom() + 2 * margin();
    }

    // Starts from the full-size font each time, so a label that shrank can grow back. With a full
    // size of 10.5 pt, text 100 wide in a width of 90 gets 9.45 pt; in a width of 50 the scale
    // stops at 0.8, so 8.4 pt, and the text is cut.
    void fit()
    {
        QFont font = fullFont();
        const double natural = QFontMetricsF(font).horizontalAdvance(text());
        if (natural > width() && natural > 0) {
            const double scale = std::max(ValuesTableRows::smallestScale, width() / natural);
            font.setPointSizeF(font.pointSizeF() * scale);
        }
        if (font != this->font())
            setFont(font);
    }
};

QFont labelFont()
{
    QFont font = Typeface::mono(9, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return font;
}

} // namespace

namespace ValuesTable {

// Yields six rows in a fixed order, which refresh() relies on to match them to its labels. HEX
// carries the alpha of any translucent colour, whatever showsAlpha says; the RGB row needs both.
// At alpha 0.5 without showsAlpha, HEX includes the alpha while RGB keeps three numbers.
QList<Row> rows(const TvColor& color, bool showsAlpha)
{
    const ColorProfiles& profiles = ColorProfiles::shared();
    const bool opaque = color.a >= opaqueAlpha;
    QList<Row> list;
    list.reserve(6);

    list.append({QStringLiteral("HEX"), opaque ? color.hex() : QLatin1Char('#') + color.hexWithAlpha()});

    const TvColor::RGB255 rgb = color.rgb255In(profiles.rgbSpace());
    QString rgbText = QString::number(rgb.r) + QLatin1Char(' ') + QString::number(rgb.g) + QLatin1Char(' ') +
                      QString::number(rgb.b);
    const bool withAlpha = showsAlpha && !opaque;
    if (withAlpha)
        rgbText += QLatin1Char(' ') + QString::number(alpha255(color.a));
    list.append({withAlpha ? QStringLiteral("RGBA") : QStringLiteral("RGB"), rgbText});

    const TvColor::HSL hsl = color.hsl();
    list.append({QStringLiteral("HSL"), NumberText::fixed(hsl.h, 0) + QLatin1Char(' ') +
                                            NumberText::fixed(hsl.s, 0) + QStringLiteral("% ") +
                                            NumberText::fixed(hsl.l, 0) + QLatin1Char('%')});

    const TvColor::Lab lab = color.lab(profiles.labIlluminant());
    list.append({QStringLiteral("LAB"),
                 minusSigns(NumberText::fixed(lab.L, 0) + QLatin1Char(' ') + NumberText::fixed(lab.a, 0) +
                            QLatin1Char(' ') + NumberText::fixed(lab.b, 0))});

    const TvColor::Lab ok = color.oklab();
    // Polar form of the a and b axes: a = 0.03 and b = -0.04 give a chroma of 0.05 and an angle of
    // -53.1 degrees. atan2 returns -180 to 180, so negative angles gain 360, here 306.9.
    const double chroma = std::hypot(ok.a, ok.b);
    double hue = std::atan2(ok.b, ok.a) * 180 / M_PI;
    if (hue < 0)
        hue += 360;
    list.append({QStringLiteral("OKLCH"), dropLeadingZero(NumberText::fixed(ok.L, 2)) + QLatin1Char(' ') +
                                              dropLeadingZero(NumberText::fixed(chroma, 3)) + QLatin1Char(' ') +
                                              dropLeadingZero(NumberText::fixed(hue, 0))});

    // A failed conversion is no reading: four zeros would read as white.
    const auto cmyk = profiles.cmykSpace().cmykFromSRGB(color.r, color.g, color.b);
    QString cmykText = unavailable;
    if (cmyk) {
        cmykText.clear();
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                cmykText += QLatin1Char(' ');
            // The components are fractions and are shown as percentages: 0.25 becomes 25.
            cmykText += NumberText::fixed((*cmyk)[size_t(i)] * 100, 0);
        }
    }
    list.append({QStringLiteral("CMYK"), cmykText});
    return list;
}

} // namespace ValuesTable

ValuesTableRows::ValuesTableRows(const TvColor& color, bool showsAlpha, QWidget* parent)
    : QWidget(parent), m_color(color), m_showsAlpha(showsAlpha)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(int(rowSpacing));
    grid->setHorizontalSpacing(int(labelGap));
    // The value column takes all the spare width, since the value labels ask for none themselves.
    grid->setColumnStretch(1, 1);
    // As many pairs as rows() returns; a seventh reading would need a seventh pair here, or
    // refresh() would leave it out.
    for (int i = 0; i < 6; ++i) {
        auto* label = new TextLine(QString(), labelFont(), [](const Palette& p) { return p.inkTertiary; }, this);
        auto* value = new ValueLabel(this);
        grid->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(value, i, 1);
        m_labels.append(label);
        m_values.append(value);
    }
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    // Rows already shown take a new type size as it is chosen.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        for (TextLine* label : std::as_const(m_labels))
            label->setTextFont(labelFont());
        // The cast holds because the constructor puts only ValueLabel objects in m_values; the
        // header knows them as QLabel since their class is local to this source.
        for (QLabel* value : std::as_const(m_values))
            static_cast<ValueLabel*>(value)->followTypeSize();
    });
    refresh();
}

void ValuesTableRows::setColor(const TvColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void ValuesTableRows::setShowsAlpha(bool showsAlpha)
{
    if (showsAlpha == m_showsAlpha)
        return;
    m_showsAlpha = showsAlpha;
    refresh();
}

// Reads the labels' text, which stays whole even where a narrow label cuts it on screen.
QStringList ValuesTableRows::shownValues() const
{
    QStringList values;
    for (const QLabel* value : m_values)
        values.append(value->text());
    return values;
}

void ValuesTableRows::refresh()
{
    const QList<ValuesTable::Row> rows = ValuesTable::rows(m_color, m_showsAlpha);
    for (int i = 0; i < rows.size() && i < m_labels.size(); ++i) {
        m_labels[i]->setText(rows[i].label);
        static_cast<ValueLabel*>(m_values[i])->setValue(rows[i].value);
    }
}
