#pragma once

#include "Model/TvColor.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>

#include <optional>
#include <utility>

// Palette files: the readers of the palette formats and the record they return.
//
// Every reader is a pure function of its bytes and may run on any thread. It
// returns nothing when the data is not of its format or holds no colour this
// system reads; a returned list is never empty. Damage stops reading at the
// first field cut short and keeps the swatches read before it. Colour values
// that are not finite numbers make their entry unreadable.
namespace PaletteFile {

// One colour of a palette with its optional name. Lists keep the file's order.
struct Swatch {
    TvColor color;
    std::optional<QString> name;
};

using Swatches = QList<Swatch>;

// The extensions the readers below open themselves, lower case, without the
// dot: "ase", "aco", "gpl", "clr" (stylesheets are not among them).
const QSet<QString>& readableExtensions();

// The name rule every name found in a palette file passes: control characters
// (Cc) become spaces, white space is trimmed, and a result with nothing to see
// (only white space and format characters) or "Untitled" in any case gives no
// name. Format characters inside a name (the joiners of an emoji sequence,
// soft hyphens) are kept: they are part of what the name says.
std::optional<QString> kept(const std::optional<QString>& name);

// What a palette file held beyond the swatches it reads as, so that writing
// the palette back into the same format keeps what the palette does not show:
// an ASE entry's own colour model, values and type, its group, and the
// blocks this system does not read; a GPL file's header (name, columns,
// comments) and every line as it stood. Only ASE and GPL files have one.
struct Document {
    enum class Kind { none, ase, gpl };

    // One record per swatch read, in the same order.
    struct Record {
        TvColor color;               // as read
        std::optional<QString> name; // after the name rule
        QString heldName;            // as the file held it, "" for none
        // ASE: the colour-entry block whole, the bytes after the name (model,
        // values, type), its type and the innermost group it lies in (an
        // index into groups, or -1).
        QByteArray block;
        QByteArray afterName;
        quint16 type = 2;
        qsizetype group = -1;
        // ASE: blocks before this one that are not read as swatches (entries
        // in models this system does not read, unknown blocks), whole.
        QList<QByteArray> blocksBefore;
        // GPL: the swatch's line as it stood, and the lines between the
        // previous swatch and this one (comments, lines that are no swatch).
        QString line;
        QStringList linesBefore;
        // GPL: the same lines as the file held them, each with the line break
        // it ended with (none at the end of the file), so that lines written
        // back unchanged keep their bytes, whatever their encoding.
        QByteArray lineBytes;
        QList<QByteArray> bytesBefore;
    };

    Kind kind = Kind::none;
    QList<Record> records;
    // ASE: a group that holds swatches (directly or in a group within it).
    // A group that holds none is kept whole among the blocks not read.
    struct Group {
        QByteArray start;         // the start block, whole
        QByteArray end;           // the end block, whole; empty when the file had none
        qsizetype parent = -1;    // the group it lies in
        QList<QByteArray> before; // blocks not read just before its start
        QList<QByteArray> tail;   // blocks not read after its last swatch, before its end
    };

