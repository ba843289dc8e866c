#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The installed typefaces as the specimen's face menus and face resolution
// see them: the family names, each family's members and a font made from one
// member. The shared catalogue reads the system's fonts (SystemFontCatalogue);
// tests install one of their own. Main thread only.
class FontCatalogue {
public:
    struct Member {
        std::optional<QString> style; // the style name that makes the font; none when the member has none
        int weight = 400;             // on Qt's weight scale (CSS-like, 1...1000)
        bool italic = false;          // italic or oblique
        int widthClass = 5;           // OpenType width class: 1 narrowest, 5 normal, 9 widest
        friend bool operator==(const Member&, const Member&) = default;
    };

    FontCatalogue() = default;
    FontCatalogue(const FontCatalogue&) = delete;
    FontCatalogue& operator=(const FontCatalogue&) = delete;
    virtual ~FontCatalogue();

    // Every installed family, in the catalogue's own order (not sorted).
    [[nodiscard]] virtual QStringList families() const = 0;
    // The family's members in the order face resolution prefers them (normal
    // width first); empty for a family the catalogue does not know.
    [[nodiscard]] virtual QList<Member> members(const QString& family) const = 0;
    // The member's font at a size in logical pixels; none when no such member
    // exists or the size is not a finite positive number.
    [[nodiscard]] virtual std::optional<QFont> font(const QString& family, const QString& style,
                                                    double pixelSize) const = 0;

    static FontCatalogue& shared();
    // Replaces the shared catalogue (a test double); nullptr restores the system's.
    static void setShared(FontCatalogue* catalogue);

    // A weight on Qt's scale to the CSS scale: the nearest hundred within 100...900 (halves up).
    [[nodiscard]] static int cssWeight(int weight);
    // Stable: normal width first, then narrower before wider at the same
    // distance, then the member truest to its CSS weight.
    [[nodiscard]] static QList<Member> preferredOrder(QList<Member> members);
};
