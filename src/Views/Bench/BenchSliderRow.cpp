/*
 * Joins a caption, a slider and a number field into one row for a value between 0 and 1, and draws
 * the "verb · subject" caption. The slider and field come from the ColourParts factories, and
 * either may be missing. show() pushes a value into both; edits travel the other way, from the
 * slider straight to the change handler and from the field through sanitise() and commit(). The
 * row does not update itself after an edit: it shows the new value when show() is next called.
 */
#include "Views/Bench/BenchSliderRow.h"

#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

QFont labelFont()
{
    QFont font = Typeface::mono(8.5, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    return font;
}

QFont whoFont()
{
    QFont font = Typeface::mono(8.5, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

} // namespace

BenchSliderRow::BenchSliderRow(const QString& label, const QString& spokenLabel, double maximum,
                               std::function<void(double)> onChange, QWidget* parent)
    : QWidget(parent), m_maximum(maximum), m_onChange(std::move(onChange))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_label = new TextLine(label, labelFont(), [](const Palette& p) { return p.inkTertiary; }, this);
    m_label->setElides(true);
    row->addWidget(m_label);

    // Without a spoken label the caption is recased for speech: "HUE" becomes "Hue".
    const QString spoken = spokenLabel.isEmpty() ? label.left(1).toUpper() + label.mid(1).toLower() : spokenLabel;
    const ColourParts& parts = ColourParts::shared();
    // One step of the shown number as a share of the 0 to 1 range: 1/255 for a maximum of 255. The
    // lower bound of 1 keeps a zero maximum from dividing by zero.
    const double unit = 1 / std::max(maximum, 1.0);
    // Passes the member, since the parameter `onChange` was moved from in the initialiser list.
    if (parts.gradientSlider)
        m_slider = parts.gradientSlider(spoken, unit, m_onChange, this);
    if (m_slider.widget)
        row->addWidget(m_slider.widget, 1);
    else
        row->addStretch(1);
    if (parts.valueField)
        m_field = parts.valueField(spoken, &BenchSliderRow::sanitise, [this](const QString& text) { commit(text); },
                                   this);
    if (m_field.widget)
        row->addWidget(m_field.widget, 0, Qt::AlignVCenter);
    // Sets widths and the field's font, so it must follow the making of the label and field.
    takeTypeSize();
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] { takeTypeSize(); });
}

void BenchSliderRow::takeTypeSize()
{
    // The letters' box and the value grow with the type, as the captions do.
    // The field's face is the desktop's, which the type size does not reach
    // by itself.
    const double scale = Typeface::scale();
    m_label->setFixedWidth(int(std::lround(labelWidth * scale)));
    if (!m_field.widget)
        return;
    m_field.widget->setFixedWidth(int(std::lround(fieldWidth * scale)));
    // The font is rescaled from the scale last applied to the new one, so m_fieldScale has to
    // follow each change; otherwise a later call would scale the font twice.
    if (scale != m_fieldScale) {
        m_field.widget->setFont(TypeSizeFollowing::rescaled(m_field.widget->font(), m_fieldScale, scale));
        m_fieldScale = scale;
    }
}

void BenchSliderRow::show(double value, const QString& display, const QList<QColor>& stops)
{
    m_value = value;
    // Kept so that commit() can put the last good text back after a rejected entry.
    m_display = display;
    m_stops = stops;
    if (m_slider.update) {
        const Palette& p = ViewEnvironment::palette(this);
        // Without stops, two equal hairline colours give a plain track.
        m_slider.update(value, stops.isEmpty() ? QList<QColor>{p.hairline, p.hairline} : stops, display);
    }
    if (m_field.setText)
        m_field.setText(display);
}

QString BenchSliderRow::sanitise(const QString& text)
{
    QString out;
    // The cut to four characters comes before the filter, so "12a34" gives "123", not "1234".
    // Signs and decimal points are dropped as well.
    for (const QChar c : text.left(4)) {
        if (c.isDigit())
            out += c;
    }
    return out;
}

std::optional<double> BenchSliderRow::commitValue(const QString& text, double maximum)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    double number = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, number);
    // The whole text must be a number, so "12x" is refused. The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    if (bytes.isEmpty() || ec != std::errc() || ptr != end || !std::isfinite(number))
        return std::nullopt;
    // With a maximum of 255, "128" gives about 0.502, and "300" gives 1.18, which is clamped to 1.
    // A maximum below 1 is not divided by.
    if (maximum >= 1)
        number /= maximum;
    return std::clamp(number, 0.0, 1.0);
}

QString BenchSliderRow::displayText(double value, double maximum)
{
    // The way back from commitValue(): 0.5 of 255 is 127.5 and shows as 128. A negative value
    // loses its sign, and one that is not finite shows as 0.
    const double shown = std::round(value * maximum);
    return QString::number(std::isfinite(shown) ? (long long)std::abs(shown) : 0LL);
}

void BenchSliderRow::commit(const QString& text)
{
    // A refused entry, or a row without a handler, puts the last shown text back in the field.
    if (const auto v = commitValue(text, m_maximum); v && m_onChange)
        m_onChange(*v);
    else if (m_field.setText)
        m_field.setText(m_display);
}

// --- WhoLabel ---------------------------------------------------------------------------

WhoLabel::WhoLabel(const QString& verb, const QString& subject, QWidget* parent)
    : QWidget(parent), m_verb(verb), m_subject(subject)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WhoLabel::setSubject(const QString& subject)
{
    if (subject == m_subject)
        return;
    m_subject = subject;
    // The subject is part of sizeHint(), so the layout must ask again as well as the label
    // repaint.
    updateGeometry();
    update();
}

QString WhoLabel::text() const
{
    return m_verb + QStringLiteral(" · ") + m_subject;
}

QSize WhoLabel::sizeHint() const
{
    const QFontMetricsF metrics(whoFont());
    // Measures the verb by font metrics and the subject by Typeset, just as paintEvent() draws
    // them, and rounds up so that the last letter is not cut.
    return {int(std::ceil(metrics.horizontalAdvance(m_verb + QStringLiteral(" · ")) + Typeset(whoFont(), m_subject).width())),
            int(std::ceil(metrics.height()))};
}

QSize WhoLabel::minimumSizeHint() const
{
    // Lets the layout squeeze the label to any width; paintEvent() then elides the subject.
    return {0, sizeHint().height()};
}

void WhoLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Palette& p = ViewEnvironment::palette(this);
    const QFont font = whoFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QString head = m_verb + QStringLiteral(" · ");
    painter.setPen(p.inkTertiary);
    painter.drawText(QRectF(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, head);
    const double x = metrics.horizontalAdvance(head);
    painter.setPen(p.inkSecondary);
    // In a label narrower than the verb the remainder would be negative, so the subject gets no
    // room instead.
    const double room = std::max(0.0, width() - x);
    Typeset(font, m_subject).elided(room).draw(painter, QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter);
}
