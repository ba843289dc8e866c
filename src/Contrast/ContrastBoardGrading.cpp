/*
 * Turns the contrast of a colour pair into a grade, a figure and the words shown for them.
 * reading() takes the APCA or the WCAG path by m_measure; the WCAG path grades against the board's
 * current size and weight, so one ratio can earn another grade when either changes. Grades,
 * verdicts and figures add the same tiny tolerance before they compare or cut, so they agree at
 * the edge of a threshold.
 */
#include "Contrast/ContrastBoard.h"

#include <cmath>

namespace {

// A ratio a hair under a threshold still reaches it.
constexpr double tolerance = 1e-9;

struct Needs {
    double aa;
    double aaa;
};

Needs needsFor(bool large)
{
    return large ? Needs{3, 4.5} : Needs{4.5, 7};
}

QString ratioText(double need)
{
    // The 'g' format drops trailing zeros: 4.5 becomes "4.5:1" and 7 becomes "7:1".
    return QString::number(need, 'g') + QStringLiteral(":1");
}

} // namespace

bool ContrastBoard::isLargeText() const
{
    // WCAG gives its bounds in points: 18 pt is 24 px, and 14 pt for bold text is about 18.66 px.
    return m_size >= 24 || (m_weight >= 700 && m_size >= 18.66);
}

Contrast::Grade ContrastBoard::mark(double ratio) const
{
    const double r = ratio + tolerance;
    const Needs needs = needsFor(isLargeText());
    if (r >= needs.aaa)
        return Contrast::Grade::enhanced;
    if (r >= needs.aa)
        return Contrast::Grade::body;
    // Reached only below AA. For normal text 3.2 misses 4.5 but would do for large text, hence
    // this middle grade; for large text 3 is already the AA need, so 3.2 has returned body above.
    if (!isLargeText() && r >= 3)
        return Contrast::Grade::large;
    return Contrast::Grade::below;
}

QString ContrastBoard::verdict(double ratio) const
{
    const double r = ratio + tolerance;
    const bool large = isLargeText();
    const Needs needs = needsFor(large);
    auto word = [&](double need) { return r >= need ? tr("passes") : tr("fails"); };
    return tr("%1 under WCAG 2.2: %2 AA at %3, %4 AAA at %5; interface parts: %6 at 3:1")
        .arg(large ? tr("Large text") : tr("Normal text"), word(needs.aa), ratioText(needs.aa),
             word(needs.aaa), ratioText(needs.aaa), word(3));
}

QString ContrastBoard::title(Target target) const
{
    const bool large = isLargeText();
    const QString type = large ? tr("large text") : tr("normal text");
    const Needs needs = needsFor(large);
    switch (target) {
    case Target::aa:
        return QStringLiteral("AA · ") + type + QStringLiteral(", ") + QString::number(needs.aa, 'f', 1);
    case Target::aaa:
        return QStringLiteral("AAA · ") + type + QStringLiteral(", ") + QString::number(needs.aaa, 'f', 1);
    case Target::parts:
        // Interface parts need 3:1 whatever the type size, so they skip the type wording; leaving
        // the switch also gives the function a return on every path.
        break;
    }
    return tr("AA · interface parts, %1").arg(QString::number(3.0, 'f', 1));
}

QString ContrastBoard::typeDescription() const
{
    // The size is finite (setSize refuses anything else), so the whole-number test is safe.
    const QString size =
        std::round(m_size) == m_size ? QString::number(qint64(m_size)) : QString::number(m_size, 'f', 1);
    const QString face = m_family ? *m_family : tr("the system face");
    return tr("%1 px, weight %2, in %3").arg(size, QString::number(m_weight), face);
}

Contrast::Grade ContrastBoard::apcaMark(double lc)
{
    // The sign of Lc only tells which of the two colours is lighter, so -76 grades the same as 76.
    const double m = std::fabs(lc) + tolerance;
    if (m >= 75)
        return Contrast::Grade::enhanced;
    if (m >= 60)
        return Contrast::Grade::body;
    if (m >= 45)
        return Contrast::Grade::large;
    return Contrast::Grade::below;
}

ContrastBoard::Reading ContrastBoard::reading(const TvColor& text, const TvColor& ground) const
{
    if (m_measure == Measure::apca) {
        const double lc = Contrast::apcaLc(text, ground);
        // The grids read both polarities alike: never a minus sign.
        return {Contrast::lcText(std::fabs(lc) + tolerance), apcaMark(lc)};
    }
    const double r = Contrast::wcagRatio(text, ground);
    return {ratioFigure(r), mark(r)};
}

QString ContrastBoard::ratioFigure(double ratio)
{
    // Cut down, never rounded up: a pair must not show a figure it does not reach.
    const int decimals = ratio < 10 ? 2 : 1;
    const double scale = ratio < 10 ? 100 : 10;
    // For 4.499 the floor of 449.9 gives 4.49, not 4.50. The tolerance keeps an exact 4.5 from
    // showing as 4.49 when the product lands a hair under 450.
    const double shown = std::floor((ratio + tolerance) * scale) / scale;
    return QString::number(shown, 'f', decimals);
}
