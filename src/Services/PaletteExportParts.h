#pragma once

// The writers of PaletteExport, one file per format family, and the values
// several of them share. Only PaletteExport's own files include this.
#include "Services/PaletteExport.h"

#include "Model/TextSpacing.h"

#include <algorithm>

namespace PaletteExport {

inline QString hexValue(const TvColor& color, const FormatOptions& options)
{
    const QString hex = color.a >= 0.999 ? color.hexNoHash() : color.hexWithAlpha();
    return options.cssUppercase ? hex : hex.toLower();
}

inline QString withoutLineBreaks(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text; // shared, not copied
    QString out = text;
    std::replace_if(out.begin(), out.end(), isLineBreak, QChar(u' '));
    return out;
}

// A name's characters as XML or HTML text holds them: those it has no place
// for become U+FFFD (PaletteExportText.cpp).
QString xmlCharacters(QString text);
QString htmlCharacters(QString text);

// Code and documents (PaletteExportText.cpp).
QString json(const QList<Entry>& entries, const QString& name, const FormatOptions& options);
QString xml(const QList<Entry>& entries, const QString& name, const FormatOptions& options);
QString markdown(const QList<Entry>& entries, const QString& name, const FormatOptions& options);
QString html(const QList<Entry>& entries, const QString& name, const FormatOptions& options);
QString svg(const QList<Entry>& entries, const FormatOptions& options);

// Stylesheets (PaletteExportStylesheets.cpp).
enum class Sheet { css, scss, sass, less };
QString stylesheet(Sheet sheet, const QList<Entry>& entries, const QString& name,
                   const FormatOptions& options);

// Swatch files (PaletteExportSwatchFiles.cpp): fresh, or keeping what the
// file they were read from held.
QByteArray ase(const QList<Entry>& entries);
QByteArray aseKeeping(const QList<Entry>& entries, const Kept& kept);
QString gpl(const QList<Entry>& entries, const QString& name);
QByteArray gplKeeping(const QList<Entry>& entries, const QString& name, const Kept& kept);

// The picture of squares (PaletteExportPng.cpp); nothing for no entries.
std::optional<QByteArray> png(const QList<Entry>& entries);

} // namespace PaletteExport
