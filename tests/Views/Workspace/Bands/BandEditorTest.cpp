/*
 * Drives the colour editor of one band against a live workspace, covering buffered hue and
 * saturation, rounding, hex entry, colour profiles, locale and layout. An edit goes from a control
 * through the editor into swatch 0 of the state's palette, and customPaletteChanged brings it back
 * through setColor, so most checks read the swatch or the editor's components. Editor space,
 * picker and profiles sit in the shared Preferences, which is why they are saved before each test
 * and put back after it.
 */
#include "Views/Workspace/Bands/BandEditor.h"

#include "Model/ColorProfiles.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Controls/SpectrumField.h"
#include "Views/Kit/Controls/ColorWheel.h"
#include "Views/Kit/Controls/ValueField.h"
#include "Views/Workspace/WindowFixture.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>

namespace {

class BandEditorTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        auto& p = Preferences::shared();
        savedSpace = p.editorSpace();
        savedPicker = p.editorPicker();
        savedRGB = p.rgbProfile();
        savedCMYK = p.cmykProfile();
        p.setEditorSpace(EditorSpace::hsb);
        p.setEditorPicker(EditorPicker::plane);
    }
    void TearDown() override
    {
        // The editor reacts to preference changes, so it goes before they are put back, and before
        // the base tear-down.
        editor.reset();
        auto& p = Preferences::shared();
        p.setEditorSpace(savedSpace);
        p.setEditorPicker(savedPicker);
        p.setRgbProfile(savedRGB);
        p.setCmykProfile(savedCMYK);
        WindowFixture::TearDown();
    }

    // A palette-builder workspace whose swatch 0 is `colour`, and its editor
    // following the swatch as the rows would.
    BandEditor& open(const TvColor& colour)
    {
        // The palette is set before the connection exists, so the editor gets its first colour
        // from the constructor alone. A second call in the same test replaces the editor, which
        // ends the old connection and leaves earlier references to it dangling.
        AppState& s = builder(2);
        state = &s;
        s.setCustomPalette({colour, TvColor(0, 0, 1)});
        editor = std::make_unique<BandEditor>(s, 0, colour);
        QObject::connect(&s, &AppState::customPaletteChanged, editor.get(),
                         [this] { editor->setColor(state->customPalette()[0]); });
        return *editor;
    }
    TvColor swatch() const { return state->customPalette()[0]; }

    AppState* state = nullptr;
    std::unique_ptr<BandEditor> editor;
    EditorSpace savedSpace{};
    EditorPicker savedPicker{};
    QString savedRGB, savedCMYK;
};

