#include "Platform/Modules.h"
#include "Services/FeedFetch.h"
#include "Services/PdfPages.h"

#include <QFile>

#include <gtest/gtest.h>

// The modules the build makes open from where the build puts them; a missing
// module or entry point is nothing, not a crash.
TEST(Modules, EntriesOfTheBuiltModulesAndNothingForTheMissing)
{
    EXPECT_NE(Modules::entry(QStringLiteral("network"), "tavelo_make_feed_fetch"), nullptr);
    EXPECT_NE(Modules::entry(QStringLiteral("pdf"), "tavelo_open_pdf"), nullptr);
    EXPECT_EQ(Modules::entry(QStringLiteral("pdf"), "no_such_entry"), nullptr);
    EXPECT_EQ(Modules::entry(QStringLiteral("no-such-module"), "tavelo_open_pdf"), nullptr);
    EXPECT_NE(FeedFetch::make(), nullptr);

    EXPECT_EQ(PdfPages::open(QByteArray("%PDF-1.4 broken")), nullptr) << "an unreadable document is nothing";
    QFile pdf(QStringLiteral(TAVELO_TEST_DATA "/pictures/page.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const auto pages = PdfPages::open(pdf.readAll());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->firstPageSize(), QSizeF(40, 20));
    EXPECT_EQ(pages->renderFirstPage(QSize(80, 40)).size(), QSize(80, 40));
}
