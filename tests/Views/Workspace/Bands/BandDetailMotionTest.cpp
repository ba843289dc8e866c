// The inspector's editor easing in and out: growing from nothing, fading
// out as the detail shuts, and its opening section fading in.
#include "BandDetailFixture.h"

// The editor grows in from nothing to its natural height, also under reduced
// motion, and follows a new height when the space changes its rows.
TEST_F(BandDetailTest, TheEditorGrowsInFromNothing)
{
    AppState& s = palette(3);
    BandDetail& d = inspect(s, 1);
    s.toggleEditor(1);
    ASSERT_TRUE(d.editor());
    QWidget* frame = d.editorFrame();
    ASSERT_TRUE(frame);
    const int natural = d.editor()->sizeHint().height();
    EXPECT_EQ(s.measuredEditorHeight(), natural);
    EXPECT_EQ(frame->height(), 0);
    scheduler.advance(0.08);
    EXPECT_GT(frame->height(), 0);
    EXPECT_LT(frame->height(), natural);
    scheduler.advance(0.1);
    EXPECT_EQ(frame->height(), natural);
    EXPECT_EQ(d.editor()->y(), 0);

    // CMYK has one slider row more: the measured height and the frame follow.
    Preferences::shared().setEditorSpace(EditorSpace::cmyk);
    QCoreApplication::sendPostedEvents();
    const int taller = d.editor()->sizeHint().height();
    EXPECT_GT(taller, natural);
    EXPECT_EQ(s.measuredEditorHeight(), taller);
    scheduler.advance(0.2);
    EXPECT_EQ(frame->height(), taller);
    s.toggleEditor(1);
    EXPECT_FALSE(d.editorFrame());
}

TEST_F(BandDetailTest, TheClosedEditorFadesOutAsTheDetailEasesShut)
{
    AppState& s = palette(3);
    auto natural = [](BandDetail& d) {
        return d.hasHeightForWidth() ? d.heightForWidth(d.width()) : d.sizeHint().height();
    };
    auto openFully = [&](BandDetail& d) {
        s.toggleEditor(1);
        scheduler.advance(0.2);
        EXPECT_TRUE(d.editor());
        return natural(d);
    };

    // Reduced motion: the detail shuts at once, nothing fades.
    BandDetail* d = &inspect(s, 1);
    openFully(*d);
    s.toggleEditor(1);
    EXPECT_FALSE(d->editorFade());
    const int closed = natural(*d);

    hints.setValues({.reduceMotion = false});
    const int open = openFully(*d);
    ASSERT_GT(open, closed);
    s.toggleEditor(1);
    EXPECT_FALSE(d->editor());
    ASSERT_TRUE(d->editorFade());
    EXPECT_EQ(*d->editorFade(), 1);
    EXPECT_EQ(natural(*d), open);
    scheduler.advance(0.08);
    ASSERT_TRUE(d->editorFade());
    EXPECT_GT(*d->editorFade(), 0);
    EXPECT_LT(*d->editorFade(), 0.5); // ease-out: more than half gone at half time
    EXPECT_GT(natural(*d), closed);
    EXPECT_LT(natural(*d), open);
    scheduler.advance(0.1);
    EXPECT_FALSE(d->editorFade());
    EXPECT_EQ(natural(*d), closed);

    // Reopened mid-fade: the editor is back and grows in; the picture is gone.
    openFully(*d);
    s.toggleEditor(1);
    scheduler.advance(0.05);
    s.toggleEditor(1);
    EXPECT_TRUE(d->editor());
    EXPECT_FALSE(d->editorFade());
    scheduler.advance(0.2);
    EXPECT_EQ(natural(*d), open);

    // Gone mid-fade: the pending steps find nothing to touch.
    s.toggleEditor(1);
    scheduler.advance(0.05);
    ASSERT_TRUE(d->editorFade());
    detail.reset();
    scheduler.advance(0.3);
}

TEST_F(BandDetailTest, TheOpeningEditorSectionFadesIn)
{
    AppState& s = palette(3);

    // Reduced motion: the section is there at once.
    BandDetail* d = &inspect(s, 1);
    s.toggleEditor(1);
    ASSERT_TRUE(d->editor());
    EXPECT_FALSE(d->sectionFade());
    s.toggleEditor(1);

    hints.setValues({.reduceMotion = false});
    s.toggleEditor(1);
    ASSERT_TRUE(d->sectionFade());
    EXPECT_EQ(*d->sectionFade(), 0);
    scheduler.advance(0.08);
    ASSERT_TRUE(d->sectionFade());
    EXPECT_GT(*d->sectionFade(), 0.5); // ease-out: more than half in at half time
    EXPECT_LT(*d->sectionFade(), 1);
    scheduler.advance(0.1);
    EXPECT_FALSE(d->sectionFade());

    // Closed mid-fade: the fade ends and the editor fades out from a fully shown section.
    s.toggleEditor(1);
    scheduler.advance(0.2);
    s.toggleEditor(1);
    scheduler.advance(0.05);
    s.toggleEditor(1);
    EXPECT_FALSE(d->sectionFade());
    ASSERT_TRUE(d->editorFade());
    EXPECT_EQ(*d->editorFade(), 1);

    // Reopened mid-fade-out, then gone mid-fade-in: the pending steps find nothing to touch.
    scheduler.advance(0.05);
    s.toggleEditor(1);
    ASSERT_TRUE(d->sectionFade());
    EXPECT_LT(*d->sectionFade(), 1);
    scheduler.advance(0.05);
    detail.reset();
    scheduler.advance(0.3);
}
