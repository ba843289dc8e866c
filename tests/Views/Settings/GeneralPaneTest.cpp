/*
 * Drives the General pane and its backdrop colour field with synthetic mouse, key and drop events,
 * then checks what was stored. The pane tests go through the shared Preferences object and the
 * front workspace. A test that depends on a starting value sets it before building the pane, and
 * the others compare against the value they find. The field tests need neither: they pass the
 * field a getter and a setter over a local variable, so reads, writes and the shown text can be
 * followed one by one.
 */
#include "Model/BlendSpace.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Settings/SettingsPanes.h"
#include "App/TaveloApp.h"
#include "Workspace/AppState.h"

#include <QLineEdit>
#include <QApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

SettingsPanes::StateSource front()
{
    return []() -> AppState& { return TaveloApp::frontWorkspace(); };
}

// An ASSERT inside a helper leaves only the helper, so a missing control is reported here and the
// calling test runs on to its own expectation. The resize comes first because segmentRect is asked
// for a point to click, and the control needs a real size for that.
void clickSegment(PrefSegmented* segments, int index)
{
    ASSERT_TRUE(segments);
    segments->resize(segments->sizeHint());
    QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(index).center());
}

} // namespace

TEST(GeneralPane, EachControlWritesItsSetting)
{
    auto& p = Preferences::shared();
    GeneralPane pane(front());
    pane.show();

    clickSegment(pane.segments(QStringLiteral("Theme")), 1);
    EXPECT_EQ(p.appearance(), Appearance::light);
    clickSegment(pane.segments(QStringLiteral("Type size")), 2);
    EXPECT_EQ(p.typeSize(), TypeSize::largest);
    clickSegment(pane.segments(QStringLiteral("Behind a transparent colour")), 3);
    EXPECT_EQ(p.swatchBackdrop(), SwatchBackdrop::black);
    clickSegment(pane.segments(QStringLiteral("Opens to")), 1);
    EXPECT_EQ(p.opensWith(), u"clean");
    clickSegment(pane.segments(QStringLiteral("Hang direction")), 0);
    EXPECT_EQ(p.hangSide(), u"left");

    struct Switch {
        const char* title;
        std::function<bool()> read;
    };
    // Each switch is compared with its own value before the click, so the check holds whichever
    // way the setting stood at the start.
    for (const Switch& s : {Switch{"Brush mark behind the palette", [&] { return p.showsWatermark(); }},
                            Switch{"Keep above other apps", [&] { return p.alwaysOnTop(); }},
                            Switch{"Collapse to strip when inactive", [&] { return p.collapseWhenInactive(); }}}) {
        PrefToggle* toggle = pane.toggle(QString::fromLatin1(s.title));
        ASSERT_TRUE(toggle) << s.title;
        const bool before = s.read();
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_NE(s.read(), before) << s.title;
    }
}

TEST(GeneralPane, StoredTextsMatchingNoSegmentShowTheFallbackAndStay)
{
    auto& p = Preferences::shared();
    // Neither "later" nor a null text belongs to a segment. The fallback is not simply the first
    // segment: "Opens to" shows 0, while "Hang direction" shows 1, although 0 is the segment that
    // writes "left". Showing a fallback must not write it back, or a value this pane does not know
    // would be lost just by opening it.
    p.setOpensWith(QStringLiteral("later"));
    p.setHangSide(QString());
    GeneralPane pane(front());
    EXPECT_EQ(pane.segments(QStringLiteral("Opens to"))->selected(), 0);
    EXPECT_EQ(pane.segments(QStringLiteral("Hang direction"))->selected(), 1);
    EXPECT_EQ(p.opensWith(), u"later");
    EXPECT_EQ(p.hangSide(), QString());
}

TEST(GeneralPane, BackdropFieldOnlyForAColourOrStrips)
{
    auto& p = Preferences::shared();
    // The pane is built while the field should be hidden, so the loop tests changes reaching a
    // live pane and not only its first layout. isVisible is true only when the ancestors are shown
    // too, hence the show below.
    p.setSwatchBackdrop(SwatchBackdrop::checkerboard);
    GeneralPane pane(front());
    pane.show();
    for (SwatchBackdrop backdrop : allCases<SwatchBackdrop>()) {
        p.setSwatchBackdrop(backdrop);
        const bool shown = backdrop == SwatchBackdrop::custom || backdrop == SwatchBackdrop::strips;
        EXPECT_EQ(pane.backdropField()->isVisible(), shown) << caseName(backdrop).toStdString();
    }
}

