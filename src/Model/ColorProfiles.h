#pragma once

#include "Model/LabIlluminant.h"
#include "Model/ColorSpace.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The colour spaces colour numbers are written in: the RGB working space of
// every hex text and 8-bit value, and the CMYK profile of every CMYK value.
// The settings choose them on the main thread; the chosen spaces are read on
// any thread (swapped atomically, and never freed while the process runs).
class ColorProfiles {
public:
    using LabIlluminant = ::LabIlluminant;

    struct Profile {
        QString name;
        std::optional<QString> path; // none for "Device CMYK"
        friend bool operator==(const Profile&, const Profile&) = default;
    };
    struct RGBChoice {
        QString name;
        const ColorSpace* space = nullptr;
    };

    static inline const QString defaultRGBName = QStringLiteral("sRGB IEC61966-2.1");
    static inline const QString deviceCMYKName = QStringLiteral("Device CMYK");

    // The folders scanned for CMYK profiles, in order.
    static QStringList defaultSearchPaths();

    explicit ColorProfiles(QStringList searchPaths = defaultSearchPaths());
    ColorProfiles(const ColorProfiles&) = delete;
    ColorProfiles& operator=(const ColorProfiles&) = delete;

    static ColorProfiles& shared();

    static const ColorSpace& canonicalRGB() { return ColorSpace::sRGB(); }
    // The RGB choices in display order.
    static const std::vector<RGBChoice>& rgbSpaces();

    // Scans the profile folders once in the life of this object.
    void loadIfNeeded();
    void selectRGB(const QString& name);
    void selectCMYK(const QString& name);

    [[nodiscard]] const ColorSpace& rgbSpace() const { return *m_rgbSpace.load(std::memory_order_acquire); }
    [[nodiscard]] const ColorSpace& cmykSpace() const { return *m_cmykSpace.load(std::memory_order_acquire); }
    [[nodiscard]] LabIlluminant labIlluminant() const { return m_labIlluminant.load(std::memory_order_relaxed); }
    void setLabIlluminant(LabIlluminant value) { m_labIlluminant.store(value, std::memory_order_relaxed); }

    // Raised on every choice of an RGB or CMYK space, so that texts computed
    // in the old spaces can tell they are stale.
    [[nodiscard]] quint64 generation() const { return m_generation.load(std::memory_order_acquire); }

    [[nodiscard]] QString selectedRGB() const;
    [[nodiscard]] QString selectedCMYK() const;
    [[nodiscard]] std::vector<Profile> cmykProfiles() const;
    [[nodiscard]] bool loaded() const;

private:
    const ColorSpace* spaceForProfileFile(const QString& path);

    const QStringList m_searchPaths;
    mutable std::mutex m_mutex; // guards the fields below (not the atomics)
    bool m_loaded = false;
    std::vector<Profile> m_cmykProfiles;
    QString m_selectedRGB = defaultRGBName;
    QString m_selectedCMYK = deviceCMYKName;
    // Spaces made from profile files; kept for the life of the object because
    // other threads may still hold a reference to one.
    struct MadeSpace {
        QString path;
        QByteArray data;
        std::unique_ptr<ColorSpace> space;
    };
    std::vector<MadeSpace> m_madeSpaces;

    std::atomic<const ColorSpace*> m_rgbSpace{&ColorSpace::sRGB()};
    std::atomic<const ColorSpace*> m_cmykSpace{&ColorSpace::deviceCMYK()};
    std::atomic<LabIlluminant> m_labIlluminant{LabIlluminant::d50};
    std::atomic<quint64> m_generation{0};
};
