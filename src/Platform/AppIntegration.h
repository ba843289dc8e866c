#pragma once

#include "Model/EnumNames.h"
#include "Model/TvColor.h"

#include <QString>

#include <optional>
#include <vector>

// The outside image editors a colour can be sent to. Stored by case name
// (`Preferences::enabledIntegrations`). Neither editor exists on Linux, so
// neither is ever found installed.
enum class AppIntegration { photoshop, illustrator };

template <> struct EnumCases<AppIntegration> {
    static constexpr std::array<std::pair<AppIntegration, std::string_view>, 2> cases{{
        {AppIntegration::photoshop, "photoshop"},
        {AppIntegration::illustrator, "illustrator"},
    }};
};

namespace AdobeBridge {

// Where a sent colour goes. Raw values are the case names.
enum class Target { photoshopForeground, photoshopBackground, illustratorFill, illustratorStroke };

// The text a failed send answers with.
QString unreachable();

// Sends the colour; nothing on success, else a text for the user. Here the
// editors are never reachable: always "Could not reach the application.".
std::optional<QString> send(const TvColor& color, Target target);

} // namespace AdobeBridge

template <> struct EnumCases<AdobeBridge::Target> {
    static constexpr std::array<std::pair<AdobeBridge::Target, std::string_view>, 4> cases{{
        {AdobeBridge::Target::photoshopForeground, "photoshopForeground"},
        {AdobeBridge::Target::photoshopBackground, "photoshopBackground"},
        {AdobeBridge::Target::illustratorFill, "illustratorFill"},
        {AdobeBridge::Target::illustratorStroke, "illustratorStroke"},
    }};
};

namespace AppIntegrations {

// The application's bundle identifier, as the settings and the bridge name it.
QString bundleIdentifier(AppIntegration app);
// Whether the application is installed: never, on Linux.
bool isInstalled(AppIntegration app);
// The send targets of the application, in menu order.
std::vector<AdobeBridge::Target> targets(AppIntegration app);

} // namespace AppIntegrations
