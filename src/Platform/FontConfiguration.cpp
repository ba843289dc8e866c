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

std::optional<QString> FontConfiguration::familyHoldingAll(const QList<char32_t>& characters, const char* generic,
                                                           const std::function<bool(const QString&)>& skipped)
{
    std::optional<QString> out;
    FcCharSet* wanted = FcCharSetCreate();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
    bool ready = wanted && pattern;
    for (const char32_t c : characters)
        ready = ready && FcCharSetAddChar(wanted, c);
    FcFontSet* sorted = nullptr;
    if (ready && FcPatternAddCharSet(pattern, FC_CHARSET, wanted) &&
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    }
    for (int i = 0; sorted && i < sorted->nfont && !out; ++i) {
        FcCharSet* has = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetIsSubset(wanted, has) ||
            FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
        if (!skipped || !skipped(name))
            out = name;
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    if (pattern)
        FcPatternDestroy(pattern);
    if (wanted)
        FcCharSetDestroy(wanted);
    return out;
}
