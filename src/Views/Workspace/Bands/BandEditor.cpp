/*
 * Edits one band's colour through a hex field, a slider and number field for each part of the
 * chosen space, an opacity row and a plane or wheel picker. Edits go out through
 * AppState::applyEdit; the new colour comes back through setColor or the state's signals, and
 * refresh writes it into the controls. Parts run from 0 to 1 inside and are scaled only for
 * display and typing. The state's editor buffer keeps the parts as entered, since a colour alone
 * cannot give back the hue of a grey. While an edit changes buffer and colour in turn, applying
 * holds refresh back until both are done.
 */
#include "Views/Workspace/Bands/BandEditor.h"

#include "Model/ColorProfiles.h"
#include "Model/DecimalNumber.h"
#include "Model/NumberText.h"
#include "Platform/ScreenSampler.h"
#include "Services/Typeface.h"
#include "Services/Vision.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Swatches/Checkerboard.h"
#include "Views/Kit/Controls/ColorWheel.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Controls/SpectrumField.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/ValueField.h"
#include "Views/Kit/Controls/InkGround.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The same limit as BandDetailParts::opaqueAlpha. If the two differed, the header and the hex
// field could show six and eight digits for one colour.
constexpr double opaqueAlpha = 0.999;
constexpr double letterWidth = 9;
constexpr double fieldWidth = 28;
constexpr double hexWidth = 66;
constexpr double rowSpacing = 10;

double clamp01(double v)
{
    return v >= 0 ? (v > 1 ? 1 : v) : 0; // not a number gives 0
}

// Catches infinity as well as not a number. Either would come out of the hue arithmetic as not a
// number, and turning that into an int is undefined.
double orZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

bool isOpaque(const TvColor& c)
{
    return c.a >= opaqueAlpha; // not a number counts as translucent
}

TvColor fromHSB(double h, double s, double v, double alpha)
{
    h = orZero(h);
    const double h6 = (h - std::floor(h)) * 6;
    // A tiny negative hue can round to a whole turn, which makes h6 exactly 6; the remainder
    // brings it back to sector 0.
    const int i = ((int(std::floor(h6)) % 6) + 6) % 6;
    const double f = h6 - std::floor(h6);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
    }
}

// The hue comes in turns here too, s and l from 0 to 1. Hue 0.25 with s and l at 0.5 is 90
// degrees: h is 1.5, C 0.5, X 0.25 and m 0.25, so sector 1 gives (0.25, 0.5, 0) and, with m added,
// (0.5, 0.75, 0.25).
TvColor fromHSL(double hue, double s, double l, double alpha)
{
    const double H = std::fmod(std::fmod(orZero(hue) * 360, 360.0) + 360, 360.0);
    const double h = H / 60;
    const double C = (1 - std::abs(2 * l - 1)) * s;
    const double hMod2 = h - 2 * std::trunc(h / 2);
    const double X = C * (1 - std::abs(hMod2 - 1));
    const double m = l - C / 2;
    // These starting values are those of the last sector, 300 to 360 degrees, which the switch
    // leaves to its default.
    double r = C, g = 0, b = X;
    switch (int(std::trunc(h))) {
    case 0: r = C, g = X, b = 0; break;
    case 1: r = X, g = C, b = 0; break;
    case 2: r = 0, g = C, b = X; break;
    case 3: r = 0, g = X, b = C; break;
    case 4: r = X, g = 0, b = C; break;
    default: break;
    }
    return {r + m, g + m, b + m, alpha};
}

// QColor takes parts from 0 to 1 here, and a colour from a wider gamut can lie outside, so each
// part is clamped for painting only.
QColor shown(const TvColor& c)
{
    return QColor::fromRgbF(float(clamp01(c.r)), float(clamp01(c.g)), float(clamp01(c.b)), float(clamp01(c.a)));
}

// The grey checkerboard under the opacity slider's track, clipped to its capsule.
class OpacityTrack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The slider is a child of this widget and paints over it, so the board shows through where
    // the slider's gradient is transparent.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(0, (height() - GradientSlider::trackHeight) / 2, width(), GradientSlider::trackHeight);
        QPainterPath capsule;
        capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
        painter.setClipPath(capsule);
        Checkerboard::paintBoard(painter, track, 4);
    }
};

