#pragma once

#include "Model/ExportFormat.h"
#include "Model/FormatOptions.h"
#include "Model/TvColor.h"
#include "Services/PaletteFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Palettes written as files in the export formats. Every writer is a pure
// function of its arguments and of the chosen colour spaces (hex text and
// 8-bit values in the RGB working space, CMYK through the CMYK profile); it
// may run on any thread.
namespace PaletteExport {

// One swatch as the writers see it: every entry has a name.
struct Entry {
    TvColor color;
    QString name;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// What becomes of a name met again.
enum class Repeats {
    numbered, // an export: it takes the first number from 2 that no name of the palette has
    kept,     // a save to ASE or GPL, which hold names met again: it stays as it is
    keyed,    // a colour list, which keys each colour by a name of its own: numbered,
              // and one that reads as no name takes its colour's name
};

// Pairs each colour with the name at its index when there is one (used
// unchanged, an empty name too), else its name from the colour-name list. A
// name met again goes as `repeats` says: "Sky", "Sky", "Sky 2" numbered give
// "Sky", "Sky 3", "Sky 2"; one that reads as no name (empty, "Untitled") is
// not numbered. Extra names are ignored; an empty colour list gives no
// entries. An empty name is written as no name where the format has one (a
// GPL line of three numbers, an ASE entry with an empty name, an empty name
// in the text formats); a stylesheet, whose variables need names, writes its
// colour's name instead.
QList<Entry> entries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names,
                     Repeats repeats = Repeats::numbered);

// Whether a name shows nothing (empty, white space and format characters
// only); "Untitled" is something to show, though it reads as no name.
bool showsNothing(const QString& name);

// The file's bytes in `format`, as an export writes them (names met again
// numbered). Nothing for `clr` (colour lists are written
// with ColorList) and for a PNG of an empty palette; every other format
// always gives bytes. Of the options only cssUppercase and cssPrefixHash
// count. Text formats are UTF-8.
//
// What the formats cannot carry is escaped or replaced, so that a file always
// reads back as written: JSON strings use JSON's own escapes; characters XML
// does not allow become U+FFFD (tab, line feed and carriage return in
// attributes become character references); a stylesheet comment never ends
// early ("*/" becomes "* /" in CSS, line breaks become spaces after "//"); a
// CR or LF in a GPL name becomes a space (only they end its lines); a NUL in
// an ASE or GPL name becomes U+FFFD, as in a colour list's key; an ASE name
// keeps at most 65534 UTF-16 units. GPL lines the file held and the save
// keeps go back as the file held them, in their own encoding.
//
// ASE and GPL hold the colours' own sRGB values, as the readers take them: ASE
// as 32-bit floats (values outside 0...1 kept), GPL as 8-bit channels. A file
// read and written back therefore holds the same numbers whatever the chosen
// RGB space.
std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options);

// What a palette keeps of the file it was read from: the file's document and,
// for each colour, the record it came from (none for a colour the file did
// not hold). Writing in the document's own format then keeps what the file
// held: an entry whose colour is unchanged keeps its model, values and type
// (its block or line as it stood when its name is unchanged too), an edited
// one keeps its type and group, and groups, comments, the GPL header and
// what this system does not read stay where they were. This is a save: every
// name goes in as given, a name met again too.
struct Kept {
    const PaletteFile::Document* document = nullptr;
    QList<std::optional<qsizetype>> records;
};
std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options, const Kept& kept);

// The names to write for a palette read from a file: a swatch whose name is
// still what the name rule made of the one its file held (`held`, by
// swatch; none where unknown) is written under the name as held, so that a
// nameless swatch stays nameless and "Untitled" or a name with spaces at its
// ends stays as it was, whatever format it goes to. A swatch without a name of
// its own shows its colour's name (`colors`, by swatch): one whose held name
// is that name by the rule (" Black  " for black) is written as held too.
QList<std::optional<QString>> namesAsHeld(QList<std::optional<QString>> names,
                                          const QList<std::optional<QString>>& held,
                                          const QList<TvColor>& colors = {});

// The entries as a colour list keys them (`Repeats::keyed`): a name met again
// takes the first free number ("Sky", "Sky", "Sky 2" give "Sky", "Sky 3",
// "Sky 2"), and a nameless swatch met after another its colour's name, so
// that no colour takes another's key.
QList<Entry> distinctEntries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names);

// The longest name an ASE entry holds, in UTF-16 units.
inline constexpr qsizetype maxAseName = 65534;

// The name a file of `format` holds, as its reader gives it before the name
// rule, for a swatch written under `name`: ASE cuts it to maxAseName; GPL
// holds no line break (written as a space) and no blank at a name's start
// (the reader takes it for the blanks after the numbers); none of ASE, GPL
// and a colour list holds a NUL (written as U+FFFD). A lone surrogate is held as U+FFFD. XML
// and SVG hold no C0 control but tab, line feed and carriage return, HTML
// none but those and form feed, and no C1 control (each written as U+FFFD);
// Markdown holds no line break (written as a space). The other text formats
// and PNG give the name unchanged.
QString heldAs(ExportFormat format, const QString& name);

// The swatches a format cannot hold as they are, for a notice: those whose
// alpha it drops (ASE, GPL), those whose colour leaves the range it clips to
// (GPL: sRGB; the text formats: the chosen RGB space), and those whose name
// ASE cuts. Each as "name (50%)" for alpha, "name" for the range, the
// name's start and "…" for a cut name; the names are the entries'. And the
// nameless swatches a format had to name (`named`, the names they went in
// under): every one in a stylesheet, those after the first in a colour list;
// the names met again a colour list or an export numbered (`numbered`, as
// the file holds them); and the names the file holds otherwise than given
// for any other reason (`unheld`, as the palette shows them; see heldAs).
// `changed` lists by index every swatch whose name an ASE, GPL or
// colour-list file holds otherwise than given, each told in one of cut,
// named, numbered or unheld. `repeats` is how the write takes a name met
// again (an export numbers it, a save to ASE or GPL keeps it); a colour list
// always keys. PNG, which writes no names, loses nothing here. `replaced`
// lists those of `unheld` a GPL file holds with U+FFFD (a NUL, a lone
// surrogate), told apart from the blanks and line breaks it drops. With
// `kept` (a save over the file the palette was read from, in its format), a
// swatch whose entry goes back as the file held it loses nothing.
struct Losses {
    QStringList alpha;
    QStringList range;
    QStringList cut;
    QStringList named;
    QStringList numbered;
    QStringList unheld;
    QStringList replaced;
    QList<qsizetype> changed;
    [[nodiscard]] bool isEmpty() const
    {
        return alpha.isEmpty() && range.isEmpty() && cut.isEmpty() && named.isEmpty() && numbered.isEmpty() &&
               unheld.isEmpty();
    }
};
Losses losses(ExportFormat format, const QList<TvColor>& colors, const QList<std::optional<QString>>& names,
              Repeats repeats = Repeats::numbered, const Kept& kept = {});

} // namespace PaletteExport
