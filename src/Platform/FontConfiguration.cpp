#include "Platform/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigurationLoad::FontConfigurationLoad()
{
    try {
        // The library guards its own first load, so Qt reading it meanwhile is safe.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first text reads it, as it would anyway.
    }
}

FontConfigurationLoad::~FontConfigurationLoad()
{
    wait();
}

void FontConfigurationLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool FontConfiguration::anyFontHas(char32_t character)
{
    FcCharSet* wanted = FcCharSetCreate();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = nullptr;
    if (wanted && pattern && objects && FcCharSetAddChar(wanted, character) &&
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted))
        found = FcFontList(nullptr, pattern, objects);
    // Without an answer, say yes: the caller then asks the fonts themselves.
    const bool has = !found || found->nfont > 0;
    if (found)
        FcFontSetDestroy(found);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    if (wanted)
        FcCharSetDestroy(wanted);
    return has;
}