TEST_F(BandEditorTest, BufferedHueAndSaturationSurviveGreysAndBlack)
{
    BandEditor& e = open(TvColor(0.5, 0.5, 0.5));
    e.apply(0, 0.5); // hue on a grey: no change of colour, the slider stays
    EXPECT_EQ(swatch(), TvColor(0.5, 0.5, 0.5));
    EXPECT_DOUBLE_EQ(e.components()[0], 0.5);
    EXPECT_DOUBLE_EQ(e.componentSliders()[0]->value(), 0.5);
    EXPECT_NE(e.stops(1).last(), e.stops(1).first()); // the saturation gradient shows the hue
    // With the buffered hue 0.5 and brightness 0.5, full saturation gives r = 0.5 × (1 − 1) = 0
    // and g = b = 0.5. Without the buffer the hue would be 0 and the result a red.
    e.apply(1, 1);
    EXPECT_NEAR(swatch().r, 0, 1e-12);
    EXPECT_NEAR(swatch().g, 0.5, 1e-12);
    EXPECT_NEAR(swatch().b, 0.5, 1e-12);

    // A hex code drops the buffer: a grey's hue reads 0 again.
    e.apply(0, 0.25);
    // Selecting everything first makes the typed digits replace the old code, and Return commits
    // them.
    e.hexField()->setFocus();
    e.hexField()->selectAll();
    QTest::keyClicks(e.hexField(), QStringLiteral("808080"));
    QTest::keyClick(e.hexField(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e.components()[0], 0);

    // Black keeps its buffered saturation until brightness rises.
    BandEditor& b = open(TvColor(0, 0, 0));
    b.apply(0, 1.0 / 3);
    b.apply(1, 0.8);
    EXPECT_EQ(swatch(), TvColor(0, 0, 0));
    // Hue 1/3 is green, so at brightness 1 the green channel is 1 and the others are 1 − 0.8 =
    // 0.2.
    b.apply(2, 1);
    EXPECT_NEAR(swatch().g, 1, 1e-12);
    EXPECT_NEAR(swatch().r, 0.2, 1e-12);

    // A change of space drops the buffer.
    b.apply(2, 0);
    // The swatch is black again at this point, so a hue of 0 shows that the buffered 1/3 is gone.
    Preferences::shared().setEditorSpace(EditorSpace::hsl);
    EXPECT_DOUBLE_EQ(b.components()[0], 0);
}

TEST_F(BandEditorTest, PicksRememberTheHueOfGreysInRGB)
{
    Preferences::shared().setEditorSpace(EditorSpace::rgb);
    BandEditor& e = open(TvColor(1, 0, 0));
    // A buffer is planted by hand so that the pick can be seen to clear it. In RGB the hue is kept
    // in pickerHue under the swatch's index instead.
    state->setEditorBuffer(AppState::EditorBuffer{EditorSpace::rgb, 0, {1, 0, 0}, TvColor(1, 0, 0)});
    // Saturation 0 makes a grey, whose three RGB parts cannot hold the picked hue 0.4.
    e.applySpectrum(0.4, 0, 0.5);
    EXPECT_FALSE(state->editorBuffer());
    EXPECT_DOUBLE_EQ(state->pickerHue().at(0), 0.4);
    EXPECT_DOUBLE_EQ(e.spectrumHue(), 0.4);
    EXPECT_DOUBLE_EQ(static_cast<SpectrumField*>(e.picker())->hue(), 0.4);

    struct Case {
        double saturation;
        bool grey;
    };
    // The limit for counting as a grey lies between these two saturations: at 0.0004 the
    // remembered hue still applies, at 0.001 the colour's own hue takes over.
    for (const Case& c : {Case{0.0004, true}, Case{0.001, false}}) {
        const TvColor colour = TvColor(1, 1 - c.saturation, 1 - c.saturation);
        state->setCustomPalette({colour, TvColor(0, 0, 1)});
        EXPECT_EQ(e.spectrumHue() == 0.4, c.grey) << c.saturation;
    }
    // In HSL the picked hue goes into the buffer with the colour's S and L.
    Preferences::shared().setEditorSpace(EditorSpace::hsl);
    e.applySpectrum(0.75, 1, 1);
    ASSERT_TRUE(state->editorBuffer());
    // Full saturation and brightness give channels from 0 to 1, so L = (1 + 0) / 2 = 0.5.
    EXPECT_EQ(state->editorBuffer()->parts, (std::vector<double>{0.75, 1, 0.5}));
    // A hue that is not finite counts as 0.
    e.applySpectrum(std::numeric_limits<double>::quiet_NaN(), 1, 1);
    EXPECT_EQ(swatch(), TvColor(1, 0, 0));
}

TEST_F(BandEditorTest, FieldsAndSlidersRoundAndClamp)
{
    Preferences::shared().setEditorSpace(EditorSpace::rgb);
    BandEditor& e = open(TvColor(0, 0, 0));
    struct Case {
        const char* what;
        std::function<void()> act;
        TvColor expected;
    };
    // The cases run in order and each starts from the swatch the one before left. A slider at 0.5
    // gives 127.5 of 255, rounded to 128; 999 is held at 255; an empty field changes nothing;
    // opacity 0.505 is rounded to whole percent, 51.
    const Case cases[] = {
        {"slider at 0.5", [&] { emit e.componentSliders()[0]->changed(0.5); }, TvColor(128 / 255.0, 0, 0)},
        {"field 999", [&] { emit e.componentFields()[1]->committed("999"); }, TvColor(128 / 255.0, 1, 0)},
        {"field not a number", [&] { emit e.componentFields()[1]->committed(""); }, TvColor(128 / 255.0, 1, 0)},
        {"opacity 0.505", [&] { emit e.opacitySlider()->changed(0.505); }, TvColor(128 / 255.0, 1, 0, 0.51)},
        {"opacity field 0", [&] { emit e.opacityField()->committed("0"); }, TvColor(128 / 255.0, 1, 0, 0)},
        {"opacity field 300", [&] { emit e.opacityField()->committed("300"); }, TvColor(128 / 255.0, 1, 0, 1)},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(swatch(), c.expected) << c.what;
    }
    // The cut to the given length comes before the other characters are dropped: x12345 is cut to
    // x123 and then loses its x, leaving three digits.
    EXPECT_EQ(BandEditor::sanitiseNumber("x12345", 4), "123");
    EXPECT_EQ(BandEditor::sanitiseNumber("12345", 4), "1234");
    EXPECT_EQ(BandEditor::sanitiseHex("#ff00aa"), "ff00aa");
    EXPECT_EQ(BandEditor::sanitiseHex("123456789"), "12345678");

    Preferences::shared().setEditorSpace(EditorSpace::hsb);
    // The hue field takes degrees while the component is a fraction of a full turn, so 45 becomes
    // 0.125.
    emit e.componentFields()[0]->committed("45");
    EXPECT_NEAR(e.components()[0], 45.0 / 360, 1e-12);
}

TEST_F(BandEditorTest, HexFieldsByOpacityAndInTheChosenProfile)
{
    BandEditor& e = open(TvColor(1, 0, 0, 0.9995));
    EXPECT_EQ(e.hexField()->text(), "FF0000");
    // 0.998 × 255 = 254.49, which rounds to 254, or FE. At 0.9995 the colour counts as opaque and
    // the alpha digits are left out.
    state->setCustomPalette({TvColor(1, 0, 0, 0.998), TvColor(0, 0, 1)});
    EXPECT_EQ(e.hexField()->text(), "FF0000FE");
    emit e.hexField()->committed("00ff00");
    // Six digits carry no alpha, so the swatch becomes opaque instead of keeping 0.998.
    EXPECT_EQ(swatch(), TvColor(0, 1, 0, 1));
    emit e.hexField()->committed("12345"); // not 3, 6 or 8 digits
    EXPECT_EQ(swatch(), TvColor(0, 1, 0, 1));

    // Display P3 digits read back as Display P3: one changed digit moves one channel a little.
    Preferences::shared().setRgbProfile(QStringLiteral("Display P3"));
    const TvColor start(0.8, 0.3, 0.2);
    state->setCustomPalette({start, TvColor(0, 0, 1)});
    const QString shown = e.hexField()->text();
    // CC4D33 is the start colour in plain sRGB digits (0.8 × 255 = 204 = CC). The field has to
    // show something else, or the round trip below would say nothing about the profile.
    ASSERT_NE(shown, start.hexNoHash().isEmpty() ? "" : "CC4D33");
    const auto same = BandEditor::colourFromHex(shown);
    ASSERT_TRUE(same);
    // One step of an 8-bit channel is about 0.0039, so this tolerance covers the rounding to
    // digits.
    EXPECT_NEAR(same->r, start.r, 0.005);
    EXPECT_NEAR(same->g, start.g, 0.005);
    EXPECT_NEAR(same->b, start.b, 0.005);
}

TEST_F(BandEditorTest, AColourWithoutACMYKReadingHasNothingToEdit)
{
    auto& profiles = ColorProfiles::shared();
    profiles.loadIfNeeded();
    QString icc;
    for (const auto& profile : profiles.cmykProfiles())
        if (profile.path)
            icc = profile.name;
    if (icc.isEmpty())
        GTEST_SKIP() << "no ICC CMYK profile installed";
    Preferences::shared().setCmykProfile(icc);
    Preferences::shared().setEditorSpace(EditorSpace::cmyk);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BandEditor& e = open(TvColor(nan, 0, 0));
    ASSERT_EQ(e.componentFields().size(), 4);
    // U+2014 is an em dash, shown in place of a number.
    EXPECT_EQ(e.componentFields()[0]->text(), QString(QChar(0x2014)));
    emit e.componentSliders()[0]->changed(0.5);
    EXPECT_TRUE(std::isnan(swatch().r));
    // A printable colour edits through the profile.
    state->setCustomPalette({TvColor(0.2, 0.4, 0.6), TvColor(0, 0, 1)});
    // Slider 3 is the black ink. The sum is only held below 0.5 because a profile's full black
    // need not come back as exactly 0.
    emit e.componentSliders()[3]->changed(1.0);
    EXPECT_LT(swatch().r + swatch().g + swatch().b, 0.5);
}

TEST_F(BandEditorTest, ACommaDecimalLocaleChangesNothingAndTheWidthsFollowTheWindow)
{
    Preferences::shared().setEditorSpace(EditorSpace::hsb);
    BandEditor& e = open(TvColor(0.2, 0.4, 0.6));
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // points to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German));
    emit e.componentFields()[0]->committed("90");
    EXPECT_NEAR(e.components()[0], 0.25, 1e-12);
    EXPECT_EQ(e.opacityField()->text(), "100");
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, old.c_str());

    EXPECT_EQ(e.leftColumn()->width(), 232);
    state->setWindowSize(QSizeF(600, 400));
    // The left column gets what 220 and 12 leave of the window's width: 368 of 600.
    EXPECT_EQ(e.leftColumn()->maximumWidth(), 600 - 220 - 12);
    Preferences::shared().setEditorPicker(EditorPicker::wheel);
    EXPECT_TRUE(qobject_cast<ColorWheel*>(e.picker()));
}

} // namespace
