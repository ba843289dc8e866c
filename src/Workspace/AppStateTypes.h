// The value types a workspace's parts share: seeds and edits, generated bands,
// the picture source, fold state and what a bound palette file held.
#pragma once

#include "Model/BlendSpace.h"
#include "Model/EditorSpace.h"
#include "Model/Harmony.h"
#include "Model/HarmonyMode.h"
#include "Model/TvColor.h"
#include "Services/ImagePalette.h"
#include "Services/PaletteFile.h"
#include "Workspace/WorkspaceSeams.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

// AppState names each of these as its own (AppState::SeedRole, ...).
namespace AppStateTypes {

using CompactOrientation = WorkspaceSeam::CompactOrientation;
using PictureColour = ImagePalette::Extracted;
using PictureEmphasis = ImagePalette::Emphasis;

// Where a notice goes: this workspace's window or the key window.
enum class ToastPlace { own, keyWindow };
// Which seed.
enum class SeedRole { first, last };
// How the hand-built palette is shown; stored as "columns" / "tiles".
enum class PaletteDisplay { columns, tiles };
// What the window's own pick button fills.
enum class FooterPick { firstSeed, lastSeed, palette };

// The running fold animation; `from` matters only for turning.
struct FoldTransition {
    enum class Kind { turning, folding, unfolding };
    Kind kind = Kind::folding;
    CompactOrientation from = CompactOrientation::horizontal;

    friend bool operator==(const FoldTransition& a, const FoldTransition& b)
    {
        return a.kind == b.kind && (a.kind != Kind::turning || a.from == b.from);
    }
};

// The colour editors' pending typed edit: values typed in `space` for band
// `index` and the colour they produced. Equal when all four are equal.
struct EditorBuffer {
    EditorSpace space = EditorSpace::rgb;
    qint64 index = 0;
    std::vector<double> parts;
    TvColor produced;

    friend bool operator==(const EditorBuffer&, const EditorBuffer&) = default;
};

// What an edit at a band index changes: a palette swatch or a seed.
struct EditTarget {
    enum class Kind { swatch, seed };
    Kind kind = Kind::swatch;
    qint64 swatch = 0;               // for Kind::swatch
    SeedRole role = SeedRole::first; // for Kind::seed

    friend bool operator==(const EditTarget& a, const EditTarget& b)
    {
        return a.kind == b.kind && (a.kind == Kind::swatch ? a.swatch == b.swatch : a.role == b.role);
    }
};

// The picture a workspace takes colours from. No equality.
struct ImageSource {
    QImage image;
    QString name;
    std::vector<PictureColour> found;
    PictureEmphasis emphasis = PictureEmphasis::dominant;
    qint64 count = 0;
    QImage preview;

    // The preview of a picture: itself when its longer side is at most
    // 1600 pixels, else a smooth copy scaled to that; null when no copy
    // can be made.
    static QImage downsampled(const QImage& picture);
};

// The inputs a set of generated bands was made from; colours compare exactly.
struct BandsKey {
    HarmonyMode mode = HarmonyMode::paletteBuilder;
    std::optional<TvColor> first;
    std::optional<TvColor> last;
    qint64 stepCount = 0;
    qint64 shadesPerAnchor = 0;
    BlendSpace blendSpace = BlendSpace::sRGB;
    qint64 customPaletteVersion = 0;

    friend bool operator==(const BandsKey&, const BandsKey&) = default;
};

// Generated bands and the flat list of their swatches, band 0 first.
struct Bands {
    std::vector<Harmony::Band> bands;
    std::vector<TvColor> swatches;
};

// Where the first seed stands among the bands.
struct BandLocation {
    qint64 band = 0;
    qint64 index = 0;
    friend bool operator==(const BandLocation&, const BandLocation&) = default;
};

// The fold states: open, folding, folded, turning, unfolding.
enum class FoldState { open, folding, folded, turning, unfolding };

// What the bound file held when it was read, kept so that saving back
// loses nothing: the file's document, the record each swatch came from
// (by swatch identity) and the digest of the bytes read or last written
// here, which tells a change made outside.
struct FileKept {
    QString path; // clean absolute path
    std::shared_ptr<const PaletteFile::Document> document;
    QHash<QUuid, qsizetype> records;
    QByteArray digest;
    // Swatches whose colour the file held in another space than sRGB.
    QSet<QUuid> otherSpace;
    // Colour lists: each record's key as the list held it.
    QStringList keys;
    // Each swatch's name as the file holds it ("" for none), kept from
    // file to file whatever their formats.
    QHash<QUuid, QString> held;
    // Part of the file was not read: a save over it asks first.
    bool partial = false;
};

} // namespace AppStateTypes