    // ASE: the version fields, the groups, and the blocks after the last swatch.
    quint16 major = 1;
    quint16 minor = 0;
    // ASE: the block count the header gives, and the blocks read (fewer when
    // the file ends first): written back with as many blocks, the file keeps
    // its count.
    quint32 blockCount = 0;
    quint32 blocksRead = 0;
    QList<Group> groups;
    QList<QByteArray> blocksAfter;
    // Reading stopped before the end of the file (damage, or bytes past the
    // blocks the header counts): written back, the file would lose what
    // was not read.
    bool partial = false;
    // GPL: the first line, the lines before the first swatch (the palette's
    // name and columns lines and the comments), the name that header gives,
    // and the lines after the last swatch.
    QString firstLine;
    // GPL: the line break the first line ends with (CR LF, CR or LF), which
    // a write back ends every line with.
    QString lineBreak = QStringLiteral("\n");
    QStringList header;
    std::optional<QString> name;
    QStringList linesAfter;
    // GPL: the lines above as the file held them, with their line breaks;
    // the first line's bytes begin with what stood before it (byte order
    // marks, empty lines).
    QByteArray firstLineBytes;
    QList<QByteArray> headerBytes;
    QList<QByteArray> bytesAfter;
};

// How many of the swatches' names a save of the palette unchanged writes
// otherwise than the file held them. ASE and GPL files are written back with
// every name as they held it, repeated ones too; without a document (a
// palette that goes to a colour list, which keys by name) it is the names met
// a second time, which a colour list numbers apart.
qsizetype namesChanged(const Document& document);

// Adobe Swatch Exchange; at most 100000 blocks are read, groups are flattened.
// An entry's fields are read within its block: one whose name or values run
// past the block's end is not read (its block is kept whole in a document).
std::optional<Swatches> ase(const QByteArray& bytes);
// Photoshop colour swatches, version 1 or 2. A version-1 section followed by a
// version-2 section (the usual layout of a file with names) is read from its
// version-2 section, which holds the same colours with their names.
std::optional<Swatches> aco(const QByteArray& bytes);
// GIMP palette text, each line read on its own (decodeLine).
std::optional<Swatches> gpl(const QByteArray& bytes);

// One line of a text palette: UTF-8 where the line is valid UTF-8, else one
// character a byte, as Windows-1252 reads it (’ and € among 0x80...0x9F) and
// as ISO Latin-1 where Windows-1252 has no character for the byte.
QString decodeLine(QByteArrayView bytes);
// Whether decodeLine reads these bytes one character a byte.
bool readsAsSingleByte(QByteArrayView bytes);
// The bytes decodeLine reads one character a byte as `text`; nothing when a
// character has no such byte or the bytes would read as UTF-8.
std::optional<QByteArray> encodeSingleByte(QStringView text);

// The ASE and GPL readers that also keep what the file held in `document`
// (set only when swatches are returned).
std::optional<Swatches> aseDocument(const QByteArray& bytes, Document& document);
std::optional<Swatches> gplDocument(const QByteArray& bytes, Document& document);
// A colour list (keyed-archive binary property list), keys in list order.
std::optional<Swatches> clr(const QByteArray& bytes);

// Largest file readNamed reads; a bigger file gives nothing.
inline constexpr qint64 maxFileSize = 64 * 1024 * 1024;

// Reads a palette file by its extension (compared in lower case): the four
// formats above, or a stylesheet. Nothing for any other extension or a file
// that cannot be read. A stylesheet without colours gives an empty list.
std::optional<Swatches> readNamed(const QString& path);

// A palette file read whole for editing: its swatches as readNamed gives
// them, what the file held (a document for ASE and GPL), and the bytes' digest,
// so that a save can tell whether the file changed on disk since.
struct Opened {
    Swatches swatches;
    Document document;
    QByteArray digest; // empty when the file is not read as bytes (stylesheets)
    qsizetype namesChanged = 0;
    // Colour lists: the swatches, by index, whose colour was read from a space
    // other than sRGB; a write gives them in sRGB.
    QList<qsizetype> otherSpace;
    // Colour lists: each swatch's key as the list held it.
    QStringList keys;
    // Every format: each swatch's name as the file held it ("" for none),
    // before the name rule.
    QStringList held;
    // Part of the file was not read (ASE damage, colour-list entries left
    // out): written back over itself, the file would lose it.
    bool partial = false;
    // ACO: records in colour spaces this system does not read (Pantone, HKS).
    qsizetype skipped = 0;
};
std::optional<Opened> readDocument(const QString& path);
// The same for bytes of a palette format, by its extension ("ase", "aco",
// "gpl", "clr"); nothing for any other.
std::optional<Opened> readBytes(const QByteArray& bytes, const QString& extension);

// The digest readDocument gives for these bytes.
QByteArray digest(const QByteArray& bytes);

} // namespace PaletteFile