TEST(GeneralPane, ResetAsksFirstAndCancelChangesNothing)
{
    auto& p = Preferences::shared();
    p.setAlwaysOnTop(true);
    p.setShowsWatermark(true);
    p.setAppearance(Appearance::light);
    AppState& state = TaveloApp::frontWorkspace();
    state.setBlendSpace(BlendSpace::okLab);
    int asked = 0;
    bool answer = false;
    // The question goes back as it was: later tests ask the real one.
    const auto keptAsk = GeneralPane::askReset();
    const auto restore = qScopeGuard([&] { GeneralPane::askReset() = keptAsk; });
    GeneralPane::askReset() = [&](QWidget*) {
        ++asked;
        return answer;
    };
    GeneralPane pane(front());
    pane.show();
    QTest::mouseClick(pane.resetButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(p.alwaysOnTop());
    EXPECT_EQ(state.blendSpace(), BlendSpace::okLab);

    answer = true;
    QTest::mouseClick(pane.resetButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(p.alwaysOnTop());
    EXPECT_FALSE(p.showsWatermark());
    // Appearance is expected to stay at the light set above, while the two switches and the
    // workspace's blend space change.
    EXPECT_EQ(p.appearance(), Appearance::light);
    EXPECT_EQ(state.blendSpace(), BlendSpace::sRGB);
    EXPECT_FALSE(state.isCollapsed());
    // The pane stays open across the reset, so its own switch has to follow the stored value.
    EXPECT_FALSE(pane.toggle(QStringLiteral("Keep above other apps"))->isOn());
}

TEST(BackdropColourField, CommitsTheFirstColourOpaqueOrRestoresTheText)
{
    struct Case {
        const char* typed;
        std::optional<TvColor> written; // none: nothing written
        const char* shown;
    };
    // In decimal #336699 is 51, 102, 153, so the last case below types the starting colour in
    // another notation.
    const TvColor start = *TvColor::fromHex(u"#336699");
    for (const Case& c : {Case{"#f80", TvColor::fromHex(u"#FF8800"), "#FF8800"},
                          Case{"#11223380", TvColor::fromHex(u"#112233"), "#112233"},
                          Case{"rgb(255, 0, 0)", TvColor::fromHex(u"#FF0000"), "#FF0000"},
                          Case{"no colour here", std::nullopt, "#336699"},
                          Case{"", std::nullopt, "#336699"},
                          // The same colour in another notation: written again, the typing stays.
                          Case{"rgb(51, 102, 153)", start, "rgb(51, 102, 153)"}}) {
        // Each case starts over from the same colour and a new field, so no case sees what an
        // earlier one wrote.
        TvColor colour = start;
        int writes = 0;
        BackdropColourField field([&] { return colour; }, [&](const TvColor& c) {
            colour = c;
            ++writes;
        });
        field.show();
        EXPECT_EQ(field.field()->text(), u"#336699");
        field.field()->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(field.field(), Qt::Key_Return);
        // Writes are counted because the last case leaves the colour equal: only the count tells
        // that it was written again.
        EXPECT_EQ(writes, c.written ? 1 : 0) << c.typed;
        if (c.written) {
            EXPECT_EQ(colour.hex(), c.written->hex()) << c.typed;
            // Alpha in the typing is dropped: #11223380 is written as #112233 with alpha 1.
            EXPECT_EQ(colour.a, 1.0) << c.typed;
        }
        EXPECT_EQ(field.field()->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(BackdropColourField, TranslucentColoursShowEightDigitsAndOutsideChangesReplaceTyping)
{
    // Alpha is rounded to a byte before the digits are chosen: 0.5 gives 127.5, rounded to 128 or
    // 80 in hex, while 0.999 gives 254.7, rounded to 255, which counts as opaque and gets six
    // digits.
    EXPECT_EQ(BackdropColourField::textOf(TvColor{1, 0, 0, 0.5}), u"#FF000080");
    EXPECT_EQ(BackdropColourField::textOf(TvColor{1, 0, 0, 0.999}), u"#FF0000");

    TvColor colour{1, 0, 0, 0.5};
    BackdropColourField field([&] { return colour; }, [&](const TvColor& c) { colour = c; });
    field.show();
    EXPECT_EQ(field.field()->text(), u"#FF000080");
    // Return commits even when nothing was typed, so the translucent colour the field was showing
    // becomes opaque.
    QTest::keyClick(field.field(), Qt::Key_Return);
    EXPECT_EQ(colour.a, 1.0);
    EXPECT_EQ(field.field()->text(), u"#FF0000");

    field.field()->setText(QStringLiteral("typing"));
    colour = TvColor{0, 0, 1, 1};
    // The field has only a getter to read from, so whoever changes the colour outside has to make
    // this call. It discards unfinished typing.
    field.colourMayHaveChanged();
    EXPECT_EQ(field.field()->text(), u"#0000FF");
}

TEST(BackdropColourField, DroppedTextSetsTheFirstColourOpaque)
{
    TvColor colour{0, 0, 0, 1};
    BackdropColourField field([&] { return colour; }, [&](const TvColor& c) { colour = c; });
    field.show();
    QMimeData data;
    // Two colours on two lines: the first one wins, and its alpha digits 44 are dropped.
    data.setText(QStringLiteral("#11223344\n#FFFFFF"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&field, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Polled, so the test also allows a colour that is set only after the drop event has returned.
    QTRY_COMPARE(colour.hex(), QStringLiteral("#112233"));
    EXPECT_EQ(colour.a, 1.0);
}
