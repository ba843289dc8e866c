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
#include <memory>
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
    // The design a font is drawn in: its style hint, which the fonts above
    // carry, else what its face declares (its pitch, PANOSE numbers and
    // family class, words of its name such as "Serif" or "Mincho"), else standard.
    static Design designOf(const QFont& font);
    // Kana, kanji, hangul and the marks and punctuation that go with them.
    [[nodiscard]] static bool isCjk(char32_t c);

    // The faces that draw `text` set in `font`, as desktop text chooses
    // them: each character in the font's own face where it holds it; a run
    // of CJK text (kana, kanji, hangul and their marks) that the face holds
    // only in part in one face that holds all of it (the mincho face we ship
    // has only some kana and kanji); every other character in the first
    // installed face, in the system's order for the font's design
    // (designOf), that holds it. A run in another face ends at the first
    // character the font's own face draws again.
    // A character no face holds is drawn as "□". The choice depends on the
    // font's face and the text alone, so a name is drawn alike wherever its
    // face is the same. Typeset draws by it.
    struct Faces {
        // The text as drawn: the text given, with "□" for each character no face holds.
        QString text;
        struct Run {
            int start = 0;
            int length = 0;
            // The face's family; empty for the font's own face.
            QString family;
            // Where the run stands in the text given ("□" stands for a whole character).
            int sourceStart = 0;
            int sourceLength = 0;
            // A character no face holds, drawn as "□": a run of its own.
            bool boxed = false;
        };
        QList<Run> runs;
    };
    static Faces faces(const QFont& font, const QString& text);
    // Reads the font's own face, which the first text set in it needs (a
    // field's first typed letter), at a moment when nothing waits for it.
    static void prepareFaces(const QFont& font);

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
        Faces faces(const QFont& font, const QString& text);
        void prepareFaces(const QFont& font);

        QSet<QString> registered;
        QSet<QString> available;

    private:
        struct Orders;
        // What the own faces are kept by: family, weight, slant and style hint.
        static QString ownKey(const QFont& font);
        // The font's own face, read once per family, weight and slant (`key`).
        const QRawFont& ownFace(const QString& key, const QFont& font);
        void watchFonts();

        QStringList m_roots;
        QHash<QString, QString> m_resolvedNames;
        QHash<QString, QRawFont> m_faces;
        QHash<QString, Faces> m_chosen;
        // The installed faces in the system's orders, taken when first needed
        // and again after fonts are added or removed.
        std::shared_ptr<Orders> m_orders;
        bool m_watchesFonts = false;
    };
    static Library& shared();
};