TextLine* letter(const QString& text, QWidget* parent)
{
    auto* line = new TextLine(text, Typeface::mono(10, QFont::Normal), [](const Palette& p) { return p.inkTertiary; },
                              parent);
    line->setFixedWidth(int(letterWidth));
    return line;
}

// keep is the number of typed characters that are looked at, not the number of digits that remain;
// see sanitiseNumber.
ValueField* numberField(const QString& label, int keep, QWidget* parent)
{
    auto* field = new ValueField(Qt::AlignRight, parent);
    field->setFixedWidth(int(fieldWidth));
    field->setLabel(label);
    field->setSanitise([keep](const QString& text) { return BandEditor::sanitiseNumber(text, keep); });
    return field;
}

} // namespace

// m_shown is the colour handed in, m_color the one being edited. edited() reads m_state and
// m_band, so both have to be initialised before m_color.
BandEditor::BandEditor(AppState& state, qint64 band, const TvColor& color, QWidget* parent)
    : QWidget(parent), m_state(state), m_band(band), m_shown(color), m_color(edited(color))
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 12, 0, 24);
    columns->setSpacing(0);

    m_left = new QWidget(this);
    auto* left = new QVBoxLayout(m_left);
    left->setContentsMargins(16, 0, 10, 0);
    left->setSpacing(0);
    m_hexRow = new QHBoxLayout;
    m_hexRow->setSpacing(9);
    m_hexRow->addStretch(1);
    m_hexBox = new InkGround(6, 0.08, m_left);
    auto* hexPadding = new QHBoxLayout(m_hexBox);
    hexPadding->setContentsMargins(9, 4, 9, 4);
    m_hexRow->addWidget(m_hexBox);
    // Needs m_hexBox with its layout in place, since the field is added there.
    makeHexField();
    m_eyedropper = new GlyphButton(QSizeF(16, 18), m_left);
    m_eyedropper->setSymbol(QStringLiteral("eyedropper"), 11);
    m_eyedropper->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.6); });
    ViewEnvironment::labelled(m_eyedropper, tr("Pick this swatch from anywhere on screen"));
    // Tab from the code field reaches it and Space starts the pick.
    m_eyedropper->setFocusPolicy(Qt::TabFocus);
    connect(m_eyedropper, &QAbstractButton::clicked, this, [this] {
        // The pick ends later, perhaps after this editor has closed, so the callback holds the
        // guarded state and the band instead of this. A pick that brings no colour changes
        // nothing.
        ScreenSampler::shared().pick([state = QPointer<AppState>(&m_state), band = m_band](
                                         std::optional<TvColor> picked, Qt::KeyboardModifiers) {
            if (state && picked)
                state->applyEdit(*picked, band);
        });
    });
    m_hexRow->addWidget(m_eyedropper);
    left->addLayout(m_hexRow);
    left->addSpacing(14);

    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(14);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(14);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    sliders->addLayout(m_rowsLayout);

    auto* opacityRow = new QHBoxLayout;
    opacityRow->setSpacing(int(rowSpacing));
    opacityRow->addWidget(letter(tr("A"), m_left));
    m_opacityTrack = new OpacityTrack(m_left);
    m_opacityTrack->setFixedHeight(int(GradientSlider::height));
    auto* trackLayout = new QHBoxLayout(m_opacityTrack);
    trackLayout->setContentsMargins(0, 0, 0, 0);
    m_opacitySlider = new GradientSlider(m_opacityTrack);
    m_opacitySlider->setLabel(tr("Opacity"));
    m_opacitySlider->setUnit(0.01);
    trackLayout->addWidget(m_opacitySlider);
    opacityRow->addWidget(m_opacityTrack, 1);
    m_opacityField = numberField(tr("Opacity"), 3, m_left);
    opacityRow->addWidget(m_opacityField);
    sliders->addLayout(opacityRow);
    left->addLayout(sliders);
    left->addStretch(1);
    // The slider moves in whole percents: 0.456 becomes 0.46.
    connect(m_opacitySlider, &GradientSlider::changed, this,
            [this](double v) { commitOpacity(clamp01(std::round(v * 100) / 100)); });
    // The field holds percents: 45 gives 0.45, and 150 is cut to 1. Text that is not a number
    // commits nothing.
    connect(m_opacityField, &ValueField::committed, this, [this](const QString& typed) {
        if (const auto n = DecimalNumber::parse(typed))
            commitOpacity(clamp01(std::round(*n) / 100));
    });
    columns->addWidget(m_left);

    m_right = new QWidget(this);
    m_pickerBox = new QVBoxLayout(m_right);
    // The picker's focus room comes out of the padding, so 190 pt stay the field.
    m_pickerBox->setContentsMargins(16 - int(SpectrumField::focusRoom), 0, 14 - int(SpectrumField::focusRoom), 0);
    columns->addWidget(m_right);
    columns->addStretch(1);

    // Both makers end by setting the Tab order, which reads the hex field and the opacity
    // controls, so those have to be made before. refresh comes last because it writes into the
    // rows and the picker.
    makeRows();
    makePicker();
    updateWidths();
    refresh();

    auto& preferences = Preferences::shared();
    // New rows start without values, so refresh has to follow makeRows, as it follows makePicker
    // below.
    connect(&preferences, &Preferences::editorSpaceChanged, this, [this] {
        makeRows();
        refresh();
    });
    connect(&preferences, &Preferences::editorPickerChanged, this, [this] {
        makePicker();
        refresh();
    });
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    connect(&m_state, &AppState::editorBufferChanged, this, &BandEditor::refresh);
    connect(&m_state, &AppState::pickerHueChanged, this, &BandEditor::refresh);
    connect(&m_state, &AppState::visionChanged, this, &BandEditor::refresh);
    connect(&m_state, &AppState::hexFieldRequestChanged, this, &BandEditor::refresh);
    connect(&m_state, &AppState::windowSizeChanged, this, &BandEditor::updateWidths);
    // A seed can change without setColor being called, so the editor also listens to both ends
    // itself.
    connect(&m_state, &AppState::firstChanged, this, &BandEditor::followColour);
    connect(&m_state, &AppState::lastChanged, this, &BandEditor::followColour);
}

