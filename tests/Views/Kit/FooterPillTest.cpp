#include "Views/Kit/Controls/FooterPill.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

// A text gives way from its end, whole words first: the count and the words
// nearest it stay, and a word is never shown cut while words before it fit.
TEST(FooterPill, ATextGivesWayWholeWordsFirstKeepingItsCount)
{
    Typeface::registerFonts();
    const QFontMetricsF metrics(FooterPill::footerFont());
    const QString tag = QStringLiteral("2 NOT IN ANY OPEN PALETTE");
    const auto width = [&metrics](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    struct Row {
        const char* name;
        double room;
        const char* shown;
    };
    const Row rows[] = {
        {"room for the whole", width("2 NOT IN ANY OPEN PALETTE"), "2 NOT IN ANY OPEN PALETTE"},
        {"a letter short of the whole", width("2 NOT IN ANY OPEN PALETTE") - 2, "2 NOT IN ANY OPEN …"},
        {"room for four words", width("2 NOT IN ANY …"), "2 NOT IN ANY …"},
        {"a letter short of four words", width("2 NOT IN ANY …") - 2, "2 NOT IN …"},
        {"room for the count", width("2 …"), "2 …"},
        {"between the count and two words", (width("2 …") + width("2 NOT …")) / 2, "2 …"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FooterPill::cut(tag, metrics, row.room), QString::fromUtf8(row.shown));
    }
    // Narrower than the count: cut by letters, and never wider than the room.
    const QString least = FooterPill::cut(tag, metrics, width("2 …") - 2);
    EXPECT_TRUE(least.endsWith(QChar(0x2026))) << least.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(least), width("2 …") - 2 + 0.5);
    // One word has nothing to drop but letters.
    EXPECT_EQ(FooterPill::cut(QStringLiteral("CLEAR"), metrics, width("CLEAR")), QStringLiteral("CLEAR"));
}

// The loose colours' tag at every width from its least to its whole, at
// either type size: its words whole, its count there from countLeast() on,
// what it draws no wider than its room, and the width it takes no wider
// than what it draws.
TEST(FooterPill, TheTagShowsItsCountAtEveryWidthFromCountLeast)
{
    Typeface::registerFonts();
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        FooterPill tag(FooterPill::Kind::tag);
        tag.setText(QStringLiteral("12 NOT IN ANY OPEN PALETTE"));
        const QFontMetricsF metrics(FooterPill::footerFont());
        ASSERT_LT(tag.minimumSizeHint().width(), tag.countLeast());
        ASSERT_LT(tag.countLeast(), tag.sizeHint().width());
        for (int w = tag.countLeast(); w <= tag.sizeHint().width(); ++w) {
            tag.resize(w, 20);
            const QString shown = tag.shownText();
            SCOPED_TRACE(QStringLiteral("type size %1, %2 px: %3").arg(int(size)).arg(w).arg(shown).toStdString());
            EXPECT_TRUE(shown == tag.text() ||
                        (shown.endsWith(QStringLiteral(" …")) && tag.text().startsWith(shown.chopped(2) + u' ')));
            EXPECT_TRUE(shown.startsWith(QStringLiteral("12 ")));
            EXPECT_LE(metrics.horizontalAdvance(shown), w - tag.chrome() + 0.5);
            // Placed in that room it takes no more than it shows, and shows the same.
            const int taken = tag.widthIn(w);
            EXPECT_LE(taken, w);
            EXPECT_LE(taken - tag.chrome() - metrics.horizontalAdvance(shown), 1.0) << "a blank where words went";
            tag.resize(taken, 20);
            EXPECT_EQ(tag.shownText(), shown);
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}
