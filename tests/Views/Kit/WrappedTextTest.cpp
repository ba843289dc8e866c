#include "Views/Kit/Text/WrappedText.h"

#include "Services/Typeface.h"

#include <QImage>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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

// The text is shaped once and broken into lines again at each width asked
// for: what is drawn at a width must not depend on the widths asked before.
TEST(WrappedTextTest, LinesBrokenAgainAfterOtherWidthsDrawAsFreshOnes)
{
    Typeface::registerFonts();
    const QFont font = Typeface::mincho(13, QFont::Normal);
    const QString quote = QStringLiteral("\u201CColour is the keyboard, the eyes are the hammers, the soul is the "
                                         "piano with many strings.\u201D \u65E5\u6CA1 Caf\u00E9");
    const auto make = [&] {
        auto text = std::make_unique<WrappedText>(quote, font, [](const Palette& p) { return p.ink; });
        text->setAlignment(Qt::AlignHCenter);
        text->setLineSpacing(4);
        return text;
    };
    const auto drawn = [](WrappedText& text, int width) {
        text.resize(width, text.heightForWidth(width));
        QImage image(text.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        text.render(&image);
        return image;
    };
    const auto kept = make();
    for (int width : {400, 90, 260})
        drawn(*kept, width);
    for (int width : {120, 260, 400, 90}) {
        // Laid out at another width in between.
        static_cast<void>(kept->lineCount(width + 33));
        const auto fresh = make();
        EXPECT_EQ(kept->lineCount(width), fresh->lineCount(width)) << width;
        EXPECT_EQ(kept->heightFor(width), fresh->heightFor(width)) << width;
        EXPECT_EQ(drawn(*kept, width), drawn(*fresh, width)) << width;
    }
}