TvColor BandEditor::edited(const TvColor& shown) const
{
    // The values the user set (a hue of 360, the hue 0 of a grey) must meet
    // exactly the colour they made, not a copy a harmony made from it.
    const auto target = m_state.editTarget(m_band);
    if (!target || target->kind != AppState::EditTarget::Kind::seed)
        return shown;
    // With the seed unset, the colour on show is edited instead.
    return (target->role == AppState::SeedRole::first ? m_state.first() : m_state.last()).value_or(shown);
}

void BandEditor::setColor(const TvColor& color)
{
    // Kept apart from m_color because followColour works out the edited colour again when a seed
    // changes and no new colour is handed in.
    m_shown = color;
    followColour();
}

void BandEditor::followColour()
{
    const TvColor color = edited(m_shown);
    if (color == m_color)
        return;
    m_color = color;
    // Crossing the opaque limit changes the number of digits, so the field is replaced before
    // refresh writes the new code into it.
    if (isOpaque(color) != m_hexOpaque)
        makeHexField();
    refresh();
}

EditorSpace BandEditor::space() const
{
    return Preferences::shared().editorSpace();
}

double BandEditor::fullScale(EditorSpace space, int index)
{
    if (index == 0) {
        switch (space) {
        case EditorSpace::rgb: return 255;
        case EditorSpace::hsb:
        case EditorSpace::hsl: return 360;
        case EditorSpace::cmyk: return 100;
        }
    }
    return space == EditorSpace::rgb ? 255 : 100;
}

// Drops everything but hex digits, a leading hash sign included, and stops at eight, the length of
// a code with alpha.
QString BandEditor::sanitiseHex(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (out.size() == 8)
            break;
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
            out.append(c);
    }
    return out;
}

QString BandEditor::sanitiseNumber(const QString& text, int keep)
{
    QString out;
    // The text is cut first and filtered after: with keep at 3, 1a23 is cut to 1a2 and leaves 12.
    for (const QChar c : text.left(keep))
        if (c.isNumber())
            out.append(c);
    return out;
}

std::optional<TvColor> BandEditor::colourFromHex(const QString& text)
{
    auto typed = TvColor::fromHex(text);
    if (!typed)
        return std::nullopt;
    // The digits are those of the chosen profile, as the field shows them.
    const ColorSpace& profile = ColorProfiles::shared().rgbSpace();
    // For a profile that is plain sRGB the digits already are the colour. Otherwise they are
    // converted, with alpha carried over unchanged, and a failed conversion gives no colour, so
    // commitHex leaves the band as it is.
    if (!profile.isCanonicalSRGB()) {
        const auto srgb = profile.sRGBFromRGB(typed->r, typed->g, typed->b);
        if (!srgb)
            return std::nullopt;
        typed = TvColor((*srgb)[0], (*srgb)[1], (*srgb)[2], typed->a);
    }
    return typed;
}

