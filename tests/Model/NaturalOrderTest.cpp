#include "Model/NaturalOrder.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unicode/ucol.h>
#include <unicode/uset.h>

TEST(NaturalOrder, Table)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {u"Font 9", u"Font 10", -1},
        {u"font 10", u"Font 9", 1},
        // Case weighs after the letters; equal names are told apart, so the order is total.
        {u"abc", u"ABC", -1},
        {u"Press 007", u"Press 7", -1},
        {u"abc", u"abc", 0},
        {u"a", u"ab", -1},
        {u"", u"a", -1},
        {u"x2y", u"x10", -1},
        {u"99999999999999999999999", u"100000000000000000000000", -1},
        {u"Palette 9", u"Palette 10", -1},
        {u"beach", u"Coral", -1},
        {u"Coral", u"beach", 1},
        {u"École", u"Zinc", -1},
        {u"Éclat", u"École", -1},
        {u"eclat", u"Éclat", -1},
        // A number goes on in the digits of another script: 1231 after 133.
        {u"Mix 123\u0661", u"Mix 133", 1},
        {u"123\u0661", u"133", 1},
    };
    for (const Case& c : cases) {
        const int got = naturalCompare(QStringView(c.a), QStringView(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << QString::fromUtf16(c.a).toStdString();
        // The sort keys order the same way; only code units tell apart what
        // the collation finds equal.
        const QByteArray ka = naturalSortKey(QStringView(c.a));
        const QByteArray kb = naturalSortKey(QStringView(c.b));
        const int byKey = ka.compare(kb);
        const int keyed = byKey != 0 ? byKey : QStringView(c.a).compare(QStringView(c.b));
        EXPECT_EQ((keyed > 0) - (keyed < 0), c.sign) << "keyed: " << QString::fromUtf16(c.a).toStdString();
    }
}

// Names that part at a letter or a number are ordered without the collator:
// every pair of a set of such names (and of names that are not) is ordered
// as the collator's own keys order it.
namespace {

// Every pair compares as the collator's sort keys order it, ties by code unit.
void expectOrderedAsKeyed(const QStringList& names)
{
    for (const QString& a : names) {
        const QByteArray ka = naturalSortKey(a);
        for (const QString& b : names) {
            const QByteArray kb = naturalSortKey(b);
            const int byKey = ka.compare(kb);
            const int keyed = byKey != 0 ? byKey : QStringView(a).compare(QStringView(b));
            const int got = naturalCompare(a, b);
            ASSERT_EQ((got > 0) - (got < 0), (keyed > 0) - (keyed < 0))
                << a.toStdString() << " | " << b.toStdString();
        }
    }
}

} // namespace

TEST(NaturalOrder, QuickOrderAgreesWithTheCollator)
{
    const char16_t* const pieces[] = {u"Blue", u"blue", u"BLUE", u"Blu",  u"Coral",     u"coral", u"a",  u"A",  u"z",
                                      u"\u00c4", u" ",   u"-",    u"_",    u".",         u"0",     u"007", u"7", u"9",
                                      u"10",   u"12",   u"123",  u"1a",   u"e\u0301", u"\u00df", u"x",  u"ch", u"aa"};
    QStringList names;
    for (const char16_t* first : pieces)
        for (const char16_t* second : pieces)
            names << QString::fromUtf16(first) + QString::fromUtf16(second)
                  << QString::fromUtf16(first) + u' ' + QString::fromUtf16(second);
    expectOrderedAsKeyed(names);
}

// Names with the same start past ASCII that part at a letter or a number
// after it ("Café crème 9", "Café crème 10") are ordered as the collator
// orders them, also where the start ends in a character that joins or
// weighs with what follows: a combining mark, a digit of another script, a
// letter the collator joins with the next.
TEST(NaturalOrder, QuickOrderAgreesWithTheCollatorPastAscii)
{
    const char16_t* const starts[] = {
        u"Caf\u00e9 cr\u00e8me ", u"\u65e5\u6ca1", u"\u65e5\u6ca1 ", u"\u0417\u0430\u043a\u0430\u0442 ",
        u"\u0398\u03ac\u03bb\u03b1\u03c3\u03c3\u03b1", u"e\u0301", u"e\u0301 ", u"\u0661", u"\uff11", u"x\u0661",
        u"\U0001D7CF", u"L\u00b7", u"l\u00b7", u"\u0e40", u"\u30ab\u30fc", u"\u00c5", u"\u00e6 ", u"\u00df", u"\u0131"};
    const char16_t* const tails[] = {u"0", u"1", u"2", u"9", u"10", u"12", u"007", u"7", u"a", u"A", u"b", u"B",
                                     u"z", u"1a", u"a1", u"ab", u"b\u0301", u"1\u0301", u" a", u"-", u"", u"aa",
                                     u"ch", u"l", u"L", u"\u00e9", u"123\u0661", u"133", u"12\uff11"};
    QStringList names;
    for (const char16_t* start : starts)
        for (const char16_t* tail : tails)
            names << QString::fromUtf16(start) + QString::fromUtf16(tail);
    expectOrderedAsKeyed(names);
}

// What the quick order stands on: in the root collation no contraction (nor
// mapping after a given character) holds two plain ASCII characters in a row,
// so a start that ends in one weighs alike whatever ASCII letter or digit
// follows it.
TEST(NaturalOrder, NoRootContractionContinuesWithPlainAscii)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* root = ucol_open("", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    USet* contractions = uset_openEmpty();
    ucol_getContractionsAndExpansions(root, contractions, nullptr, true, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const int32_t items = uset_getItemCount(contractions);
    int32_t strings = 0;
    for (int32_t i = 0; i < items; ++i) {
        UChar32 first = 0;
        UChar32 last = 0;
        UChar text[64];
        status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(contractions, i, &first, &last, text, 64, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        if (length <= 0)
            continue; // a range of single characters
        ++strings;
        const auto plain = [](UChar c) { return c >= 0x20 && c <= 0x7E; };
        for (int32_t k = 1; k < length; ++k)
            EXPECT_FALSE(plain(text[k - 1]) && plain(text[k]))
                << QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length).toStdString();
    }
    EXPECT_GT(strings, 0);
    uset_close(contractions);
    ucol_close(root);
}

TEST(NaturalOrder, FollowsTheLocalesCollation)
{
    // Swedish sorts "ä" after "z"; German files it with "a".
    EXPECT_GT(naturalCompareIn(u"\u00e4pple", u"zebra", QStringLiteral("sv")), 0);
    EXPECT_LT(naturalCompareIn(u"\u00e4pple", u"zebra", QStringLiteral("de")), 0);
    // Both keep numbers by value and letters before case.
    for (const QString& locale : {QStringLiteral("sv"), QStringLiteral("de"), QString()}) {
        EXPECT_LT(naturalCompareIn(u"Palette 9", u"Palette 10", locale), 0) << locale.toStdString();
        EXPECT_LT(naturalCompareIn(u"beach", u"Coral", locale), 0) << locale.toStdString();
    }
    EXPECT_EQ(naturalOrderLocale(), QString()) << "tests run in the C locale: the root collation";
}
