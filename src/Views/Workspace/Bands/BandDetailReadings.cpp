// The inspector's header and readings: the hex code and name with the Bench
// and Contrast marks, the six readings and the code a copy produces.
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Kit/Motion/HeldPicture.h"
#include "Views/Workspace/Bands/BandDetailParts.h"

#include "Contrast/ContrastBoard.h"
#include "Model/ColorFormat.h"
#include "Model/ColorProfiles.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/ValuesTable.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"

#include <QBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Codes of up to 22 characters stand beside their label; from 23 on they go below it.
constexpr int shortCode = 23;

} // namespace

// Palette swatches and harmony bands are benched separately, so the mode decides which of the two
// is asked. Without a state or an index nothing counts as benched.
bool BandDetail::isBenched() const
{
    if (!m_state || !m_index)
        return false;
    return m_state->mode() == HarmonyMode::paletteBuilder ? m_state->isPaletteSwatchBenched(*m_index)
                                                          : m_state->isBandBenched(*m_index);
}

// The alpha digits take part in the comparison, so a translucent colour does not match its opaque
// twin. Only this side is lowered: the held codes have to be in lower case already.
bool BandDetail::isHeldInContrast() const
{
    return ContrastBoard::shared().heldHexes().contains(m_color.hexWithAlpha().toLower());
}

// An alpha of 0.999 or more gives the six-digit code, 0.998 the eight-digit one. hexWithAlpha
// comes without the hash sign, so it is added here.
QString BandDetail::hexText() const
{
    return m_color.a >= BandDetailParts::opaqueAlpha ? m_color.hex() : QLatin1Char('#') + m_color.hexWithAlpha();
}

// The rows are kept until the colour, the profile generation or the Lab illuminant changes. A new
// input that affects the readings has to join this key, or old rows would go on being shown.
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
    // Without a reading cmyk is left unset, which lets cmykWouldClamp tell a failed conversion
    // from four real zeros.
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
    // formattedRows leaves the memo filled on both of its ways out, so it can be read here without
    // a check.
    return m_memo->cmyk;
}

// The four zeros of a missing reading look just like white's. Where that matters, use
// cachedCMYKReading.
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

SelectableText* BandDetail::copiesAsValue() const
{
    // isHidden tells what setVisible last asked for, even while the detail itself is not on
    // screen; isVisible would say no to both fields then.
    return m_codeBelow->isHidden() ? m_codeBeside : m_codeBelow;
}

bool BandDetail::copiesAsBeside() const
{
    return !m_codeBeside->isHidden();
}

// Takes the colour to CMYK and back and compares the result with the original. A red of 1.00 that
// returns as 0.97 is off by 0.03 and warns; one that returns as 0.99 does not.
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
    // Not a number fails the first comparison and becomes 0.
    auto unit = [](double v) { return v >= 0 ? (v > 1 ? 1.0 : v) : 0.0; };
    const auto back = space.sRGBFromCMYK(unit((*cmyk)[0]), unit((*cmyk)[1]), unit((*cmyk)[2]), unit((*cmyk)[3]));
    if (!back)
        return false;
    const double diff = std::max({std::abs((*back)[0] - m_color.r), std::abs((*back)[1] - m_color.g),
                                  std::abs((*back)[2] - m_color.b)});
    // The largest difference of the three channels decides; 0.02 is about 5 steps of 255.
    return diff > 0.02;
}

QStringList BandDetail::shownValues() const
{
    QStringList list;
    for (const SelectableText* value : m_rowValues)
        list.append(value->text());
    return list;
}

// Writes the code and name, and makes or deletes a peg only when its state has changed, so an
// unchanged peg keeps its widget. Without a maker in the seams the peg stays null and is tried
// again at the next refresh.
void BandDetail::refreshHeader()
{
    HeldPicture::stale(this);
    m_hex->setText(hexText());
    m_nameLine->setText(m_name);
    const bool renames = m_state && m_index && m_state->mode() == HarmonyMode::paletteBuilder;
    m_nameLine->setToolTip(renames ? tr("Double-click to name this swatch") : QString());
    auto& seams = BandDetailSeams::shared();
    const bool benched = isBenched();
    if (benched != bool(m_benchPeg)) {
        delete m_benchPeg;
        m_benchPeg = benched && seams.benchPeg ? seams.benchPeg(10, m_column) : nullptr;
        // Bench goes in at the front and Contrast at the end, so their order is the same whichever
        // was marked first.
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

// Fills as many rows as there are both readings and labels. The code goes into one of two fields,
// and the other is emptied and hidden; copiesAsValue tells by that hiding which one is in use.
void BandDetail::refreshValues()
{
    const auto rows = formattedRows();
    for (int i = 0; i < rows.size() && i < m_rowLabels.size(); ++i) {
        m_rowLabels[i]->setText(rows[i].first);
        m_rowValues[i]->setText(rows[i].second);
    }
    const QString code = copiesAsCode();
    const bool beside = code.size() < shortCode;
    m_codeBeside->setText(beside ? code : QString());
    m_codeBelow->setText(beside ? QString() : code);
    m_codeBeside->setVisible(beside);
    m_codeBelow->setVisible(!beside);
    HeldPicture::stale(this);
}