// True only while CMYK is chosen and the profile has no reading for this colour. apply then
// refuses edits and refresh shows a dash in place of the numbers.
bool BandEditor::cmykUnavailable() const
{
    return space() == EditorSpace::cmyk &&
           !ColorProfiles::shared().cmykSpace().cmykFromSRGB(m_color.r, m_color.g, m_color.b);
}

// Brings the parts of each space to 0 to 1. HSL arrives in degrees and percents, so 180, 50 and 25
// become 0.5, 0.5 and 0.25.
std::vector<double> BandEditor::derivedComponents() const
{
    switch (space()) {
    case EditorSpace::rgb:
        return {clamp01(m_color.r), clamp01(m_color.g), clamp01(m_color.b)};
    case EditorSpace::hsb: {
        const auto hsb = m_color.hsb();
        return {hsb.h, hsb.s, hsb.b};
    }
    case EditorSpace::hsl: {
        const auto hsl = m_color.hsl();
        return {hsl.h / 360, hsl.s / 100, hsl.l / 100};
    }
    case EditorSpace::cmyk: {
        const auto cmyk = m_color.cmyk();
        return {cmyk.c, cmyk.m, cmyk.y, cmyk.k};
    }
    }
    return {};
}

// The buffered parts count only while space, band and resulting colour all still match. A colour
// changed in another way, by an undo for instance, no longer equals produced, and the parts are
// derived from it anew.
std::vector<double> BandEditor::components() const
{
    const auto& buffer = m_state.editorBuffer();
    if (buffer && buffer->space == space() && buffer->produced == m_color && buffer->index == m_band)
        return buffer->parts;
    return derivedComponents();
}

std::vector<EditorComponent> BandEditor::editorComponents() const
{
    const EditorSpace s = space();
    const QStringList letters = labels(s);
    const std::vector<double> parts = components();
    std::vector<EditorComponent> list;
    // The shorter of the two lists decides, so a missing letter or part shortens the result
    // instead of being read past its end.
    for (int i = 0; i < std::min(int(letters.size()), int(parts.size())); ++i)
        list.push_back({s, i, letters[i], parts[size_t(i)], fullScale(s, i)});
    return list;
}

// The way back from parts to a colour. The alpha is the current colour's, so moving a part never
// changes the opacity. Too few parts, a profile that is not CMYK or a failed conversion give no
// colour.
std::optional<TvColor> BandEditor::build(const std::vector<double>& p) const
{
    const EditorSpace s = space();
    if (int(p.size()) < componentCount(s))
        return std::nullopt;
    const double alpha = clamp01(m_color.a);
    switch (s) {
    case EditorSpace::rgb:
        return TvColor(p[0], p[1], p[2], alpha);
    case EditorSpace::hsb:
        return fromHSB(p[0], p[1], p[2], alpha);
    case EditorSpace::hsl:
        return fromHSL(p[0], p[1], p[2], alpha);
    case EditorSpace::cmyk: {
        const ColorSpace& cmyk = ColorProfiles::shared().cmykSpace();
        if (cmyk.model() != ColorSpace::Model::cmyk)
            return std::nullopt;
        const auto rgb = cmyk.sRGBFromCMYK(clamp01(p[0]), clamp01(p[1]), clamp01(p[2]), clamp01(p[3]));
        if (!rgb)
            return std::nullopt;
        return TvColor((*rgb)[0], (*rgb)[1], (*rgb)[2], alpha);
    }
    }
    return std::nullopt;
}

QList<QColor> BandEditor::stops(int index) const
{
    return stops(index, components());
}

// The track's gradient: thirteen colours with this part going from 0 to 1 in twelfths and the
// others held. parts is a copy, so the caller's values are untouched. The chosen vision is applied
// to the track only, not to the edited colour.
QList<QColor> BandEditor::stops(int index, std::vector<double> parts) const
{
    if (index < 0 || index >= int(parts.size()))
        return {};
    const Vision vision = m_state.vision();
    QList<QColor> list;
    for (int k = 0; k <= 12; ++k) {
        parts[size_t(index)] = k / 12.0;
        // Black stands in where no colour can be built, which keeps the list at thirteen stops.
        const TvColor c = build(parts).value_or(TvColor(0, 0, 0, 1));
        list.append(shown(Visions::simulate(vision, c)));
    }
    return list;
}

