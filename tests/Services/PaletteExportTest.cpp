/*
 * Checks what the palette exporter writes in its text and binary formats, against spelled-out
 * strings and bytes, parsers for JSON and XML, and the project's own palette readers. Colours and
 * names go in as parallel lists; they become entries with settled names, which a format writer
 * turns into bytes. The save tests first load a file through a reader, keep its document and
 * record indices, edit the lists and hand all of it back to the writer. Expected fallback names
 * come from the shared colour-name list. One test changes the RGB space shared by the whole
 * process and must put it back.
 */
#include "Services/PaletteExport.h"

#include "Model/ColorFormat.h"
#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"
#include "Model/ColorSpace.h"
#include "Services/ColorList.h"
#include "Services/PaletteFile.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "PaletteBytes.h"

using namespace PaletteBytes;

using PaletteExport::Entry;
using namespace Qt::StringLiterals;

namespace {

using Names = QList<std::optional<QString>>;

// A value as a single float holds it (as an ASE file does).
double single(double value)
{
    // Volatile makes the compiler really store the 32-bit value, so no extra precision survives:
    // 0.1 comes back as about 0.1000000015, just as it would from a file.
    volatile float stored = float(value);
    return stored;
}

// The colour expected back from an ASE file: each channel rounded to a float, and alpha 1 because
// a colour entry has no place for alpha.
TvColor singles(const TvColor& c)
{
    return TvColor(single(c.r), single(c.g), single(c.b), 1);
}

// Pure red, whose hex, HSL and CMYK forms are all round numbers, so the layouts can be checked by
// eye.
const TvColor red{1, 0, 0, 1};
// Divided by 255.0 so that the 8-bit channels 58, 110 and 165 come back exactly as #3a6ea5; the
// three differ, so swapped channels would show.
const TvColor sea{0x3a / 255.0, 0x6e / 255.0, 0xa5 / 255.0, 1};

// Exports and decodes as UTF-8 in one step, for comparison with a literal.
QString text(ExportFormat format, const QList<TvColor>& colors, const Names& names, const QString& name,
             const FormatOptions& options = {})
{
    const auto bytes = PaletteExport::data(format, colors, names, name, options);
    // EXPECT rather than ASSERT, since ASSERT can return only from a void function. A failed
    // export is recorded here and gives an empty string, so the caller's comparison fails too
    // instead of dereferencing nothing.
    EXPECT_TRUE(bytes);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// Drops the colours so that a whole list of resolved names can be compared at once, order
// included.
QStringList entryNames(const QList<Entry>& entries)
{
    QStringList out;
    for (const Entry& e : entries)
        out.append(e.name);
    return out;
}

// Names that the templates cannot carry as they stand.
const QStringList awkwardNames{
    u"Quote \" and \\ backslash"_s,
    u"Tags <b> & \"amp\""_s,
    u"Line\nbreak\r\nand\ttab"_s,
    QString("Bell\x07"
            "and\x01"
            "controls"),
    u"Comment */ end"_s,
    QString::fromUtf16(u"Emoji \U0001F3A8 \u2028 sep"),
};

} // namespace

// --- Entries -------------------------------------------------------------------

TEST(PaletteExportEntries, NamesAreNumberedByBaseName)
{
    // Three colours for all the name lists below; the third repeats the first, which matters once
    // names are taken from the colours. In the first case the second "Teal" would become "Teal 2",
    // but the third entry owns that name, so it goes on to "Teal 3".
    const QList<TvColor> three{red, sea, red};
    // A number goes to a name met again only where no name of the palette has it.
    EXPECT_EQ(entryNames(PaletteExport::entries(three, {"Teal", "Teal", "Teal 2"})),
              QStringList({"Teal", "Teal 3", "Teal 2"}));
    // What reads as no name stays as it is: numbered, it would become a name.
    EXPECT_EQ(entryNames(PaletteExport::entries(three, {"", "", "x"})), QStringList({"", "", "x"}));
    // "Untitled" is treated like an empty name here, so its repeat gets no number either.
    EXPECT_EQ(entryNames(PaletteExport::entries(three, {"Untitled", "Untitled", "x"})),
              QStringList({"Untitled", "Untitled", "x"}));
    // The colours decide how many entries there are: names past the last colour are dropped.
    EXPECT_EQ(entryNames(PaletteExport::entries({red}, {"A", "B", "C"})), QStringList({"A"}));
    EXPECT_TRUE(PaletteExport::entries({}, {"A"}).isEmpty());

    // Missing names come from the colour-name list, numbered like any other.
    const QString redName = ColorNames::shared().name(red);
    // One null name for three colours: the null and the two positions past the end of the list are
    // filled alike. Red comes twice, so its second name gets the 2.
    EXPECT_EQ(entryNames(PaletteExport::entries(three, {std::nullopt})),
              QStringList({redName, ColorNames::shared().name(sea), redName + " 2"}));
    // The colour itself must pass through unchanged, even when no names are given at all.
    EXPECT_EQ(PaletteExport::entries({sea}, {}).first().color, sea);
}

// --- Layouts spelled out byte for byte -------------------------------------

TEST(PaletteExportLayout, Json)
{
    // Compared as one string, so indentation, the order of keys and the missing line break at the
    // end are all part of what is fixed here.
    EXPECT_EQ(text(ExportFormat::json, {red}, {"Red"}, "Fire"),
              "{\n  \"name\": \"Fire\",\n  \"colors\": [\n"
              "        {\n        \"name\": \"Red\",\n        \"hex\": \"#ff0000\",\n"
              "        \"rgb\": [255, 0, 0],\n        \"hsl\": [0, 100, 50],\n"
              "        \"cmyk\": [0, 100, 100, 0],\n        \"alpha\": 1.00\n      }\n  ]\n}");
    // With no colours the array still holds one line of four spaces, as the surrounding template
    // is written whatever the list holds.
    EXPECT_EQ(text(ExportFormat::json, {}, {}, "Empty"),
              "{\n  \"name\": \"Empty\",\n  \"colors\": [\n    \n  ]\n}");
}

TEST(PaletteExportLayout, XmlMarkdownHtml)
{
    // Two swatches show how rows are joined: one line each, with none left over before the closing
    // tag.
    EXPECT_EQ(text(ExportFormat::xml, {red, sea}, {"Red", "Sea"}, "Fire"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<palette name=\"Fire\">\n"
              "  <color name=\"Red\" hex=\"#ff0000\" r=\"255\" g=\"0\" b=\"0\" alpha=\"1.00\"/>\n"
              "  <color name=\"Sea\" hex=\"#3a6ea5\" r=\"58\" g=\"110\" b=\"165\" alpha=\"1.00\"/>\n"
              "</palette>");
    // The pipe would start a new table cell and the angle brackets would start a tag, so each gets
    // a backslash; the ampersand in the title is escaped in the same way.
    EXPECT_EQ(text(ExportFormat::markdown, {red}, {"A|B <c>"}, "Fire & Ice"),
              "# Fire \\& Ice\n\n| Name | Hex | RGB | CMYK |\n| --- | --- | --- | --- |\n"
              "| A\\|B \\<c\\> | `#ff0000` | 255 0 0 | 0 100 100 0 |");
    // The caption colour is chosen to go with the swatch: on #3a6ea5 it is white.
    EXPECT_EQ(text(ExportFormat::html, {sea}, {"Sea"}, "Coast"),
              "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Coast</title>\n<style>\n"
              "  body { font: 14px -apple-system, system-ui, sans-serif; margin: 2rem; }\n"
              "  .palette { display: flex; flex-wrap: wrap; gap: .5rem; }\n"
              "  figure { margin: 0; width: 9rem; height: 9rem; border-radius: .5rem;\n"
              "           display: flex; align-items: flex-end; padding: .75rem; }\n"
              "  figcaption { font-size: .8rem; line-height: 1.4; }\n"
              "  code { font-size: .75rem; opacity: .85; }\n"
              "</style></head>\n<body><h1>Coast</h1><div class=\"palette\">\n"
              "  <figure style=\"background:#3a6ea5;color:#ffffff\">\n"
              "    <figcaption>Sea<br><code>#3a6ea5</code></figcaption>\n  </figure>\n"
              "</div></body></html>");
}

TEST(PaletteExportLayout, Svg)
{
    // Each swatch is 80 wide, so two make 160 and the second starts at x 80. The fill keeps six
    // digits with the opacity beside it, while the title carries alpha in the hex: 0.5 of 255
    // rounds to 128, which is 80. The palette name appears nowhere.
    EXPECT_EQ(
        text(ExportFormat::svg, {red, TvColor(0, 0, 1, 0.5)}, {"Red", "Blue"}, "ignored"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"80\" viewBox=\"0 0 160 80\">\n"
        "  <rect x=\"0\" y=\"0\" width=\"80\" height=\"80\" fill=\"#ff0000\" fill-opacity=\"1.00\">"
        "<title>Red #ff0000</title></rect>\n"
        "  <rect x=\"80\" y=\"0\" width=\"80\" height=\"80\" fill=\"#0000ff\" fill-opacity=\"0.50\">"
        "<title>Blue #0000ff80</title></rect>\n</svg>");
    // Without colours the picture keeps the width of one swatch, 80, rather than shrinking to 0.
    EXPECT_EQ(text(ExportFormat::svg, {}, {}, "x"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" "
                                                    "height=\"80\" viewBox=\"0 0 80 80\">\n\n</svg>");
}

TEST(PaletteExportLayout, Stylesheets)
{
    // Two different colours under one name, so the order of values shows which of them received
    // the number.
    const QList<TvColor> colors{red, sea};
    const Names names{"Red", "Red"}; // numbered by the entries: Red, Red 2
    EXPECT_EQ(text(ExportFormat::css, colors, names, "Fire"),
              "/* Fire */\n:root {\n  --red: #ff0000;\n  --red-2: #3a6ea5;\n}\n");
    // The three line-comment formats differ in small marks only: SCSS and Less end a declaration
    // with a semicolon, the indented Sass syntax does not, and Less uses @ for the variable sign.
    EXPECT_EQ(text(ExportFormat::scss, colors, names, "Fire"), "// Fire\n$red: #ff0000;\n$red-2: #3a6ea5;\n");
    EXPECT_EQ(text(ExportFormat::sass, colors, names, "Fire"), "// Fire\n$red: #ff0000\n$red-2: #3a6ea5\n");
    EXPECT_EQ(text(ExportFormat::less, colors, names, "Fire"), "// Fire\n@red: #ff0000;\n@red-2: #3a6ea5;\n");
    // An empty palette leaves a blank line where the declarations would be, and the rule is still
    // closed.
    EXPECT_EQ(text(ExportFormat::css, {}, {}, "E"), "/* E */\n:root {\n\n}\n");
    EXPECT_EQ(text(ExportFormat::less, {}, {}, "E"), "// E\n\n");
    // Names that slug alike are numbered, so no declaration hides another.
    EXPECT_EQ(text(ExportFormat::css, colors, {"Sky Blue", "sky-blue"}, "x"),
              "/* x */\n:root {\n  --sky-blue: #ff0000;\n  --sky-blue-2: #3a6ea5;\n}\n");
}

TEST(PaletteExportLayout, AseOfOneSwatch)
{
    // 128/255 has no exact binary form, so this channel also fixes the rounding to a float:
    // 0.50196 becomes 3f008081.
    const auto bytes = PaletteExport::data(ExportFormat::ase, {TvColor(1, 128 / 255.0, 0, 1)}, {"Red"}, "x", {});
    ASSERT_TRUE(bytes);
    const QByteArray expected = QByteArray::fromHex("41534546"
                                                    "00010000"
                                                    "00000001" // header
                                                    "0001"
                                                    "0000001c"
                                                    "0004" // block, length, n+1
                                                    "0052"
                                                    "0065"
                                                    "0064"
                                                    "0000"     // "Red" and NUL
                                                    "52474220" // "RGB "
                                                    "3f800000"
                                                    "3f008081"
                                                    "00000000" // 1, 128/255, 0
                                                    "0002");
    // The header takes 12 bytes. The block takes 2 for its type, 4 for its length and 0x1c = 28 of
    // body: 2 for the name length, 8 for "Red" with its NUL, 4 for the model, 12 for three floats
    // and 2 for the colour type. 12 + 34 = 46.
    EXPECT_EQ(bytes->size(), 46);
    EXPECT_EQ(bytes->toHex(), expected.toHex());
    // An empty palette is still a valid file: the 12-byte header alone, with a block count of 0.
    EXPECT_EQ(PaletteExport::data(ExportFormat::ase, {}, {}, "x", {}),
              QByteArray::fromHex("415345460001000000000000"));
}

TEST(PaletteExportLayout, Gpl)
{
    // Channels are padded to three places and a tab precedes the name. One-, two- and three-digit
    // values are all used, so the padding shows.
    EXPECT_EQ(
        text(ExportFormat::gpl, {TvColor(10 / 255.0, 200 / 255.0, 3 / 255.0), red}, {"Moss", "Red"}, "Mine"),
        "GIMP Palette\nName: Mine\nColumns: 0\n#\n 10 200   3\tMoss\n255   0   0\tRed\n");
    // The blank line after the # stands where the rows would be.
    EXPECT_EQ(text(ExportFormat::gpl, {}, {}, "Mine"), "GIMP Palette\nName: Mine\nColumns: 0\n#\n\n");
}

TEST(PaletteExportLayout, ColourListsAreNotWrittenHere)
{
    // A colour list gives no bytes here, so a caller has to build it with ColorList from the
    // entries, as the round-trip test below does.
    EXPECT_FALSE(PaletteExport::data(ExportFormat::clr, {red}, {"Red"}, "x", {}));
}

// --- Options and alpha -----------------------------------------------------------

TEST(PaletteExportOptions, AlphaAndHexOptions)
{
    // Alpha 0.5 adds the digits 80 to the hex. Alpha 0.9995 is close enough to 1 to count as
    // opaque: its hex stays at six digits, and two decimals show it as 1.00.
    const QList<TvColor> colors{TvColor(1, 0, 0, 0.5),
                                TvColor(0x3a / 255.0, 0x6e / 255.0, 0xa5 / 255.0, 0.9995)};
    const Names names{"Half", "Almost"};
    // Only one option differs from the defaults in each of the two sets, so a changed string can
    // be traced to that option.
    FormatOptions plain;
    plain.cssPrefixHash = false;
    FormatOptions upper;
    upper.cssUppercase = true;

    // The options are held by reference, so both sets have to be declared before the rows and
    // outlive them.
    struct Row {
        ExportFormat format;
        const FormatOptions& options;
        QStringList contains;
    };
    // Dropping the hash applies where the hex is plain data: JSON, XML and Markdown. HTML, SVG and
    // CSS keep it in spite of the option, since a CSS colour without it would not parse. Uppercase
    // digits apply in each format tried here.
    const Row rows[] = {
        {ExportFormat::json, plain, {"\"hex\": \"ff000080\"", "\"hex\": \"3a6ea5\"", "\"alpha\": 0.50"}},
        {ExportFormat::xml, plain, {"hex=\"ff000080\"", "hex=\"3a6ea5\"", "alpha=\"1.00\""}},
        {ExportFormat::markdown, plain, {"| `ff000080` |", "| `3a6ea5` |"}},
        {ExportFormat::html, plain, {"background:#ff000080;", "<code>#3a6ea5</code>"}},
        {ExportFormat::svg,
         plain,
         {"fill=\"#ff0000\" fill-opacity=\"0.50\"", "Half #ff000080", "Almost #3a6ea5<"}},
        {ExportFormat::css, plain, {"--half: #ff000080;", "--almost: #3a6ea5;"}},
        {ExportFormat::json, upper, {"\"hex\": \"#FF000080\"", "\"hex\": \"#3A6EA5\""}},
        {ExportFormat::html, upper, {"background:#3A6EA5;color:#FFFFFF"}},
        {ExportFormat::svg, upper, {"fill=\"#FF0000\"", "Half #FF000080"}},
        {ExportFormat::scss, upper, {"$half: #FF000080;"}},
    };
    for (const Row& row : rows) {
        // The whole output is added to the failure message, because a missing fragment says little
        // without its surroundings.
        const QString out = text(row.format, colors, names, "P", row.options);
        for (const QString& part : row.contains)
            EXPECT_TRUE(out.contains(part))
                << caseName(row.format).toStdString() << ": " << part.toStdString() << "\n"
                << out.toStdString();
    }
}

TEST(PaletteExportOptions, MarkupNamesAreEscaped)
{
    // Holds the four characters that the markup formats turn into entities, in places where a raw
    // one would open a tag or end an attribute.
    const Names names{"<b>\"Fish\" & Chips</b>"};
    const QString entity = "&lt;b&gt;&quot;Fish&quot; &amp; Chips&lt;/b&gt;";
    // The same entities serve in an attribute and in element text, so one expected string does for
    // XML, HTML and SVG. Markdown uses backslashes instead and leaves the quotation marks alone,
    // as they mean nothing there.
    EXPECT_TRUE(text(ExportFormat::xml, {red}, names, "x").contains("name=\"" + entity + "\""));
    EXPECT_TRUE(text(ExportFormat::html, {red}, names, "x").contains("<figcaption>" + entity + "<br>"));
    EXPECT_TRUE(text(ExportFormat::svg, {red}, names, "x").contains("<title>" + entity + " #ff0000"));
    EXPECT_TRUE(
        text(ExportFormat::markdown, {red}, names, "x").contains("| \\<b\\>\"Fish\" \\& Chips\\</b\\> |"));
}

// --- Mended: every document stays readable with any name -----------------------

// JSON is escaped as JSON, not as markup: a parser reads back the very names.
TEST(PaletteExportMended, JsonReadsBackWithTheSameNames)
{
    // One colour per name: with fewer colours the names at the end would be cut off and go
    // unchecked. The names are all different, so none gets a number that would spoil the
    // comparison.
    QList<TvColor> colors(awkwardNames.size(), sea);
    Names names(awkwardNames.begin(), awkwardNames.end());
    const QString palette = "Palette \"one\" \\ <&>\n";
    QJsonParseError error;
    const auto doc =
        QJsonDocument::fromJson(*PaletteExport::data(ExportFormat::json, colors, names, palette, {}), &error);
    // Must stop here on a parse error, as the document would be empty and each later check would
    // fail for the same reason.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(doc.object().value("name").toString(), palette);
    const QJsonArray items = doc.object().value("colors").toArray();
    // The sizes have to agree before the loop uses one index for both lists.
    ASSERT_EQ(items.size(), awkwardNames.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].toObject().value("name").toString(), awkwardNames[i]);
}

// Control characters cannot make XML or SVG unreadable; attribute values keep
// tabs and line breaks.
TEST(PaletteExportMended, XmlAndSvgStayWellFormed)
{
    QList<TvColor> colors(awkwardNames.size(), sea);
    Names names(awkwardNames.begin(), awkwardNames.end());
    for (ExportFormat format : {ExportFormat::xml, ExportFormat::svg}) {
        // The palette name has a control character too, which reaches the XML root element; the
        // SVG output leaves the palette name out.
        QXmlStreamReader reader(*PaletteExport::data(format, colors, names, QString("Name\x02"), {}));
        QStringList read;
        // The loop also ends when the reader meets an error, so reaching the end proves nothing by
        // itself; the error check after it does.
        while (!reader.atEnd()) {
            reader.readNext();
            if (format == ExportFormat::xml && reader.isStartElement() && reader.name() == u"color")
                read.append(reader.attributes().value("name").toString());
            // This moves the reader on to the closing tag of the title, so the loop continues from
            // there without seeing the text again.
            if (format == ExportFormat::svg && reader.isStartElement() && reader.name() == u"title")
                read.append(reader.readElementText());
        }
        ASSERT_FALSE(reader.hasError())
            << caseName(format).toStdString() << ": " << reader.errorString().toStdString();
        ASSERT_EQ(read.size(), awkwardNames.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            // XML 1.0 cannot carry these two characters even as references, so each becomes
            // U+FFFD. Tab, CR and LF are allowed and have to come back as they were: in an
            // attribute a raw line break would be read as a space.
            QString expected = QString(awkwardNames[i])
                                   .replace(u'\x07', QChar::ReplacementCharacter)
                                   .replace(u'\x01', QChar::ReplacementCharacter);
            if (format == ExportFormat::svg) // text content: a parser turns CR LF into LF
                expected = expected.replace("\r\n", "\n") + " #3a6ea5";
            EXPECT_EQ(read[i], expected) << caseName(format).toStdString();
        }
    }
}

// Every colour keeps a variable of its own: names that slug alike (case,
// emoji and punctuation only, Sass's "-" and "_") are numbered, and a number
// already taken by a name is skipped.
TEST(PaletteExportMended, StylesheetVariablesNeverCollide)
{
    // The first two differ by case only, the next three have no letter or digit to make a name
    // from, "red-2" looks like a numbered name, and the last two differ by the sign that Sass
    // ignores.
    const Names names{"Red", "red", "🔥", "*/", "«»", "red-2", "brand_blue", "brand-blue"};
    const QList<TvColor> colors(names.size(), sea);
    // Collects the declared names in order: it takes the lines that begin with the variable sign
    // and cuts each at the first colon. The comment line and ":root {" do not begin with the sign,
    // so they drop out.
    auto variables = [&](ExportFormat format, const QString& prefix) {
        QStringList out;
        for (const QString& line : text(format, colors, names, "x").split('\n')) {
            const QString t = line.trimmed();
            if (t.startsWith(prefix))
                out.append(t.mid(prefix.size()).section(':', 0, 0));
        }
        return out;
    };
    // Names are given out in order. "red" comes second and takes red-2, so the entry really called
    // "red-2" finds it used and becomes red-2-2. Those with nothing to slug fall back to "color"
    // and are numbered among themselves.
    EXPECT_EQ(variables(ExportFormat::css, "--"), QStringList({"red", "red-2", "color", "color-2", "color-3",
                                                               "red-2-2", "brand_blue", "brand-blue"}));
    // Sass reads brand_blue and brand-blue as one variable, so the second needs a number; CSS and
    // Less tell them apart.
    EXPECT_EQ(variables(ExportFormat::scss, "$"), QStringList({"red", "red-2", "color", "color-2", "color-3",
                                                               "red-2-2", "brand_blue", "brand-blue-2"}));
    EXPECT_EQ(variables(ExportFormat::sass, "$"), variables(ExportFormat::scss, "$"));
    EXPECT_EQ(variables(ExportFormat::less, "@"), QStringList({"red", "red-2", "color", "color-2", "color-3",
                                                               "red-2-2", "brand_blue", "brand-blue"}));
}

// Less takes ASCII names only: every letter is written in ASCII, none dropped.
TEST(PaletteExportMended, LessNamesAreAscii)
{
    // Accented letters, ligatures, Han characters, a leading digit and an emoji. The plain "grun"
    // is there to show that "grün-梅" becomes the longer grun-mei, so the two do not meet.
    const Names names{"grün-梅", "Crème Brûlée", "梅", "9 Ærø", "grun", "Ærø 日没 ünïcødé", "🔥"};
    const QList<TvColor> colors(names.size(), red);
    // A variable cannot begin with a digit, so "9 Ærø" gets "color" in front: color-9-aero. The
    // emoji has no letters to transcribe and becomes plain "color".
    EXPECT_EQ(text(ExportFormat::less, colors, names, "x"),
              "// x\n@grun-mei: #ff0000;\n@creme-brulee: #ff0000;\n@mei: #ff0000;\n@color-9-aero: #ff0000;\n"
              "@grun: #ff0000;\n@aero-ri-mei-unicode: #ff0000;\n@color: #ff0000;\n");
    // Other sheets keep the letters.
    EXPECT_TRUE(text(ExportFormat::scss, colors, names, "x").contains("$grün-梅: #ff0000;"));
}

// Names and titles read as plain text in a Markdown renderer: no emphasis,
// no markup, no broken table row.
TEST(PaletteExportMended, MarkdownEscapesNamesAndTitle)
{
    // The second name mixes a tag, a code span, a link, a pipe and a line break. The break has to
    // become a space, since a table row is a single line.
    const QString out =
        text(ExportFormat::markdown, {red, sea}, {"*star* _u_", "</x> `c` [l](u) a|b\nc"}, "# T #");
    EXPECT_TRUE(out.startsWith("# \\# T \\#\n\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("| \\*star\\* \\_u\\_ | `#ff0000`")) << out.toStdString();
    EXPECT_TRUE(out.contains("| \\</x\\> \\`c\\` \\[l\\](u) a\\|b c | `#3a6ea5`")) << out.toStdString();
    // Title, blank line, table head, separator and two rows make six lines and so five breaks; a
    // sixth would mean that a name had broken its row.
    EXPECT_EQ(out.count('\n'), 5);
}

// A palette name cannot end a stylesheet comment early.
TEST(PaletteExportMended, StylesheetCommentsHoldAnyName)
{
    // Contains the sign that ends a block comment and three kinds of line break, one of which,
    // U+2028, is easily missed.
    const QString name = "A */ b\nc\r\nd\u2028e";
    const QString css = text(ExportFormat::css, {red}, {"Red"}, name);
    // A block comment may span lines, so the breaks stay and only the closing sign is split by a
    // space.
    EXPECT_TRUE(css.startsWith("/* A * / b\nc\r\nd\u2028e */\n:root {\n  --red: #ff0000;\n"))
        << css.toStdString();
    // The one left is the comment's own end.
    EXPECT_EQ(css.count("*/"), 1);
    for (ExportFormat format : {ExportFormat::scss, ExportFormat::sass, ExportFormat::less}) {
        const QString out = text(format, {red}, {"Red"}, name);
        EXPECT_TRUE(out.startsWith("// A */ b c  d e\n")) << out.toStdString();
        // One break ends the comment and one the single variable, so no part of the name has
        // slipped on to a line of its own.
        EXPECT_EQ(out.count('\n'), 2) << caseName(format).toStdString();
    }
}

// A line break in a palette or swatch name cannot add a swatch to a GPL file.
TEST(PaletteExportMended, GplLineBreaksCannotAddSwatches)
{
    const QString name = "Mine\n0 0 255 Sneaky";
    // The literal is split after the vertical tab because a hex escape takes every hex digit that
    // follows: unsplit, the 4 would become part of the character.
    const Names names{"Red\n0 255 0 Sneaky", "Plain\r\n1 2 3\x0B"
                                             "4 5 6"};
    const auto bytes = PaletteExport::data(ExportFormat::gpl, {red, sea}, names, name, {});
    // The project's reader is the judge: had a break survived in any of the three names, the text
    // after it would look like a row of channels and a name.
    const auto swatches = PaletteFile::gpl(*bytes);
    ASSERT_TRUE(swatches);
    ASSERT_EQ(swatches->size(), 2);
    EXPECT_EQ((*swatches)[0].name, QString("Red 0 255 0 Sneaky"));
    // CR and LF each became a space, hence two after "Plain"; the vertical tab became one.
    EXPECT_EQ((*swatches)[1].name, QString("Plain  1 2 3 4 5 6"));
}

// --- Round trips through the readers ---------------------------------------------

// ASE holds each colour's own values as single floats, unclamped; GPL as
// 8-bit sRGB channels. Neither depends on the chosen RGB space: the readers
// take the numbers as sRGB, so a file written and read back keeps them.
TEST(PaletteExportRoundTrip, AseKeepsFloatsAndGplEightBitsInAnyRgbSpace)
{
    // Restores the default space from a destructor, so that it happens even when an ASSERT leaves
    // the test early; otherwise later tests would run in Display P3.
    struct SpaceGuard {
        ~SpaceGuard() { ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName); }
    } guard;
    // A translucent colour, one with channels outside 0 to 1, and one that is exact in 8 bits.
    const QList<TvColor> colors{TvColor(0.123456, 0.654321, 0.789, 0.4), TvColor(1.3, -0.2, 0.5, 1), sea};
    const Names names{"Un", QString::fromUtf16(u"Deux \U0001F3A8"), "Trois"};
    // The expected values in the loop do not mention the space, so any conversion through the
    // selected one would fail on the second pass.
    for (const char* space : {"sRGB IEC61966-2.1", "Display P3"}) {
        ColorProfiles::shared().selectRGB(QString::fromLatin1(space));
        for (ExportFormat format : {ExportFormat::ase, ExportFormat::gpl}) {
            const auto bytes = PaletteExport::data(format, colors, names, "Round", {});
            const auto swatches =
                format == ExportFormat::ase ? PaletteFile::ase(*bytes) : PaletteFile::gpl(*bytes);
            ASSERT_TRUE(swatches) << caseName(format).toStdString();
            ASSERT_EQ(swatches->size(), colors.size());
            for (qsizetype i = 0; i < colors.size(); ++i) {
                const TvColor& in = colors[i];
                const TvColor& back = (*swatches)[i].color;
                EXPECT_EQ((*swatches)[i].name, names[i]);
                // Neither format stores alpha, so even the 0.4 of the first colour comes back as
                // 1.
                EXPECT_EQ(back.a, 1.0);
                if (format == ExportFormat::ase) {
                    // The values are rounded to floats and not clamped: 1.3 and -0.2 stay outside
                    // the range.
                    EXPECT_EQ(back, singles(in)) << space << i;
                } else {
                    // The expected channels are computed in sRGB explicitly, whatever space is
                    // selected, then divided by 255 as a reader must do. The exact 58, 110, 165 of
                    // the last colour give the same colour back.
                    const TvColor::RGB255 rgb = in.rgb255In(ColorSpace::sRGB());
                    EXPECT_EQ(back, TvColor(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, 1)) << space << i;
                }
                // Written again, the numbers are the same.
                const auto again = PaletteExport::data(format, {back}, {names[i]}, "Round", {});
                // Loss happens on the first write only: a value that has been rounded once is
                // rounded to itself, so saving repeatedly does not drift.
                const auto reread =
                    format == ExportFormat::ase ? PaletteFile::ase(*again) : PaletteFile::gpl(*again);
                ASSERT_TRUE(reread);
                EXPECT_EQ((*reread)[0].color, back) << space << i;
            }
        }
    }
}

// Colour lists are written through ColorList with the entries' names, as the
// export runner does, and read back exactly.
TEST(PaletteExportRoundTrip, ClrKeepsEveryColourExactly)
{
    // The last two are the same colour under the same name. The entries make the second "Sea 2",
    // so the list gets two distinct keys.
    const QList<TvColor> colors{TvColor(0.123, 0.456, 0.789, 0.4), TvColor(1.3, -0.2, 0.5, 1), sea, sea};
    const QList<Entry> entries = PaletteExport::entries(colors, {"Un", "Deux", "Sea", "Sea"});
    ColorList list("Round");
    for (const Entry& e : entries)
        list.setColor(e.color, e.name);
    const auto swatches = PaletteFile::clr(list.data());
    ASSERT_TRUE(swatches);
    ASSERT_EQ(swatches->size(), entries.size());
    // Compared with the entries without any rounding: a colour list keeps alpha 0.4 and the
    // channels outside 0 to 1, unlike ASE and GPL.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*swatches)[i].name, entries[i].name);
        EXPECT_EQ((*swatches)[i].color, entries[i].color);
    }
}

TEST(PaletteExportAse, OverlongNamesAreCutToTheField)
{
    // The length field has 16 bits and counts the NUL, so 65,534 units are left for the name. The
    // emoji takes two units, and after 65,533 letters only its first half would fit.
    const QString longName = QString(65533, u'a') + QString::fromUtf16(u"\U0001F3A8") + "tail";
    const auto swatches =
        PaletteFile::ase(*PaletteExport::data(ExportFormat::ase, {red}, {longName}, "x", {}));
    ASSERT_TRUE(swatches);
    EXPECT_EQ(swatches->first().name, QString(65533, u'a')); // the pair is not split
}

// --- PNG ----------------------------------------------------------------------------

TEST(PaletteExportPng, SquaresSideBySide)
{
    // Without squares the picture would have no width, so nothing is returned instead of an empty
    // image.
    EXPECT_FALSE(PaletteExport::data(ExportFormat::png, {}, {}, "x", {}));
    // No names are passed, as the picture shows colours only.
    const auto bytes = PaletteExport::data(ExportFormat::png, {red, sea, TvColor(0, 0, 0, 1)}, {}, "x", {});
    ASSERT_TRUE(bytes);
    const QImage image = QImage::fromData(*bytes, "PNG");
    // Each square has a side of 160, so three make 480 by 160.
    ASSERT_EQ(image.size(), QSize(480, 160));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    // The last pixel of the first square and the first of the next are checked together, to catch
    // a seam or a shift by one.
    EXPECT_EQ(image.pixelColor(159, 159), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(160, 0), QColor(0x3a, 0x6e, 0xa5));
    EXPECT_EQ(image.pixelColor(479, 80), QColor(0, 0, 0));
}

// Past 256 colours the picture is written without a colour table; either way
// its pixels are those of the squares painted over a clear picture.
TEST(PaletteExportPng, ThePixelsAreThoseOfTheSquaresPaintedOverAClearPicture)
{
    // The small count stays within a 256-entry table: two opaque squares and one translucent one
    // give four pixel colours. The large count goes past it, since each translucent square gives
    // two.
    for (const int count : {3, 300}) {
        QList<TvColor> colours;
        // Every fourth square, starting with the second, is translucent. The three channels run at
        // different rates, so swatches 0 to 255 all differ; from 256 on they repeat the first
        // ones.
        for (int i = 0; i < count; ++i)
            colours.append(TvColor((i % 256) / 255.0, (255 - i % 256) / 255.0, (i * 7 % 256) / 255.0,
                                   i % 4 == 1 ? 0.4 : 1.0));
        const auto bytes = PaletteExport::data(ExportFormat::png, colours, {}, "x", {});
        ASSERT_TRUE(bytes) << count;
        // Both pictures are brought to one format without alpha, so that a difference in how the
        // file is stored does not count as a difference in pixels.
        const QImage written = QImage::fromData(*bytes, "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(written.size(), QSize(160 * count, 160));
        QImage expected(written.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it has to be cleared before painting on it.
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        for (int i = 0; i < count; ++i) {
            const QRect square(160 * i, 0, 160, 160);
            const TvColor& c = colours[i];
            // The pattern goes under a square only when its alpha is below 0.999; nearly opaque
            // colours are painted directly.
            if (c.a < 0.999) {
                // The whole square is filled light first, so only the dark cells remain to be
                // drawn.
                painter.fillRect(square, QColor::fromRgbF(0.97f, 0.97f, 0.97f));
                // Ten by ten cells of 16 fill the 160. Rows count from the bottom while y runs
                // down: row 0 starts at y = 144 and row 9 at y = 0.
                for (int row = 0; row < 10; ++row)
                    for (int column = 0; column < 10; ++column)
                        if ((column + row) % 2 == 1)
                            painter.fillRect(square.left() + column * 16, 160 - (row + 1) * 16, 16, 16,
                                             QColor::fromRgbF(0.78f, 0.78f, 0.78f));
            }
            // Painted last and blended over what is there, so the pattern shows through a
            // translucent colour.
            painter.fillRect(square, QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)));
        }
        // The painter has to let go of the image before it is converted.
        painter.end();
        const QImage want = expected.convertToFormat(QImage::Format_RGB32);
        // The comparison of whole images is the quick way out: 300 squares are 48,000 by 160, or
        // 7.68 million pixels. The loop below runs only on a difference, to name the first place
        // where it occurs.
        if (written == want)
            continue;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                ASSERT_EQ(written.pixel(x, y), want.pixel(x, y)) << count << " at " << x << ", " << y;
    }
}

TEST(PaletteExportPng, TranslucentSwatchesShowTheCheckerboard)
{
    const auto bytes = PaletteExport::data(ExportFormat::png, {TvColor(1, 0, 0, 0.5)}, {}, "x", {});
    const QImage image = QImage::fromData(*bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
    // Cells of 16 counted from the lower left: (0, 0) light, (1, 0) dark.
    const QColor light = image.pixelColor(8, 152);
    // Both samples lie in the middle of a cell, away from its edges: x = 24 is in column 1, and y
    // = 152 is in the bottom row, which covers 144 to 159.
    const QColor dark = image.pixelColor(24, 152);
    // The colour is blended into the picture, which is itself opaque.
    EXPECT_EQ(light.alpha(), 255);
    // Half of red over a light 0.97: (255 + 247) / 2 = 251 for red and 247 / 2, about 124, for
    // green. Over a dark 0.78, which is 199, green is about 99. The tolerance of 1 leaves room for
    // rounding.
    EXPECT_NEAR(light.red(), 251, 1);
    EXPECT_NEAR(light.green(), 124, 1);
    EXPECT_NEAR(dark.green(), 99, 1);
    // y = 136 is one row up, and column 1 with row 1 adds up to an even number.
    EXPECT_EQ(image.pixelColor(24, 136), light); // (1, 1) light again
}

// --- Writing back what a file held ---------------------------------------------------

namespace {

// Reads a sample file from the test data directory, whose path is a string literal set at build
// time. A file that cannot be opened gives empty bytes, so the failure shows up in the test's own
// checks.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TAVELO_TEST_DATA "/palettes/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An opened palette as a save sees it. The colours, names and kept records are parallel lists, so
// an edit has to change all three at the same index. The kept part points at the document inside
// the same object, so a copied or moved Read would still point at the old one.
struct Read {
    PaletteFile::Document document;
    QList<TvColor> colors;
    Names names;
    PaletteExport::Kept kept;
};

// The document lives in `out`: the records point into it.
void read(Read& out, ExportFormat format, const QByteArray& bytes)
{
    const auto swatches = format == ExportFormat::ase ? PaletteFile::aseDocument(bytes, out.document)
                                                      : PaletteFile::gplDocument(bytes, out.document);
    // The failure is recorded without leaving the function, so the loop tests the result again
    // before using it.
    EXPECT_TRUE(swatches);
    Names held;
    for (qsizetype i = 0; swatches && i < swatches->size(); ++i) {
        out.colors.append((*swatches)[i].color);
        out.names.append((*swatches)[i].name);
        // Swatch i came from record i of the document; this index is how the writer later finds
        // the original entry.
        out.kept.records.append(i);
        held.append(out.document.records[i].heldName);
    }
    // As a save gives them: each name as the file held it.
    out.names = PaletteExport::namesAsHeld(out.names, held);
    // Set last, but it stays valid only while `out` stays where it is, because it is a plain
    // address.
    out.kept.document = &out.document;
}

} // namespace

// Written back unchanged, a file comes out byte for byte as it was.
TEST(PaletteExportKept, AnUnchangedPaletteWritesTheSameBytes)
{
    // The name is kept beside the bytes because the writer takes the palette name as an argument;
    // a different one would change the Name line of a GPL file.
    struct Case {
        const char* label;
        ExportFormat format;
        QByteArray bytes;
        QString name;
    };
    // The files are untidy on purpose: uneven spacing, comments between rows, three kinds of line
    // break, missing and repeated names, colour models besides RGB, and groups. The ASE header
    // counts blocks rather than colours, so the last case has 8: two group blocks and six colours.
    const Case cases[] = {
        {"gpl header", ExportFormat::gpl,
         QString::fromUtf8("GIMP Palette\nName: Sunset Ærø 日没\nColumns: 4\n# by hand\n#\n255 128   0 Orange\n"
                           "# second row\n 10\t200 3\tMoss\n# end\n")
             .toUtf8(),
         QString::fromUtf8("Sunset Ærø 日没")},
        {"gpl with CR LF line breaks", ExportFormat::gpl,
         "GIMP Palette\r\nName: Dusk\r\nColumns: 2\r\n# by hand\r\n255 128   0 Orange\r\n 10 200 3\tMoss\r\n", "Dusk"},
        {"gpl with CR line breaks", ExportFormat::gpl, "GIMP Palette\rName: Dusk\r#\r1 2 3 One\r", "Dusk"},
        {"gpl joined emoji", ExportFormat::gpl,
         QString::fromUtf8("GIMP Palette\nName: Family\nColumns: 0\n#\n  1   2   3\t👩\u200D👩\u200D👧\n").toUtf8(),
         "Family"},
        {"gpl repeated, nameless and Untitled names and line ends within names", ExportFormat::gpl,
         QString::fromUtf8("GIMP Palette\nName: Ega\nColumns: 0\n#\n  0   0   0\tSky\n 10  20  30\tSky\n"
                           "  1   1   1\tSky 2\n255 255 255\n  2   2   2\tUntitled\n  3   3   3\tSky\n"
                           "  4   4   4\tNext\u0085line\u000Bvt\u000Cff\n")
             .toUtf8(),
         "Ega"},
        {"ase repeated, nameless and Untitled names", ExportFormat::ase,
         aseHeader(5) + aseColor("Sky", "RGB ", {0.1f, 0.2f, 0.3f}) + aseColor("Sky", "RGB ", {0.4f, 0.5f, 0.6f}) +
             aseColor("Sky 2", "RGB ", {0.7f, 0.8f, 0.9f}) + aseColor("", "RGB ", {1, 1, 1}) +
             aseColor("Untitled", "RGB ", {0, 0, 0}),
         "x"},
        {"ase of every model, types and a group", ExportFormat::ase,
         aseHeader(8) + aseGroup(0xC001, "Warm") + aseColor("Precise", "RGB ", {0.123456f, 0.654321f, 0.999f}) +
             aseColor("Over", "RGB ", {1.2f, -0.1f, 0.5f}) + aseGroup(0xC002, "") +
             aseColor("Grey", "Gray", {0.5f}) + aseColor("Ink", "CMYK", {1, 0, 0, 0}) +
             aseColor("Lab", "LAB ", {0.5f, 20, -30}) + aseColor("Skip", "HSV ", {1, 1, 1}),
         "x"},
    };
    for (const Case& c : cases) {
        Read r;
        read(r, c.format, c.bytes);
        // The kept document makes this a save: without it the rows would be laid out afresh and
        // the comments, groups and other models would be lost.
        const auto written = PaletteExport::data(c.format, r.colors, r.names, c.name, {}, r.kept);
        ASSERT_TRUE(written) << c.label;
        // Compared as bytes, so a changed line end or one extra space fails.
        EXPECT_EQ(*written, c.bytes) << c.label;
    }
}

// Edited, a file keeps what the palette does not show: the other entries'
// models, values and types, the groups, the comments and the header.
TEST(PaletteExportKept, AnEditedPaletteKeepsTheRest)
{
    Read ase;
    read(ase, ExportFormat::ase, fixture("mixed.ase"));
    // Guards the fixed indices used below against a sample file that is absent or too short.
    ASSERT_GE(ase.colors.size(), 6);
    // The spot colour edited, Precise gone, one colour added.
    ase.colors[1] = TvColor(0.1, 0.2, 0.3, 1);
    // The entry is taken out of all three lists; if one were left out, each later colour would be
    // paired with its neighbour's name or record. What was entry 1 is entry 0 from here on.
    ase.colors.removeAt(0);
    ase.names.removeAt(0);
    ase.kept.records.removeAt(0);
    ase.colors.append(TvColor(0.25, 0.5, 0.75, 1));
    ase.names.append(QStringLiteral("New"));
    // No record, as this colour was not in the file; the writer has to make a new entry for it.
    ase.kept.records.append(std::nullopt);
    const QByteArray written = *PaletteExport::data(ExportFormat::ase, ase.colors, ase.names, "x", {}, ase.kept);
    PaletteFile::Document back;
    const auto swatches = PaletteFile::aseDocument(written, back);
    ASSERT_TRUE(swatches);
    ASSERT_EQ(back.groups.size(), 1);
    EXPECT_EQ(back.records[0].heldName, "Global spot");
    // Entry 0 is the edited colour, moved up by the removal. Its name, type and group come from
    // its old record and only the values are new.
    EXPECT_EQ(back.records[0].type, 1);    // spot, though edited
    EXPECT_EQ(back.records[0].group, 0);
    EXPECT_EQ(back.records[0].color, singles(TvColor(0.1, 0.2, 0.3)));
    EXPECT_EQ(back.records[1].type, 0);    // global
    EXPECT_EQ(back.records[1].group, 0);
    // These were not edited, so the bytes after the name are still in their own model; rewriting
    // them from the displayed colour would have turned them into RGB.
    EXPECT_TRUE(back.records[2].afterName.startsWith("Gray"));
    EXPECT_TRUE(back.records[3].afterName.startsWith("CMYK"));
    EXPECT_TRUE(back.records[4].afterName.startsWith("LAB "));
    // Not edited, and still outside 0 to 1: the kept values are not clamped on the way through.
    EXPECT_EQ(back.records[5].color, singles(TvColor(1.2, -0.1, 0.5)));
    EXPECT_EQ(back.records.constLast().heldName, "New");
    // The added colour stands outside the group, which is what -1 means here.
    EXPECT_EQ(back.records.constLast().group, -1);
    EXPECT_EQ(swatches->size(), ase.colors.size());

    // The rows use single spaces, unlike the padded layout of the writer, so the result shows
    // which rows were written afresh.
    const QByteArray gplFile("GIMP Palette\nName: Dusk\nColumns: 3\n# a\n1 1 1 One\n# b\n2 2 2 Two\n3 3 3 Three\n");
    Read gpl;
    read(gpl, ExportFormat::gpl, gplFile);
    gpl.colors.removeAt(1); // Two goes; its comment stays
    gpl.names.removeAt(1);
    gpl.kept.records.removeAt(1);
    gpl.names[0] = QStringLiteral("Uno");
    // The renamed row is laid out afresh with padding and a tab, while the untouched "3 3 3 Three"
    // keeps its spacing. The comment above the removed row now follows the last one. The header
    // takes the new palette name and keeps its column count.
    EXPECT_EQ(QString::fromUtf8(*PaletteExport::data(ExportFormat::gpl, gpl.colors, gpl.names, "Other", {}, gpl.kept)),
              "GIMP Palette\nName: Other\nColumns: 3\n# a\n  1   1   1\tUno\n3 3 3 Three\n# b\n");
}

TEST(PaletteExportKept, ColourListKeysAreDistinct)
{
    const QString seaName = ColorNames::shared().name(sea);
    // "Sky 2" is already owned by the third colour, so the second goes on to "Sky 3". The fourth
    // has no name in the list and takes that of its colour.
    const auto entries = PaletteExport::distinctEntries({red, sea, red, sea}, {"Sky", "Sky", "Sky 2"});
    EXPECT_EQ(entryNames(entries), QStringList({"Sky", "Sky 3", "Sky 2", seaName}));
    // A key may be empty or "Untitled" once; met again, it takes its colour's
    // name, which the losses list for the notice.
    const QList<TvColor> four{red, sea, red, sea};
    // The second blank should take the colour name of sea, but the fourth swatch already has
    // exactly that name, so it becomes the same name with a 2.
    const Names blank{"", "", "Untitled", seaName};
    EXPECT_EQ(entryNames(PaletteExport::distinctEntries(four, blank)),
              QStringList({"", seaName + " 2", "Untitled", seaName}));
    // The loss list gives the name as finally written, number included, so a user can find it in
    // the saved list.
    EXPECT_EQ(PaletteExport::losses(ExportFormat::clr, four, blank).named, QStringList({seaName + " 2"}));
    // NUL cannot be held in a key: keys are told apart as written.
    EXPECT_EQ(entryNames(PaletteExport::distinctEntries({red, sea}, {QString("a") + QChar(0), "a\uFFFD"})),
              QStringList({"a\uFFFD", "a\uFFFD 2"}));
}

// Saved to ASE or GPL, names met again stay as they are: both formats hold them.
TEST(PaletteExportKept, ASaveKeepsRepeatedNames)
{
    const QList<TvColor> three{red, sea, red};
    const Names names{"Sky", "Sky", "Sky 2"};
    // The default numbers repeated names, as the entry tests at the top show; keeping them has to
    // be asked for.
    EXPECT_EQ(entryNames(PaletteExport::entries(three, names, PaletteExport::Repeats::kept)),
              QStringList({"Sky", "Sky", "Sky 2"}));
    for (ExportFormat format : {ExportFormat::ase, ExportFormat::gpl}) {
        // Passing a Kept, even an empty one, makes this a save, so repeats stay; an export without
        // it would number them.
        const auto bytes = PaletteExport::data(format, three, names, "x", {}, PaletteExport::Kept{});
        const auto back = format == ExportFormat::ase ? PaletteFile::ase(*bytes) : PaletteFile::gpl(*bytes);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->size(), 3);
        EXPECT_EQ((*back)[1].name, QString("Sky")) << caseName(format).toStdString();
    }
}

// What a file holds of a name written to it, as its reader gives it back:
// ASE and colour lists keep blanks at both ends; GPL keeps those at the end
// only and makes a line break a space; none of them holds a NUL.
TEST(PaletteExportHeld, EachFormatHoldsANameAsItsReaderGivesItBack)
{
    struct Row {
        ExportFormat format;
        QString name;
        QString held;
    };
    // The NUL is appended as a QChar because a plain string literal would end at it.
    const QString nul = QString("a") + QChar(0) + "b";
    // For GPL the order of steps shows in "\nfirst": the break becomes a space and is then dropped
    // as a leading blank. In "two\nlines\r" the last break becomes a space at the end and stays.
    // U+0085 is not treated as a break.
    const Row rows[] = {
        {ExportFormat::ase, "  padded  ", "  padded  "},
        {ExportFormat::clr, "  padded  ", "  padded  "},
        {ExportFormat::gpl, "padded  ", "padded  "},
        {ExportFormat::gpl, "  padded  ", "padded  "},
        {ExportFormat::gpl, "\u3000wide", "wide"},
        {ExportFormat::gpl, "two\nlines\r", "two lines "},
        {ExportFormat::gpl, "\nfirst", "first"},
        {ExportFormat::gpl, "   ", ""},
        {ExportFormat::gpl, "Next\u0085line", "Next\u0085line"},
        {ExportFormat::ase, nul, "a\uFFFDb"},
        {ExportFormat::gpl, nul, "a\uFFFDb"},
        {ExportFormat::clr, nul, "a\uFFFDb"},
        {ExportFormat::ase, QString(70000, u'x'), QString(PaletteExport::maxAseName, u'x')},
    };
    for (const Row& row : rows) {
        // The name is cut to 20 characters so that the 70,000-letter case does not flood the
        // messages.
        const std::string label = caseName(row.format).toStdString() + " " + row.name.left(20).toStdString();
        // First the prediction alone; the rest of the loop writes a real file and checks that its
        // reader agrees.
        EXPECT_EQ(PaletteExport::heldAs(row.format, row.name), row.held) << label;
        const Names names{row.name};
        QByteArray bytes;
        // Colour lists have their own writer and need distinct keys, so the bytes are built here
        // by hand; the other formats go through the exporter as a save.
        if (row.format == ExportFormat::clr) {
            ColorList list("x");
            for (const Entry& entry : PaletteExport::distinctEntries({red}, names))
                list.setColor(entry.color, entry.name);
            bytes = list.data();
        } else {
            bytes = *PaletteExport::data(row.format, {red}, names, "x", {}, PaletteExport::Kept{});
        }
        const auto back = PaletteFile::readBytes(bytes, caseName(row.format));
        ASSERT_TRUE(back) << label;
        // What was predicted and what the file really gave back have to match, or a save would
        // warn about the wrong names.
        EXPECT_EQ(back->held, QStringList({row.held})) << label;
        // What it cannot hold is listed for the notice, by the name the palette shows.
        const PaletteExport::Losses losses =
            PaletteExport::losses(row.format, {red}, names, PaletteExport::Repeats::kept);
        // A name that is held exactly must not be reported, so a row gives one changed index or
        // none.
        EXPECT_EQ(losses.changed.size(), row.held == row.name ? 0 : 1) << label;
        // A changed name is listed either as unheld or as cut for length, never in both or in
        // neither, since the single swatch has no repeat to number.
        EXPECT_EQ(losses.unheld.size() + losses.cut.size(), losses.changed.size()) << label;
    }
}

// The notice's lists: a colour list's names for nameless swatches and names
// met again, an export's numbered names, and what each format holds
// otherwise, by index in `changed`.
TEST(PaletteExportHeld, LossesTellEveryNameHeldOtherwise)
{
    const QString seaName = ColorNames::shared().name(sea);
    const QList<TvColor> colors{red, sea, red, sea, red};
    // Two repeats, two blanks and one name with leading spaces: each format objects to a different
    // part of this list.
    const Names names{"Sky", "", "Sky", "", "  Lead"};
    // The first blank may stay as an empty key, so only index 3 takes its colour's name; index 2
    // becomes "Sky 2". The leading spaces are held, so index 4 is not listed.
    const auto clr = PaletteExport::losses(ExportFormat::clr, colors, names);
    EXPECT_EQ(clr.named, QStringList({seaName}));
    EXPECT_EQ(clr.numbered, QStringList({"Sky 2"}));
    EXPECT_TRUE(clr.unheld.isEmpty());
    EXPECT_EQ(clr.changed, QList<qsizetype>({2, 3}));
    // As a save, GPL keeps both repeats and blanks and loses only the leading spaces at index 4.
    // The name is listed without them.
    const auto gpl = PaletteExport::losses(ExportFormat::gpl, colors, names, PaletteExport::Repeats::kept);
    EXPECT_TRUE(gpl.named.isEmpty() && gpl.numbered.isEmpty());
    EXPECT_EQ(gpl.unheld, QStringList({"Lead"}));
    EXPECT_EQ(gpl.changed, QList<qsizetype>({4}));
    // The same format as an export also numbers the second "Sky", which adds index 2.
    const auto exported = PaletteExport::losses(ExportFormat::gpl, colors, names);
    EXPECT_EQ(exported.numbered, QStringList({"Sky 2"}));
    EXPECT_EQ(exported.unheld, QStringList({"Lead"}));
    EXPECT_EQ(exported.changed, QList<qsizetype>({2, 4}));
    // A text format tells its numbers too, and what it cannot hold.
    const auto xml = PaletteExport::losses(ExportFormat::xml, colors,
                                           Names{"Sky", "Sky",
                                                 "a\x0B"
                                                 "b",
                                                 "", ""});
    EXPECT_EQ(xml.numbered, QStringList({"Sky 2"}));
    // The expected text goes through the same clean-up as a name read from a file, since the list
    // shows names as the palette shows them.
    EXPECT_EQ(xml.unheld, QStringList({PaletteFile::kept(QStringLiteral("a\x0B"
                                                                        "b"))
                                           .value()}));
    // ASE has room for repeats, blanks and leading spaces alike, so a save to it has nothing to
    // report.
    EXPECT_TRUE(PaletteExport::losses(ExportFormat::ase, colors, names, PaletteExport::Repeats::kept).isEmpty());
}

// Exported, a swatch without a name goes in without one where the format has
// a place for that; a stylesheet names its variable after the colour, and the
// losses list it for the notice. "Untitled" is a name to write.
TEST(PaletteExportNameless, ExportsWriteNoNameWhereTheFormatAllows)
{
    const QList<TvColor> colors{red, sea};
    // One truly empty name and one that only looks like a placeholder: the first is left out of
    // the file, the second is written.
    const Names names{"", "Untitled"};
    const QString redName = ColorNames::shared().name(red);
    EXPECT_TRUE(text(ExportFormat::json, colors, names, "x").contains("\"name\": \"\","));
    EXPECT_TRUE(text(ExportFormat::xml, colors, names, "x").contains("<color name=\"\" hex="));
    EXPECT_TRUE(text(ExportFormat::markdown, colors, names, "x").contains("\n|  | `#ff0000`"));
    // With no name the HTML caption also drops the line break before the code, and the SVG title
    // below drops the space before the hex.
    EXPECT_TRUE(text(ExportFormat::html, colors, names, "x").contains("<figcaption><code>#ff0000</code>"));
    EXPECT_TRUE(text(ExportFormat::svg, colors, names, "x").contains("<title>#ff0000</title>"));
    EXPECT_TRUE(text(ExportFormat::gpl, colors, names, "x").contains("\n255   0   0\n"));
    for (ExportFormat format : {ExportFormat::json, ExportFormat::xml, ExportFormat::markdown, ExportFormat::html,
                                ExportFormat::svg, ExportFormat::gpl}) {
        const QString out = text(format, colors, names, "x");
        // The colour's own name must not slip in as a replacement, since the format can hold an
        // empty name.
        EXPECT_FALSE(out.contains(redName)) << caseName(format).toStdString();
        EXPECT_TRUE(out.contains("Untitled")) << caseName(format).toStdString();
        EXPECT_TRUE(PaletteExport::losses(format, colors, names).named.isEmpty());
    }
    PaletteFile::Document document;
    const auto ase =
        PaletteFile::aseDocument(*PaletteExport::data(ExportFormat::ase, colors, names, "x", {}), document);
    ASSERT_TRUE(ase);
    // The document gives the name as the file holds it, so an empty string here proves that no
    // replacement was written.
    EXPECT_EQ(document.records[0].heldName, QString());
    EXPECT_EQ(document.records[1].heldName, QString("Untitled"));
    // A declaration cannot do without a variable name, so the colour's name is used as a slug.
    // "Untitled" is slugged like any other name.
    EXPECT_EQ(text(ExportFormat::css, colors, names, "x"),
              "/* x */\n:root {\n  --" + ColorFormats::cssSlug(redName, true) + ": #ff0000;\n  --untitled: #3a6ea5;\n}\n");
    // The invented name is reported as the colour-name list spells it, not as the slug that stands
    // in the sheet.
    EXPECT_EQ(PaletteExport::losses(ExportFormat::css, colors, names).named, QStringList({redName}));
}
