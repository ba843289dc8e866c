/*
 * Turns a chosen profile name into a ColorSpace pointer that other threads read without a lock.
 * RGB names are looked up in a fixed list built in code; CMYK names come from a single scan of the
 * profile folders, and the chosen file is read again to make its space. Both selections record the
 * name under the mutex, then store the pointer, and raise the generation last, so a reader that
 * sees the new number also sees the new space. A name that isn't found selects the default.
 */
#include "Model/ColorProfiles.h"

#include "Model/NaturalOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Order counts: when two folders hold profiles of one name, loadIfNeeded keeps the one met first.
QStringList ColorProfiles::defaultSearchPaths()
{
    const QString home = QDir::homePath();
    return {
        QStringLiteral("/System/Library/ColorSync/Profiles"),
        QStringLiteral("/Library/ColorSync/Profiles"),
        home + QStringLiteral("/Library/ColorSync/Profiles"),
        QStringLiteral("/Library/Application Support/Adobe/Color/Profiles"),
        QStringLiteral("/Library/Application Support/Adobe/Color/Profiles/Recommended"),
        // Where Linux keeps ICC profiles.
        QStringLiteral("/usr/share/color/icc"),
        QStringLiteral("/usr/share/color/icc/ghostscript"),
        QStringLiteral("/usr/local/share/color/icc"),
        home + QStringLiteral("/.local/share/color/icc"),
        home + QStringLiteral("/.color/icc"),
    };
}

ColorProfiles::ColorProfiles(QStringList searchPaths) : m_searchPaths(std::move(searchPaths)) {}

ColorProfiles& ColorProfiles::shared()
{
    static ColorProfiles* instance = new ColorProfiles;
    return *instance;
}

const std::vector<ColorProfiles::RGBChoice>& ColorProfiles::rgbSpaces()
{
    // Never freed on purpose: other threads may still read a chosen space while
    // the program exits. Reached through this pointer, so no leak is reported.
    static const auto* choices = new std::vector<RGBChoice>([] {
        using P = ColorSpace::Primaries;
        using T = ColorSpace::Transfer;
        // Fields are gamma, a, b, c, d as Transfer::decode uses them: with this curve 0.5 gives
        // ((0.5 + 0.055) / 1.055)^2.4, about 0.214, while values below 0.04045 are divided by
        // 12.92.
        const T srgbCurve{2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        const T rec709Curve{1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        struct Def {
            const char* name;
            P primaries;
            T transfer;
        };
        const Def defs[] = {
            {"Display P3", {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290}, srgbCurve},
            {"Adobe RGB (1998)", {0.640, 0.330, 0.210, 0.710, 0.150, 0.060, 0.3127, 0.3290}, {563.0 / 256.0}},
            {"Generic RGB", {0.625, 0.340, 0.280, 0.595, 0.155, 0.070, 0.3127, 0.3290}, {1.8}},
            {"ITU-R BT.2020", {0.708, 0.292, 0.170, 0.797, 0.131, 0.046, 0.3127, 0.3290}, rec709Curve},
            {"ROMM RGB: ISO 22028-2:2013",
             {0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001, 0.3457, 0.3585},
             {1.8, 1, 0, 1.0 / 16.0, 0.031248}},
            {"DCI-P3", {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351}, {2.6}},
            {"ITU-R BT.709", {0.640, 0.330, 0.300, 0.600, 0.150, 0.060, 0.3127, 0.3290}, rec709Curve},
        };
        std::vector<RGBChoice> out;
        out.push_back({defaultRGBName, &ColorSpace::sRGB()});
        for (const Def& d : defs) {
            // A space that can't be built is left out of the list rather than stored as null, so
            // selectRGB can store the pointer unchecked.
            if (auto space = ColorSpace::makeRGB(QString::fromLatin1(d.name), d.primaries, d.transfer))
                out.push_back({QString::fromLatin1(d.name), space.release()});
        }
        return out;
    }());
    return *choices;
}

void ColorProfiles::loadIfNeeded()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_loaded)
            return;
        // Set before the scan, so the files are read without the lock and a second caller returns
        // at once; the list itself appears only when the scan ends.
        m_loaded = true;
    }
    std::vector<Profile> found;
    for (const QString& folder : m_searchPaths) {
        QDir dir(folder);
        if (!dir.exists())
            continue;
        const QStringList names = dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
        for (const QString& entry : names) {
            const QString ext = QFileInfo(entry).suffix().toLower();
            if (ext != u"icc" && ext != u"icm")
                continue;
            const QString path = folder + u'/' + entry;
            QFile file(path);
            // Real profiles are small; a huge file here is not one.
            if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            // This space only proves that the file is a usable CMYK profile and gives its name; it
            // is dropped here, and selectCMYK makes it anew from the path.
            const auto space = ColorSpace::cmykFromICC(file.readAll());
            if (!space || space->name().isEmpty())
                continue;
            const QString name = space->name();
            // Profiles are chosen by name, so a second file of the same name could never be
            // reached.
            if (std::any_of(found.begin(), found.end(), [&](const Profile& p) { return p.name == name; }))
                continue;
            found.push_back({name, path});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Profile& x, const Profile& y) { return naturalLess(x.name, y.name); });
    // Added after the sort so that it stays first whatever the other names are.
    found.insert(found.begin(), Profile{deviceCMYKName, std::nullopt});
    std::lock_guard lock(m_mutex);
    m_cmykProfiles = std::move(found);
}

