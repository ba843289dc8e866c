/*
 * Checks the table of export formats: the name, title, file extension and group of each, and the
 * order in which they are listed. One row per format holds the expected values, and each is
 * compared with what the lookup functions give.
 */
#include "Model/ExportFormat.h"

#include <gtest/gtest.h>

TEST(ExportFormatTest, CasesTitlesExtensionsAndGroups)
{
    using G = ExportFormats::Group;
    struct Row {
        ExportFormat format;
        const char* raw;
        const char* title;
        const char* extension;
        G group;
    };
    // The rows stand in the order of the enum, because the loop pairs them by index. A new format
    // needs its row at the same place. Markdown is the one format whose extension, md, differs
    // from its case name.
    const Row rows[] = {
        {ExportFormat::json, "json", "JSON", "json", G::code},
        {ExportFormat::xml, "xml", "XML", "xml", G::code},
        {ExportFormat::html, "html", "HTML", "html", G::code},
        {ExportFormat::markdown, "markdown", "Markdown", "md", G::code},
        {ExportFormat::svg, "svg", "SVG", "svg", G::code},
        {ExportFormat::css, "css", "CSS", "css", G::code},
        {ExportFormat::scss, "scss", "SCSS", "scss", G::code},
        {ExportFormat::sass, "sass", "Sass", "sass", G::code},
        {ExportFormat::less, "less", "Less", "less", G::code},
        {ExportFormat::ase, "ase", "Adobe Swatch Exchange", "ase", G::palette},
        {ExportFormat::clr, "clr", "Apple Colour List", "clr", G::palette},
        {ExportFormat::gpl, "gpl", "GIMP Palette", "gpl", G::palette},
        {ExportFormat::png, "png", "PNG Image", "png", G::image},
    };
    const auto all = allCases<ExportFormat>();
    // The loop runs over all and reads rows at the same index, so unequal sizes must stop the test
    // before it reads past the end.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(all[i], row.format) << row.raw;
        EXPECT_EQ(caseName(row.format), QString(row.raw));
        EXPECT_EQ(fromCaseName<ExportFormat>(QString(row.raw)), row.format);
        EXPECT_EQ(ExportFormats::title(row.format), QString(row.title));
        EXPECT_EQ(ExportFormats::fileExtension(row.format), QString(row.extension));
        EXPECT_EQ(ExportFormats::group(row.format), row.group) << row.raw;
    }
    // An extension, a title, another case and an empty text are not case names, so none of them
    // finds a format.
    for (const char* text : {"md", "JSON", "", "Markdown"})
        EXPECT_FALSE(fromCaseName<ExportFormat>(QString(text))) << text;
}

TEST(ExportFormatTest, Groups)
{
    using G = ExportFormats::Group;
    // Comparing whole arrays checks the order of the groups as well as their number.
    EXPECT_EQ(allCases<G>(), (std::array<G, 3>{G::code, G::palette, G::image}));
    EXPECT_EQ(caseName(G::palette), QString("palette"));
    EXPECT_EQ(fromCaseName<G>(u"image"), G::image);
    EXPECT_FALSE(fromCaseName<G>(u"Code"));
}
