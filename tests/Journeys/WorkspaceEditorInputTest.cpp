// A seed's editor under real input: typed hex codes, drags and arrow keys on
// its sliders and picking surfaces, the hue at the ends of its scale, and Tab
// through the open inspector.
#include "WorkspaceInputFixture.h"

#include "Views/Kit/Controls/ColorWheel.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Controls/SpectrumField.h"
#include "Views/Kit/Controls/ValueField.h"
#include "Views/Workspace/Bands/DetailStop.h"

#include <QPointer>

#include <cmath>
#include <functional>

TEST_F(WorkspaceInput, ReturnOnAnEightDigitHexKeepsTheWindowAndTheKeyboard)
{
    QPointer<BandEditor> editor = openRampEditor();
    ASSERT_TRUE(editor);
    QPointer<ValueField> hex = editor->hexField();
    RealInput::reveal(hex);
    RealInput::click(hex, hex->rect().center());
    ASSERT_TRUE(hex->hasFocus());
    RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
    RealInput::type(opened.window, QStringLiteral("FF00AA80"));
    RealInput::keys(opened.window, Qt::Key_Return);

    EXPECT_EQ(first().hexWithAlpha().toUpper(), QStringLiteral("FF00AA80"));
    ASSERT_TRUE(editor);
    ValueField* now = editor->hexField();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->hasFocus()) << "the keyboard stays in the hex field";
    EXPECT_EQ(now->text().toUpper(), QStringLiteral("FF00AA80"));

    // Back to six digits the same way.
    RealInput::type(opened.window, QStringLiteral("00FF00"));
    RealInput::keys(opened.window, Qt::Key_Return);
    EXPECT_EQ(first().hexWithAlpha().toUpper(), QStringLiteral("00FF00FF"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->hexField()->hasFocus());
}

// Every point of a drag and every key press reaches the seed: the open
// inspector and editor follow the colour where they are.
TEST_F(WorkspaceInput, DragsAndArrowKeysOnASeedsEditorKeepGoingToTheEnd)
{
    QPointer<BandEditor> editor = openRampEditor();
    ASSERT_TRUE(editor);
    QPointer<BandDetail> detail = find<BandDetail>(opened.window);
    ASSERT_TRUE(detail);

    // Saturation slider: the last point of the drag is the value.
    QPointer<GradientSlider> saturation = editor->componentSliders().value(1);
    ASSERT_TRUE(saturation);
    RealInput::reveal(saturation);
    const double y = saturation->rect().height() / 2.0;
    const double endX = saturation->width() * 0.3;
    const double wanted = std::round(saturation->valueAt(endX) * 100) / 100;
    RealInput::drag(saturation, {saturation->width() * 0.9, y}, {endX, y});
    EXPECT_NEAR(first().hsb().s, wanted, 0.006);
    EXPECT_TRUE(saturation) << "the slider under the pointer stayed";

    // The spectrum plane: saturation across, brightness down.
    QPointer<SpectrumField> spectrum = find<SpectrumField>(opened.window);
    ASSERT_TRUE(spectrum);
    RealInput::reveal(spectrum);
    const QRectF plane = spectrum->planeRect();
    const QPointF planeEnd = plane.topLeft() + QPointF(plane.width() * 0.7, plane.height() * 0.4);
    RealInput::drag(spectrum, plane.topLeft() + QPointF(plane.width() * 0.2, plane.height() * 0.8), planeEnd);
    EXPECT_NEAR(first().hsb().s, 0.7, 0.02);
    EXPECT_NEAR(first().hsb().b, 0.6, 0.02);

    // The hue strip, top to a third of the way down: 120 degrees.
    ASSERT_TRUE(spectrum);
    const QRectF strip = spectrum->stripRect();
    RealInput::drag(spectrum, {strip.center().x(), strip.top() + 2},
                    {strip.center().x(), strip.top() + strip.height() / 3});
    EXPECT_NEAR(first().hsb().h * 360, 120, 1.5);

    // Five presses of → on the focused hue slider: five degrees.
    ASSERT_TRUE(editor);
    QPointer<GradientSlider> hue = editor->componentSliders().value(0);
    ASSERT_TRUE(hue);
    hue->setFocus(Qt::TabFocusReason);
    RealInput::pump();
    const double before = first().hsb().h * 360;
    RealInput::keys(opened.window, Qt::Key_Right, 5);
    EXPECT_NEAR(first().hsb().h * 360, before + 5, 0.6);
    EXPECT_TRUE(hue && hue->hasFocus()) << "the slider keeps the keyboard";
    EXPECT_TRUE(detail) << "the inspector was followed, not made anew";
}

