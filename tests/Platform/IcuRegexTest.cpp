/*
 * Pins down how IcuRegex finds, groups and replaces text: offsets in UTF-16 units, ICU's Unicode
 * classes, groups that took no part, invalid patterns and empty matches. The last test shares one
 * const object between threads.
 */
#include "Platform/IcuRegex.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>

TEST(IcuRegex, OffsetsAreUtf16Units)
{
    const IcuRegex re(QStringLiteral("#([0-9a-f]{3})\\b"));
    const QString text = QStringLiteral("😀 é #abc");
    const auto m = re.firstMatch(text);
    ASSERT_TRUE(m);
    // Emoji 0 and 1, space 2, é 3, space 4, so "#" stands at 5. The end is exclusive: 5 + 4 = 9.
    EXPECT_EQ(m->start, 5); // the emoji is two units
    EXPECT_EQ(m->end, 9);
    EXPECT_EQ(m->group(text, 1), u"abc");
}

TEST(IcuRegex, ClassesAndBoundariesAreIcus)
{
    // \w takes letters of every script, \d every decimal digit, \s the
    // Unicode spaces; \b sits between word and non-word characters.
    EXPECT_TRUE(IcuRegex(QStringLiteral("^\\w+$")).contains(u"éß漢字_1"));
    // Arabic-Indic digits, and below them the no-break space.
    EXPECT_TRUE(IcuRegex(QStringLiteral("^\\d+$")).contains(u"\u0661\u0662"));
    EXPECT_TRUE(IcuRegex(QStringLiteral("^\\s$")).contains(u"\u00a0"));
    // The é is a word character, so no boundary lies before the "r".
    EXPECT_FALSE(IcuRegex(QStringLiteral("\\bred\\b")).contains(u"éred"));
    EXPECT_TRUE(IcuRegex(QStringLiteral("\\bred\\b")).contains(u"-red-"));
    EXPECT_TRUE(IcuRegex(QStringLiteral("(?<![A-Za-z])rgb\\("), IcuRegex::Option::caseInsensitive)
                    .contains(u"x RGB("));
    // The lookbehind sees the "A" before "rGb(" and refuses the match.
    EXPECT_FALSE(IcuRegex(QStringLiteral("(?<![A-Za-z])rgb\\("), IcuRegex::Option::caseInsensitive)
                     .contains(u"ArGb("));
}

TEST(IcuRegex, GroupsThatTookNoPart)
{
    const IcuRegex re(QStringLiteral("(a)|(b)"));
    const QString text = QStringLiteral("b");
    const auto m = re.firstMatch(text);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->groups.size(), 2);
    // A group that took no part has −1 for both start and end, and its text is empty; so is the
    // text of a group number past the last.
    EXPECT_EQ(m->groups[0], std::make_pair(qsizetype(-1), qsizetype(-1)));
    EXPECT_TRUE(m->group(text, 1).isEmpty());
    EXPECT_EQ(m->group(text, 2), u"b");
    EXPECT_TRUE(m->group(text, 3).isEmpty());
}

TEST(IcuRegex, InvalidPatternNeverMatches)
{
    const IcuRegex re(QStringLiteral("(unclosed"));
    EXPECT_FALSE(re.isValid());
    EXPECT_FALSE(re.contains(u"unclosed"));
    // The text equals the pattern, which shows that a broken pattern is not searched for
    // literally; replacing hands the text back unchanged.
    EXPECT_TRUE(re.matches(u"(unclosed").empty());
    EXPECT_EQ(re.replaced(u"(unclosed", u"x"), u"(unclosed");
}

TEST(IcuRegex, MatchesAndReplacement)
{
    const IcuRegex re(QStringLiteral("(^|;)//[^\\n]*"));
    // $1 is empty for the first comment and ";" for the second, so the semicolon survives. The
    // newline stays because the class stops before it.
    EXPECT_EQ(re.replaced(u"//a\nb;//c", u"$1"), u"\nb;");
    // A backslash makes the next "$" literal, and $0 is the whole match.
    EXPECT_EQ(IcuRegex(QStringLiteral("o")).replaced(u"foo", u"\\$1[$0]"), u"f$1[o]$1[o]");
    // Empty matches step on instead of looping.
    EXPECT_EQ(IcuRegex(QStringLiteral("x*")).matches(u"abc").size(), 4u);
    const IcuRegex from(QStringLiteral("a"));
    // The second argument says where the search starts; the offsets still count from the start of
    // the text.
    EXPECT_EQ(from.firstMatch(u"aXa", 1)->start, 2);
    EXPECT_FALSE(from.firstMatch(u"a", 2));
    EXPECT_TRUE(from.matches(QStringView()).empty());
}

TEST(IcuRegex, OneInstanceFromManyThreads)
{
    const IcuRegex re(QStringLiteral("#([0-9a-f]{6})"));
    QString text;
    // The numbers run from 000000 to 0001f3 in hexadecimal, so the n-th match must read n, which
    // shows lost, repeated or mixed-up matches.
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("color: #%1; ").arg(i, 6, 16, QLatin1Char('0'));
    // Each job writes its own element, and the elements of an array are separate objects, so no
    // lock is needed.
    std::array<bool, 16> results{};
    TestSupport::onThreads(int(results.size()), [&](int job) {
        bool ok = true;
        for (int round = 0; round < 20; ++round) {
            int count = 0;
            re.forEachMatch(text, [&](const IcuRegex::Match& m) {
                ok = ok && m.group(text, 1) == QStringLiteral("%1").arg(count, 6, 16, QLatin1Char('0'));
                ++count;
                return true;
            });
            ok = ok && count == 500;
        }
        results[job] = ok;
    });
    for (const bool ok : results)
        EXPECT_TRUE(ok);
}