// HSB and HSL use the hue of their own first part, so the picker and the hue slider agree. The
// other spaces take it from the colour.
double BandEditor::spectrumHue() const
{
    const EditorSpace s = space();
    if (s == EditorSpace::hsb || s == EditorSpace::hsl) {
        const auto parts = components();
        if (!parts.empty())
            return orZero(parts[0]);
    }
    const auto hsb = m_color.hsb();
    // A grey or black has no hue of its own. Without the remembered one, the picker's hue would
    // jump when a drag reaches the grey edge.
    if (hsb.s < 0.0005 || hsb.b < 0.0005) {
        const auto& remembered = m_state.pickerHue();
        if (auto found = remembered.find(m_band); found != remembered.end())
            return orZero(found->second);
    }
    return orZero(hsb.h);
}

// Changes one part and leaves the others as components() gave them, so a buffered hue survives a
// move of the saturation to 0. An index outside the parts, or parts that build no colour, end the
// edit before the state is touched.
void BandEditor::apply(int component, double raw)
{
    std::vector<double> parts = components();
    if (component < 0 || component >= int(parts.size()))
        return;
    // A colour with no reading in the chosen CMYK profile has nothing to edit.
    if (cmykUnavailable())
        return;
    parts[size_t(component)] = clamp01(raw);
    const auto c = build(parts);
    if (!c)
        return;
    applying([&] {
        // The buffer goes first and carries the very colour applied next, so it already matches
        // when the new colour arrives.
        m_state.setEditorBuffer(AppState::EditorBuffer{space(), m_band, parts, *c});
        m_state.applyEdit(*c, m_band);
    });
}

// Runs an edit with refresh switched off and refreshes once at the end. A call made inside another
// only runs its edit; the outermost one does the refresh.
void BandEditor::applying(const std::function<void()>& edit)
{
    if (m_applying) {
        edit();
        return;
    }
    // The buffer and the colour change one after the other: show only the end.
    QPointer<BandEditor> self(this);
    m_applying = true;
    edit();
    // The edit can lead to this editor being deleted, so no member may be touched before this
    // check.
    if (!self)
        return;
    m_applying = false;
    refresh();
}

void BandEditor::applySpectrum(double hue, double saturation, double brightness)
{
    // A picker never hands over a hue that is not finite; if one did, it counts as 0.
    hue = orZero(hue);
    saturation = orZero(saturation);
    brightness = orZero(brightness);
    applying([&] { applySpectrumNow(hue, saturation, brightness); });
}

void BandEditor::applySpectrumNow(double hue, double saturation, double brightness)
{
    // The picker's hue is remembered for the band on each move, so that spectrumHue finds it again
    // once the colour has turned grey or black.
    auto hues = m_state.pickerHue();
    hues[m_band] = hue;
    m_state.setPickerHue(hues);
    const TvColor c = fromHSB(hue, saturation, brightness, clamp01(m_color.a));
    switch (space()) {
    case EditorSpace::rgb:
    case EditorSpace::cmyk:
        // RGB and CMYK have no hue part to preserve, so their parts are derived from the new
        // colour.
        m_state.setEditorBuffer(std::nullopt);
        break;
    case EditorSpace::hsb:
        m_state.setEditorBuffer(AppState::EditorBuffer{EditorSpace::hsb, m_band, {hue, saturation, brightness}, c});
        break;
    case EditorSpace::hsl: {
        const auto hsl = c.hsl();
        // Saturation and lightness are read from the colour, but the hue is the picker's own, as a
        // grey could not give it back.
        m_state.setEditorBuffer(AppState::EditorBuffer{EditorSpace::hsl, m_band, {hue, hsl.s / 100, hsl.l / 100}, c});
        break;
    }
    }
    m_state.applyEdit(c, m_band);
}

void BandEditor::commitHex(const QString& typed)
{
    const auto c = colourFromHex(typed);
    // Committing the code of the colour already there is not an edit.
    if (!c || *c == m_color)
        return;
    applying([&] { m_state.applyEdit(*c, m_band); });
}

