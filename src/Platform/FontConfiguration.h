#pragma once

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

} // namespace FontConfiguration