void ColorProfiles::selectRGB(const QString& name)
{
    // The default needs none of the other spaces built; a start usually asks for it.
    const std::vector<RGBChoice> defaultOnly{{defaultRGBName, &canonicalRGB()}};
    for (const RGBChoice& choice : name == defaultRGBName ? defaultOnly : rgbSpaces()) {
        if (choice.name == name) {
            {
                std::lock_guard lock(m_mutex);
                m_selectedRGB = choice.name;
            }
            m_rgbSpace.store(choice.space, std::memory_order_release);
            m_generation.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_selectedRGB = defaultRGBName;
    }
    m_rgbSpace.store(&canonicalRGB(), std::memory_order_release);
    m_generation.fetch_add(1, std::memory_order_acq_rel);
}

// Returns null when the file is too large, unreadable or no CMYK profile. The cache compares the
// whole contents as well as the path, so an edited file gets a new space while the old one stays
// alive for readers that still use it.
const ColorSpace* ColorProfiles::spaceForProfileFile(const QString& path)
{
    QFile file(path);
    if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    {
        // Choosing the same unchanged file again reuses its space.
        std::lock_guard lock(m_mutex);
        for (const MadeSpace& made : m_madeSpaces) {
            if (made.path == path && made.data == data)
                return made.space.get();
        }
    }
    auto space = ColorSpace::cmykFromICC(data);
    if (!space)
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_madeSpaces.push_back({path, data, std::move(space)});
    // The pointer outlives growth of the vector, since only the unique_ptr moves, not the space it
    // owns.
    return m_madeSpaces.back().space.get();
}

void ColorProfiles::selectCMYK(const QString& name)
{
    // "Device CMYK" is always the first entry, so choosing it needs no scan of
    // the profile folders; a start usually asks for it.
    if (name != deviceCMYKName)
        loadIfNeeded();
    // A copy, so that the lock is free again before spaceForProfileFile, which takes the same
    // non-recursive mutex.
    std::optional<Profile> match;
    {
        std::lock_guard lock(m_mutex);
        for (const Profile& p : m_cmykProfiles) {
            if (p.name == name) {
                match = p;
                break;
            }
        }
    }
    const ColorSpace* space = &ColorSpace::deviceCMYK();
    QString selected = deviceCMYKName;
    if (match) {
        selected = match->name;
        if (match->path) {
            // If the file no longer gives a space, its name stays selected and device CMYK does
            // the conversion.
            if (const ColorSpace* made = spaceForProfileFile(*match->path))
                space = made;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_selectedCMYK = selected;
    }
    m_cmykSpace.store(space, std::memory_order_release);
    m_generation.fetch_add(1, std::memory_order_acq_rel);
}

QString ColorProfiles::selectedRGB() const
{
    std::lock_guard lock(m_mutex);
    return m_selectedRGB;
}

QString ColorProfiles::selectedCMYK() const
{
    std::lock_guard lock(m_mutex);
    return m_selectedCMYK;
}

std::vector<ColorProfiles::Profile> ColorProfiles::cmykProfiles() const
{
    std::lock_guard lock(m_mutex);
    return m_cmykProfiles;
}

// True from the start of the scan, so cmykProfiles may still be empty.
bool ColorProfiles::loaded() const
{
    std::lock_guard lock(m_mutex);
    return m_loaded;
}
