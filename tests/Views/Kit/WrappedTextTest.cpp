#include "Views/Kit/Text/WrappedText.h"

#include "Services/Typeface.h"

#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The height the text takes at `width`, laid out afresh.
int fresh(const WrappedText& shown, const QFont& font, double spacing, int width)
{
    WrappedText copy(shown.text(), font, {});
    copy.setLineSpacing(spacing);
    return copy.heightForWidth(width);
}

} // namespace

// The height at a width is kept between layout passes; every change that moves
// it, and every other width, must be seen by the next ask.
TEST(WrappedTextTest, TheHeightFollowsEveryChangeOfTextSpacingAndWidth)
{
    Typeface::registerFonts();
    const QFont font = Typeface::mincho(13, QFont::Normal);
    const QString sentence = QStringLiteral("Colour is the keyboard, the eyes are the hammers. ");
    WrappedText text(sentence, font, {});
    double spacing = 0;
    int width = 200;
    ASSERT_EQ(text.heightForWidth(width), fresh(text, font, spacing, width));

    struct Row {
        const char* name;
        std::function<void(WrappedText&)> change;
    };
    const Row rows[] = {
        {"longer text", [&](WrappedText& t) { t.setText(sentence.repeated(4)); }},
        {"line spacing", [&](WrappedText& t) { t.setLineSpacing(spacing = 6); }},
        {"narrower", [&](WrappedText&) { width = 120; }},
        {"wider", [&](WrappedText&) { width = 400; }},
        {"shorter text", [&](WrappedText& t) { t.setText(QStringLiteral("Short")); }},
    };
    for (const Row& row : rows) {
        const int before = text.heightForWidth(width);
        row.change(text);
        const int after = text.heightForWidth(width);
        EXPECT_EQ(after, fresh(text, font, spacing, width)) << row.name;
        EXPECT_NE(after, before) << row.name;
        EXPECT_EQ(text.sizeHint().height(), text.heightForWidth(text.sizeHint().width())) << row.name;
    }
}
