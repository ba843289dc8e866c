/*
 * Checks the text names of the editors and of their send targets, and that sending a colour to
 * each editor's targets gives the failure message.
 */
#include "Platform/AppIntegration.h"

#include <gtest/gtest.h>

TEST(AppIntegrationTest, RawValuesRoundTripAndUnknownTextGivesNothing)
{
    EXPECT_EQ(caseName(AppIntegration::photoshop), u"photoshop");
    EXPECT_EQ(fromCaseName<AppIntegration>(u"illustrator"), AppIntegration::illustrator);
    // The lookup minds upper and lower case: "photoshop" is a name, "Photoshop" is not.
    EXPECT_EQ(fromCaseName<AppIntegration>(u"Photoshop"), std::nullopt);
    EXPECT_EQ(caseName(AdobeBridge::Target::illustratorStroke), u"illustratorStroke");
    EXPECT_EQ(fromCaseName<AdobeBridge::Target>(u"photoshopBackground"), AdobeBridge::Target::photoshopBackground);
    EXPECT_EQ(fromCaseName<AdobeBridge::Target>(u"gimpForeground"), std::nullopt);
}

TEST(AppIntegrationTest, EditorsAreNeverInstalledAndSendingCannotReachThem)
{
    // Walks every editor and its targets, so a newly added case is held to the same rule without a
    // change here.
    for (const AppIntegration app : allCases<AppIntegration>()) {
        EXPECT_FALSE(AppIntegrations::isInstalled(app));
        for (const AdobeBridge::Target target : AppIntegrations::targets(app))
            EXPECT_EQ(AdobeBridge::send(TvColor::fromHex(u"#FF0000").value(), target),
                      QStringLiteral("Could not reach the application."));
    }
    EXPECT_EQ(AppIntegrations::targets(AppIntegration::photoshop).size(), 2u);
    // The order of the targets counts: fill comes first for Illustrator.
    EXPECT_EQ(AppIntegrations::targets(AppIntegration::illustrator).front(), AdobeBridge::Target::illustratorFill);
}
