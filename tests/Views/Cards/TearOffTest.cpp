/*
 * Checks the request that describes a torn-off card: reading it from JSON, writing it back,
 * turning it into a window key and gathering it again from registered windows. A record with one
 * bad field is turned down whole, while null fields count as absent and are not written out again,
 * so a request survives the round trip. The last test works on a window list shared through
 * TearOff's static functions, so the order of its registrations and deletions matters.
 */
#include "Views/Cards/CardWindow.h"
#include "Views/Kit/Seams/TearOff.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QWidget>

namespace {

QJsonValue parsed(const char* json)
{
    // Wrapping each record under "v" lets a case pass something other than an object, such as the
    // array [1,2], and still reach fromJson as a plain QJsonValue.
    return QJsonDocument::fromJson(QByteArray(json)).object().value(QStringLiteral("v"));
}

TEST(TearOffRequestTest, RecordsReadAsTheirKeysSay)
{
    struct Case {
        const char* name;
        const char* json;
        bool ok;
    };
    // The checks after the loop pick cases[0] and cases[2] by index, so new cases belong at the
    // end.
    const Case cases[] = {
        {"colour only", R"({"v":{"color":{"r":1,"g":0.5,"b":0,"a":1}}})", true},
        {"nulls are absent", R"({"v":{"color":{"r":1,"g":0.5,"b":0,"a":1},"workspace":null,"band":null,"frame":null}})",
         true},
        {"every field",
         R"({"v":{"color":{"r":0,"g":0,"b":0,"a":0.5},"workspace":"6F9619FF-8B86-D011-B42D-00CF4FC964FF","band":3,)"
         R"("frame":{"x":1,"y":2,"width":326,"height":300}}})",
         true},
        {"fractional band", R"({"v":{"color":{"r":1,"g":0,"b":0,"a":1},"band":2.5}})", false},
        {"not a UUID", R"({"v":{"color":{"r":1,"g":0,"b":0,"a":1},"workspace":"window 3"}})", false},
        {"no colour", R"({"v":{"band":1}})", false},
        {"colour without alpha", R"({"v":{"color":{"r":1,"g":0,"b":0}}})", false},
        {"frame lacking height", R"({"v":{"color":{"r":1,"g":0,"b":0,"a":1},"frame":{"x":1,"y":2,"width":3}}})", false},
        {"not an object", R"({"v":[1,2]})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TearOff::Request::fromJson(parsed(c.json)).has_value(), c.ok) << c.name;

    const auto only = TearOff::Request::fromJson(parsed(cases[0].json));
    ASSERT_TRUE(only);
    EXPECT_FALSE(only->workspace || only->band || only->frame);
    EXPECT_EQ(only->toJson()->keys(), QStringList{QStringLiteral("color")});

    const auto full = TearOff::Request::fromJson(parsed(cases[2].json));
    ASSERT_TRUE(full);
    EXPECT_EQ(TearOff::Request::fromJson(*full->toJson()), full) << "a round trip";
    EXPECT_EQ(full->toJson()->value(QStringLiteral("workspace")).toString(),
              QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF"));
}

TEST(TearOffRequestTest, EqualRequestsShareAWindowAndAFrameMakesAnother)
{
    TearOff::Request a;
    a.color = TvColor(-0.0, 0.5, 1, 1);
    TearOff::Request b = a;
    // −0.0 == 0.0 holds although the sign bits differ, so a key made from the raw bits would open
    // two windows for equal requests.
    b.color.r = 0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(CardWindow::valueKey(a), CardWindow::valueKey(b)) << "−0 and 0 are one card";
    TearOff::Request framed = a;
    framed.frame = StoredFrame{10, 20, 326, 430};
    EXPECT_NE(CardWindow::valueKey(a), CardWindow::valueKey(framed));
    TearOff::Request nan = a;
    nan.color.g = std::nan("");
    // NaN is unequal even to itself, and the key follows: two calls on the same request must
    // differ, so no window is ever shared for it.
    EXPECT_NE(nan, nan);
    EXPECT_NE(CardWindow::valueKey(nan), CardWindow::valueKey(nan));
}

TEST(TearOffRequestTest, RegisteringPrunesGoneWindowsAndKeepsTheLatestRequest)
{
    TearOff::Request red;
    red.color = TvColor(1, 0, 0, 1);
    TearOff::Request blue;
    blue.color = TvColor(0, 0, 1, 1);
    auto* gone = new QWidget;
    QWidget kept;
    TearOff::registerWindow(gone, red);
    TearOff::registerWindow(&kept, red);
    delete gone;
    // The second registration of the same window replaces its request, which is why blue and not
    // red comes back below.
    TearOff::registerWindow(&kept, blue);
    const auto live = TearOff::liveWindows();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], &kept);

    // At quit: only visible cards, with the colour they opened with and their frame.
    EXPECT_TRUE(TearOff::openCardRequests().empty()) << "hidden";
    kept.setGeometry(40, 50, 326, 300);
    kept.show();
    const auto requests = TearOff::openCardRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].color, blue.color);
    EXPECT_FALSE(requests[0].workspace);
    ASSERT_TRUE(requests[0].frame);
    EXPECT_EQ(requests[0].frame->width, 326);
    kept.showMinimized();
    EXPECT_TRUE(TearOff::openCardRequests().empty()) << "minimised";
}

} // namespace
