#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

// The application's own typefaces: IBM Plex Sans for interface text, IBM Plex
// Mono for codes and numbers, Zen Old Mincho for display text and the seal.
// Sizes are layout points (logical pixels, as every size of the interface is
// given); fonts carry them as Qt points at Qt's 96 logical dpi, so 12 means
// text 12 logical pixels tall, like the rest of the layout. The user's type
// size scales them. A face that cannot be found falls back to the system font
// of the same design, so text always draws. Main thread only.
class Typeface {
public:
    Typeface() = delete;

    enum class Design { standard, monospaced, serif };

    // The font files, in the order they are registered, by resource name.
    static const QStringList& resourceNames();
    // The type-size factors by the case order of the type-size setting
    // (regular, larger, largest).
    static constexpr std::array<double, 3> typeSizeFactors{1.0, 1.15, 1.3};

    // Registers the font files for this process, once: a second call does
    // nothing unless the first registered nothing. Each file is looked up at
    // the top of the resources, then in "Fonts"; a missing or refused file is
    // skipped in silence. Then takes the list of available families.
    static void registerFonts();
    // Resource names registered so far; family names available after registering.
    static const QSet<QString>& registered();
    static const QSet<QString>& available();

    // Interface, monospaced and serif (mincho) fonts at `size` points before
    // the type-size scale, at `weight`.
    static QFont sans(double size, QFont::Weight weight);
    static QFont mono(double size, QFont::Weight weight);
    static QFont mincho(double size, QFont::Weight weight);
    // The system font of a design, unscaled, at `size` points (the fallback,
    // and the "system font" of views that ask for it by name).
    static QFont system(double size, QFont::Weight weight, Design design = Design::standard);

    // How to draw `text` set in `font`. The mincho face we ship holds only a
    // part of Japanese (some kana and kanji): where it lacks a character of
    // the text, the whole text goes to one system face of the serif design,
    // size and weight, the first that holds all of it; where none does, to the
    // system serif font alone, with "□" for each character it lacks. So a
    // name is never drawn half in one face and half in another, nor loses a
    // character unseen. Other fonts, and texts the face holds whole, come
    // back as they are.
    struct Drawing {
        QFont font;
        QString text;
    };
    static Drawing drawing(const QFont& font, const QString& text);

    // The type-size setting as its case index (0 regular, 1 larger, 2 largest);
    // the settings install the provider. Without one, or out of range, regular.
    static void setTypeSizeProvider(std::function<int()> provider);
    static double scale();
    // A font's size back in layout points (inverse of the dpi conversion).
    static double layoutSize(const QFont& font);

    // The state behind the operations above, one shared instance; tests make
    // their own over chosen resource folders and family lists.
    class Library {
    public:
        // `roots`: the folders searched for each file, in order.
        explicit Library(QStringList roots = {QStringLiteral(":/"), QStringLiteral(":/Fonts/")});
        void registerFonts();
        // The family whose name, squeezed of spaces, equals `wanted`; found
        // names are kept, misses are not.
        std::optional<QString> resolved(const QString& wanted);
        QFont font(Design design, double size, QFont::Weight weight, double factor);
        Drawing drawing(const QFont& font, const QString& text);

        QSet<QString> registered;
        QSet<QString> available;

    private:
        // Whether the shipped face of `family` holds every character of `text`.
        bool holdsAll(const QString& family, QStringView text);

        QStringList m_roots;
        QHash<QString, QString> m_resolvedNames;
        QHash<QString, QRawFont> m_faces;
        // The system family for a text, by design and text (none: no font holds it all).
        QHash<QString, std::optional<QString>> m_wholeFamilies;
        bool m_watchesFonts = false;
    };
    static Library& shared();
};