void BandEditor::commitOpacity(double alpha)
{
    applying([&] { m_state.applyEdit(TvColor(m_color.r, m_color.g, m_color.b, alpha), m_band); });
}

void BandEditor::makeHexField()
{
    // Six digits and eight are different fields: typing never carries across.
    // The old field may be the one whose Return brought us here: it goes once
    // its event has returned, and hands the keyboard to the new one first.
    ValueField* old = std::exchange(m_hexField, nullptr);
    m_hexOpaque = isOpaque(m_color);
    m_hexField = new ValueField(Qt::AlignCenter, m_hexBox);
    m_hexField->setFixedWidth(int(hexWidth));
    m_hexField->setLabel(tr("Hex"));
    m_hexField->setSanitise(&BandEditor::sanitiseHex);
    m_hexBox->layout()->addWidget(m_hexField);
    connect(m_hexField, &ValueField::committed, this, &BandEditor::commitHex);
    m_hexField->show();
    if (!old)
        return;
    // The new field takes the old one's place in the Tab order.
    QWidget::setTabOrder(old, m_hexField);
    orderTabs();
    // Done before the old field is hidden, because hiding a field that has the keyboard would pass
    // it to some other control.
    if (old->hasFocus())
        m_hexField->setFocus(Qt::OtherFocusReason);
    // From here on a late commit from the old field cannot reach commitHex.
    old->disconnect(this);
    m_hexBox->layout()->removeWidget(old);
    old->hide();
    old->deleteLater();
}

