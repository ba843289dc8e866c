/*
 * Gives each export format its display name, file extension and group. The three lookups are
 * independent, so a new format has to be considered in each.
 */
#include "Model/ExportFormat.h"

#include <QCoreApplication>

namespace ExportFormats {

QString title(ExportFormat format)
{
    switch (format) {
    case ExportFormat::json:
        return QStringLiteral("JSON");
    case ExportFormat::xml:
        return QStringLiteral("XML");
    case ExportFormat::html:
        return QStringLiteral("HTML");
    case ExportFormat::markdown:
        return QStringLiteral("Markdown");
    case ExportFormat::svg:
        return QStringLiteral("SVG");
    case ExportFormat::css:
        return QStringLiteral("CSS");
    case ExportFormat::scss:
        return QStringLiteral("SCSS");
    case ExportFormat::sass:
        return QStringLiteral("Sass");
    case ExportFormat::less:
        return QStringLiteral("Less");
    case ExportFormat::ase:
        return QStringLiteral("Adobe Swatch Exchange");
    case ExportFormat::clr:
        // The one title that is translated; the others read the same in every language.
        return QCoreApplication::translate("ExportFormat", "Apple Colour List");
    case ExportFormat::gpl:
        return QStringLiteral("GIMP Palette");
    case ExportFormat::png:
        return QStringLiteral("PNG Image");
    }
    return {};
}

QString fileExtension(ExportFormat format)
{
    // The stored case name doubles as the extension, so renaming a case in storage also changes
    // the files' suffix. Markdown is the exception.
    return format == ExportFormat::markdown ? QStringLiteral("md") : caseName(format);
}

Group group(ExportFormat format)
{
    switch (format) {
    case ExportFormat::ase:
    case ExportFormat::clr:
    case ExportFormat::gpl:
        return Group::palette;
    case ExportFormat::png:
        return Group::image;
    // A format not listed above falls in with code, without a compiler warning about the missing
    // case.
    default:
        return Group::code;
    }
}

} // namespace ExportFormats
