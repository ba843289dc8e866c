/*
 * Answers every question about the outside editors without contacting one: a send returns the
 * failure text and no editor counts as installed. The identifiers and target lists are fixed per
 * editor and do not depend on that.
 */
#include "Platform/AppIntegration.h"

#include <QCoreApplication>

QString AdobeBridge::unreachable()
{
    return QCoreApplication::translate("AdobeBridge", "Could not reach the application.");
}

std::optional<QString> AdobeBridge::send(const TvColor&, Target)
{
    // No Apple Events here: nothing is built or run, the editor is simply unreachable.
    return unreachable();
}

QString AppIntegrations::bundleIdentifier(AppIntegration app)
{
    switch (app) {
    case AppIntegration::photoshop:
        return QStringLiteral("com.adobe.Photoshop");
    case AppIntegration::illustrator:
        return QStringLiteral("com.adobe.illustrator");
    }
    // Reached only by a value outside the enum, which gets a null string.
    return {};
}

bool AppIntegrations::isInstalled(AppIntegration)
{
    return false;
}

std::vector<AdobeBridge::Target> AppIntegrations::targets(AppIntegration app)
{
    using T = AdobeBridge::Target;
    if (app == AppIntegration::photoshop)
        return {T::photoshopForeground, T::photoshopBackground};
    return {T::illustratorFill, T::illustratorStroke};
}