// Builds a row for each letter of the chosen space, and only when the space has changed: a rebuild
// would take the keyboard from a field in use.
void BandEditor::makeRows()
{
    const EditorSpace s = space();
    if (m_rowsSpace == s)
        return;
    m_rowsSpace = s;
    // The slider and the field are children of the row's widget and go with it.
    for (Row& row : m_rows)
        delete row.row;
    m_rows.clear();
    const QStringList letters = labels(s);
    const QStringList spoken = spokenLabels(s);
    for (int i = 0; i < letters.size(); ++i) {
        Row row;
        row.row = new QWidget(m_left);
        auto* layout = new QHBoxLayout(row.row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(int(rowSpacing));
        layout->addWidget(letter(letters[i], row.row));
        const QString label = i < spoken.size() ? spoken[i] : letters[i];
        const double scale = fullScale(s, i);
        row.slider = new GradientSlider(row.row);
        row.slider->setLabel(label);
        // One unit is one step of the number shown: 1/255 for RGB, 1/360 for a hue.
        row.slider->setUnit(1 / std::max(scale, 1.0));
        layout->addWidget(row.slider, 1);
        row.field = numberField(label, 4, row.row);
        layout->addWidget(row.field);
        // Snaps to whole numbers: on a scale of 255, 0.5 is 127.5, rounds to 128 and is applied as
        // 128/255, so the colour is the one the number names.
        connect(row.slider, &GradientSlider::changed, this, [this, i, scale](double v) {
            apply(i, scale > 0 ? clamp01(std::round(v * scale) / scale) : v);
        });
        // Typed numbers are divided by the scale and clamped, so 300 on a scale of 255 gives 1.
        connect(row.field, &ValueField::committed, this, [this, i, scale](const QString& typed) {
            if (const auto n = DecimalNumber::parse(typed))
                apply(i, clamp01(*n / scale));
        });
        m_rowsLayout->addWidget(row.row);
        m_rows.append(row);
    }
    orderTabs();
}

// Keeps one picker at a time and returns early when the right one is already there. Both report
// through applySpectrum with the same three values, so the rest of the editor need not know which
// is in use.
void BandEditor::makePicker()
{
    const bool wheel = Preferences::shared().editorPicker() == EditorPicker::wheel;
    if ((wheel && m_wheel) || (!wheel && m_spectrum))
        return;
    delete m_wheel;
    delete m_spectrum;
    m_wheel = nullptr;
    m_spectrum = nullptr;
    // The focus room is added on both sides, so the field itself keeps the full pickerSide.
    const int side = int(pickerSide + 2 * SpectrumField::focusRoom);
    if (wheel) {
        m_wheel = new ColorWheel(m_right);
        m_wheel->setFixedSize(side, side);
        connect(m_wheel, &ColorWheel::changed, this, &BandEditor::applySpectrum);
        m_pickerBox->addWidget(m_wheel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        m_spectrum = new SpectrumField(m_right);
        m_spectrum->setFixedSize(side, side);
        connect(m_spectrum, &SpectrumField::changed, this, &BandEditor::applySpectrum);
        m_pickerBox->addWidget(m_spectrum, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    orderTabs();
}

// The Tab order from top to bottom and then the picker. BandDetail::orderTabs puts the same list
// after its controls row, so a new control has to be added here to be reached in its place.
QList<QWidget*> BandEditor::tabStops() const
{
    QList<QWidget*> stops{m_hexField};
    if (m_eyedropper)
        stops << m_eyedropper;
    for (const Row& row : m_rows)
        stops << row.slider << row.field;
    stops << m_opacitySlider << m_opacityField;
    if (m_spectrum)
        stops << m_spectrum->planeStop() << m_spectrum->stripStop();
    if (m_wheel)
        stops << m_wheel->ringStop() << m_wheel->triangleStop();
    return stops;
}

void BandEditor::orderTabs()
{
    // Parts made later (new rows for a new space, the other picker) would
    // otherwise come last, after whatever follows the editor.
    const QList<QWidget*> stops = tabStops();
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

QWidget* BandEditor::picker() const
{
    return m_wheel ? static_cast<QWidget*>(m_wheel) : m_spectrum;
}

QList<GradientSlider*> BandEditor::componentSliders() const
{
    QList<GradientSlider*> list;
    for (const Row& row : m_rows)
        list.append(row.slider);
    return list;
}

QList<ValueField*> BandEditor::componentFields() const
{
    QList<ValueField*> list;
    for (const Row& row : m_rows)
        list.append(row.field);
    return list;
}

void BandEditor::updateWidths()
{
    const double w = m_state.windowSize().width();
    // The left column gets what the window leaves after 232, and at least 232: a width of 500
    // gives 268, one of 400 gives 232. A width of 1 or less counts as not known yet.
    const double left = w > 1 ? std::max(w - 220 - 12, 232.0) : 232;
    m_left->setFixedWidth(int(left));
    m_right->setFixedWidth(int(m_state.valuesAreaWidth()));
}

// Writes the current colour into all the controls. During an edit it returns at once; applying
// calls it again when the edit is complete.
void BandEditor::refresh()
{
    if (m_applying)
        return;
    m_hexField->setValueText(isOpaque(m_color) ? m_color.hexNoHash() : m_color.hexWithAlpha());
    // The request is withdrawn by the callback, not here, and the guarded pointer covers a state
    // that has gone by then.
    if (m_state.hexFieldRequest() == m_band)
        m_hexField->requestKeyboard([state = QPointer<AppState>(&m_state)] {
            if (state)
                state->setHexFieldRequest(std::nullopt);
        });

    const auto list = editorComponents();
    std::vector<double> parts;
    for (const EditorComponent& c : list)
        parts.push_back(c.value);
    const bool unavailable = cmykUnavailable();
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        const bool present = i < int(list.size());
        row.row->setVisible(present);
        if (!present)
            continue;
        const EditorComponent& c = list[size_t(i)];
        row.slider->setValue(c.value);
        // The parts read once above are passed on, so that components() is not worked out again
        // for each row.
        row.slider->setStops(stops(i, parts));
        const QString text = unavailable ? QStringLiteral("\u2014") : NumberText::fixed(c.value * c.maximum, 0);
        row.slider->setSpokenValue(text);
        row.field->setValueText(text);
    }

    const double alpha = m_color.a;
    m_opacitySlider->setValue(alpha);
    m_opacitySlider->setStops({shown(TvColor(m_color.r, m_color.g, m_color.b, 0)),
                               shown(TvColor(m_color.r, m_color.g, m_color.b, 1))});
    m_opacitySlider->setSpokenValue(NumberText::fixed(alpha * 100, 0) + QLatin1Char('%'));
    m_opacityField->setValueText(NumberText::fixed(alpha * 100, 0));

    const auto hsb = m_color.hsb();
    // The hue comes from spectrumHue, which can remember it for a grey; saturation and brightness
    // are the colour's own.
    if (m_spectrum)
        m_spectrum->setColour(spectrumHue(), hsb.s, hsb.b, m_color.a);
    if (m_wheel)
        m_wheel->setColour(spectrumHue(), hsb.s, hsb.b, m_color.a);
}
