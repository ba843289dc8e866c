/*
 * Starts the system's font configuration reading in the background and answers which installed
 * faces hold a character. The one-off question lists matching fonts and frees what it made. A face
 * order instead runs fontconfig's substitution and sort once, filters the result, and keeps two
 * parallel lists, family names and patterns, so that one index serves both. Lookups then read the
 * kept character sets without sorting again.
 */
#include "Platform/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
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
    // Not joinable when no thread could be started or an earlier call has joined it, so an
    // explicit wait followed by the destructor's is fine. The join itself can't be dropped:
    // destroying a std::thread that is still joinable ends the program.
    if (m_thread.joinable())
        m_thread.join();
}

bool FontConfiguration::anyFontHas(char32_t character)
{
    FcCharSet* wanted = FcCharSetCreate();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = nullptr;
    // Each step runs only if those before it succeeded. The pattern takes its own reference to the
    // character set, which is why `wanted` is still released separately below.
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

FontConfiguration::FaceOrder::FaceOrder(const char* generic, const char* language)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
    FcFontSet* sorted = nullptr;
    // The language goes in before the substitutions, so the configuration's rules can take it into
    // account. Both substitutions must precede the sort, which expects a completed pattern.
    if (pattern && (!language || FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language))) &&
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off: a face that adds no new characters to those before it still
        // stays in the list.
        sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    }
    if (pattern)
        FcPatternDestroy(pattern);
    if (!sorted)
        return;
    // Only the faces kept stay in the set, so an index names both.
    FcFontSet* kept = FcFontSetCreate();
    for (int i = 0; kept && i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* family = nullptr;
        FcChar8* format = nullptr;
        FcCharSet* has = nullptr;
        FcBool scalable = FcFalse;
        // The strings and the character set belong to the pattern and are borrowed here, not
        // freed.
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue;
        // A face that states no format is kept; one that states a format other than these two is
        // dropped.
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
            std::strcmp(reinterpret_cast<const char*>(format), "CFF") != 0)
            continue;
        // Both sets release their patterns when destroyed, so a face in `kept` needs a reference
        // of its own to outlive `sorted`. A failed add gives it back. The family is appended only
        // after a successful add: if the second of three faces is dropped, the third has index 1
        // in both lists.
        FcPatternReference(font);
        if (!FcFontSetAdd(kept, font)) {
            FcPatternDestroy(font);
            continue;
        }
        m_families.append(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    FcFontSetDestroy(sorted);
    if (kept)
        m_set.reset(kept, [](void* set) { FcFontSetDestroy(static_cast<FcFontSet*>(set)); });
}

bool FontConfiguration::FaceOrder::holds(int index, char32_t character) const
{
    const auto* set = static_cast<const FcFontSet*>(m_set.get());
    FcCharSet* has = nullptr;
    if (!set || index < 0 || index >= set->nfont ||
        FcPatternGetCharSet(set->fonts[index], FC_CHARSET, 0, &has) != FcResultMatch)
        return false;
    return FcCharSetHasChar(has, character);
}

int FontConfiguration::FaceOrder::firstHoldingAll(const QList<char32_t>& characters) const
{
    // An empty list of characters is held by any face, so it gives 0, or -1 when there are no
    // faces.
    for (int i = 0; i < size(); ++i) {
        bool all = true;
        for (const char32_t c : characters)
            all = all && holds(i, c);
        if (all)
            return i;
    }
    return -1;
}