// A seed's editor in HSB keeps the hue it shows: the end of the hue slider and
// the bottom of the hue strip read 360, and a grey typed in reads 0, in every
// blend space and on the seeds of harmonies too, as on a hand-built swatch.
TEST_F(WorkspaceInput, ASeedsHueHoldsAtTheEndOfTheScaleAndReadsZeroOnGreys)
{
    struct Case {
        const char* name;
        HarmonyMode mode;
        BlendSpace space;
    };
    const Case cases[] = {
        {"ramp in OKLab", HarmonyMode::ramp, BlendSpace::okLab},
        {"ramp in sRGB", HarmonyMode::ramp, BlendSpace::sRGB},
        {"triadic in OKLab", HarmonyMode::triadic, BlendSpace::okLab},
        {"triadic in sRGB", HarmonyMode::triadic, BlendSpace::sRGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened = openWorkspace([&c](AppState& s) {
            s.setMode(c.mode);
            s.setBlendSpace(c.space);
            s.setFirst(TvColor(0, 0.5, 1));
            s.setLast(TvColor(1, 1, 1));
        });
        AppState& s = *opened.state;
        const qint64 seed = *s.seedIndices().begin();
        s.setExpandedBands({seed});
        s.setEditingBands({seed});
        QTest::qWait(500);
        RealInput::pump();
        QPointer<BandEditor> editor = find<BandEditor>(opened.window);
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->band(), seed);

        // 00AA00, then the hue slider dragged past its right end.
        QPointer<ValueField> hex = editor->hexField();
        RealInput::reveal(hex);
        RealInput::click(hex, hex->rect().center());
        RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
        RealInput::type(opened.window, QStringLiteral("00AA00"));
        RealInput::keys(opened.window, Qt::Key_Return);
        ASSERT_TRUE(editor);
        QPointer<GradientSlider> hue = editor->componentSliders().value(0);
        ASSERT_TRUE(hue);
        RealInput::reveal(hue);
        const double y = hue->rect().height() / 2.0;
        RealInput::drag(hue, {hue->width() * 0.5, y}, {hue->width() + 20.0, y});
        ASSERT_TRUE(editor && hue);
        EXPECT_EQ(editor->componentFields().value(0)->text(), QStringLiteral("360")) << "after the slider";
        EXPECT_DOUBLE_EQ(hue->value(), 1.0);

        // Back to green, then the hue strip to its very bottom.
        RealInput::click(editor->hexField(), editor->hexField()->rect().center());
        RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
        RealInput::type(opened.window, QStringLiteral("00AA00"));
        RealInput::keys(opened.window, Qt::Key_Return);
        QPointer<SpectrumField> spectrum = find<SpectrumField>(opened.window);
        ASSERT_TRUE(spectrum && editor);
        RealInput::reveal(spectrum);
        const QRectF strip = spectrum->stripRect();
        RealInput::drag(spectrum, strip.center(), {strip.center().x(), strip.bottom() + 10});
        ASSERT_TRUE(editor && spectrum);
        EXPECT_EQ(editor->componentFields().value(0)->text(), QStringLiteral("360")) << "after the strip";
        EXPECT_DOUBLE_EQ(spectrum->hue(), 1.0);

        // Greys typed in read hue 0, and the saturation gradient and the plane show red.
        for (const QString& grey : {QStringLiteral("333333"), QStringLiteral("808080"), QStringLiteral("FFFFFF")}) {
            SCOPED_TRACE(grey.toStdString());
            RealInput::click(editor->hexField(), editor->hexField()->rect().center());
            RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
            RealInput::type(opened.window, grey);
            RealInput::keys(opened.window, Qt::Key_Return);
            ASSERT_TRUE(editor && spectrum);
            EXPECT_EQ(editor->componentFields().value(0)->text(), QStringLiteral("0"));
            EXPECT_EQ(spectrum->hue(), 0.0);
            const QColor fullSaturation = editor->componentSliders().value(1)->stops().last();
            EXPECT_EQ(fullSaturation.hue(), 0) << fullSaturation.name().toStdString();
        }
        opened.window->close();
        RealInput::pump();
    }
}

