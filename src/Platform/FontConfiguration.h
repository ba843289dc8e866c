#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <thread>

// Reads the system's font configuration on a thread of its own. Made before
// the application object, it runs while the application connects to the
// display, so the first text finds the configuration read instead of the main
// thread reading it then. Waits for the thread when it ends.
class FontConfigurationLoad {
public:
    FontConfigurationLoad();
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

    // Returns once the configuration is read.
    void wait();

private:
    std::thread m_thread;
};

namespace FontConfiguration {

// Whether any font the system or the application has covers `character`.
// When none does, no face or fallback can draw it; asking a QFont instead
// has it sort every installed font into its fallback order first.
[[nodiscard]] bool anyFontHas(char32_t character);

// The family of the first font, in the system's order of preference for
// `generic` ("serif", "sans-serif", "monospace"), that holds every one of
// `characters`; families `skipped` answers yes for are passed over. None
// when no font holds them all.
[[nodiscard]] std::optional<QString> familyHoldingAll(const QList<char32_t>& characters, const char* generic,
                                                      const std::function<bool(const QString&)>& skipped);

} // namespace FontConfiguration
