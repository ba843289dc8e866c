#pragma once

// Declares the single windows "settings" and "shortcuts".
namespace SettingsScenes {
void declare();
}