// A click on a picking surface gives that part the keyboard: its focus ring
// shows and the arrow keys step what was clicked, as after Tab.
TEST_F(WorkspaceInput, AClickOnAPickingSurfaceGivesItTheArrowKeys)
{
    QPointer<BandEditor> editor = openRampEditor();
    ASSERT_TRUE(editor);
    struct Part {
        const char* name;
        EditorPicker picker;
        std::function<QPointF(QWidget*)> at;   // where the click lands
        std::function<QWidget*(QWidget*)> stop; // the part that should take the keys
        Qt::Key key;
        int hueSteps;        // degrees one press adds
        double saturationStep;
    };
    const Part parts[] = {
        {"plane", EditorPicker::plane,
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->planeRect().center(); },
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->planeStop(); }, Qt::Key_Right, 0, 0.01},
        {"hue strip", EditorPicker::plane,
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->stripRect().center(); },
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->stripStop(); }, Qt::Key_Down, 1, 0},
        {"ring", EditorPicker::wheel,
         [](QWidget* w) {
             const auto g = static_cast<ColorWheel*>(w)->geometry();
             return g.centre + QPointF(0, (g.outer + g.inner) / 2);
         },
         [](QWidget* w) { return static_cast<ColorWheel*>(w)->ringStop(); }, Qt::Key_Right, 1, 0},
        {"triangle", EditorPicker::wheel,
         [](QWidget* w) { return static_cast<ColorWheel*>(w)->geometry().centre; },
         [](QWidget* w) { return static_cast<ColorWheel*>(w)->triangleStop(); }, Qt::Key_Right, 0, 0.01},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        Preferences::shared().setEditorPicker(part.picker);
        RealInput::pump();
        ASSERT_TRUE(editor);
        QPointer<QWidget> picker = editor->picker();
        ASSERT_TRUE(picker);
        // The keyboard starts elsewhere: in the hex field.
        RealInput::reveal(picker);
        editor->hexField()->setFocus(Qt::TabFocusReason);
        RealInput::pump();
        RealInput::click(picker, part.at(picker));
        ASSERT_TRUE(picker);
        EXPECT_EQ(QApplication::focusWidget(), part.stop(picker)) << "focus is on " << describe(focus());
        const TvColor::HSB before = first().hsb();
        RealInput::keys(opened.window, part.key);
        const TvColor::HSB after = first().hsb();
        EXPECT_NEAR((after.h - before.h) * 360, part.hueSteps, 0.6);
        EXPECT_NEAR(after.s - before.s, part.saturationStep, 0.002);
    }
}

// Tab runs through the open inspector as it reads on the screen: the controls
// row, then the editor's left column top to bottom, then its picker.
TEST_F(WorkspaceInput, TabFollowsTheInspectorsOrderOnTheScreen)
{
    for (EditorSpace space : {EditorSpace::hsb, EditorSpace::cmyk}) {
        SCOPED_TRACE(int(space));
        Preferences::shared().setEditorSpace(space);
        QPointer<BandEditor> editor = openRampEditor();
        ASSERT_TRUE(editor);
        QPointer<BandDetail> detail = find<BandDetail>(opened.window);
        ASSERT_TRUE(detail);
        // A translucent colour remakes the hex field; the order holds.
        opened.state->setFirst(TvColor(1, 0, 0, 0.5));
        RealInput::pump();

        using Stop = BandDetail::EditorStop;
        std::vector<QWidget*> wanted;
        for (Stop s : {Stop::space, Stop::picker, Stop::panel, Stop::copy, Stop::tearOff, Stop::adjust, Stop::bench,
                       Stop::contrast})
            if (detail->stop(s) && detail->stop(s)->isVisible())
                wanted.push_back(detail->stop(s));
        wanted.push_back(editor->hexField());
        // The eyedropper beside it takes the keyboard too.
        wanted.push_back(editor->eyedropper());
        const auto sliders = editor->componentSliders();
        const auto fields = editor->componentFields();
        for (int i = 0; i < sliders.size(); ++i) {
            wanted.push_back(sliders[i]);
            wanted.push_back(fields[i]);
        }
        wanted.push_back(editor->opacitySlider());
        wanted.push_back(editor->opacityField());
        auto* spectrum = qobject_cast<SpectrumField*>(editor->picker());
        ASSERT_NE(spectrum, nullptr);
        wanted.push_back(spectrum->planeStop());
        wanted.push_back(spectrum->stripStop());

        wanted.front()->setFocus(Qt::TabFocusReason);
        RealInput::pump();
        std::vector<QWidget*> walked{focus()};
        for (size_t i = 1; i < wanted.size(); ++i) {
            RealInput::keys(opened.window, Qt::Key_Tab);
            walked.push_back(focus());
        }
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_EQ(walked[i], wanted[i]) << "stop " << i << ": wanted " << describe(wanted[i]) << ", got "
                                            << describe(walked[i]);
        // And back again with Shift+Tab.
        for (size_t i = wanted.size() - 1; i > 0; --i) {
            RealInput::keys(opened.window, Qt::Key_Backtab, 1, Qt::ShiftModifier);
            EXPECT_EQ(focus(), wanted[i - 1]) << "back to " << describe(wanted[i - 1]);
        }
        opened.window->close();
        RealInput::pump();
    }
}
