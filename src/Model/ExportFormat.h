#pragma once

#include "Model/EnumNames.h"

#include <QString>

#include <array>
#include <string_view>
#include <utility>

// The file formats a palette can leave the system in, stored by case name.
// The declaration order is the order of the export menu.
enum class ExportFormat { json, xml, html, markdown, svg, css, scss, sass, less, ase, clr, gpl, png };

template <> struct EnumCases<ExportFormat> {
    static constexpr std::array<std::pair<ExportFormat, std::string_view>, 13> cases{{
        {ExportFormat::json, "json"},
        {ExportFormat::xml, "xml"},
        {ExportFormat::html, "html"},
        {ExportFormat::markdown, "markdown"},
        {ExportFormat::svg, "svg"},
        {ExportFormat::css, "css"},
        {ExportFormat::scss, "scss"},
        {ExportFormat::sass, "sass"},
        {ExportFormat::less, "less"},
        {ExportFormat::ase, "ase"},
        {ExportFormat::clr, "clr"},
        {ExportFormat::gpl, "gpl"},
        {ExportFormat::png, "png"},
    }};
};

namespace ExportFormats {

// The group a format is offered in, stored by case name, in menu order.
enum class Group { code, palette, image };

// The title shown for a format; only the colour list's goes through the
// translation table.
QString title(ExportFormat format);
// The file extension, without a dot ("md" for markdown).
QString fileExtension(ExportFormat format);
Group group(ExportFormat format);

} // namespace ExportFormats

template <> struct EnumCases<ExportFormats::Group> {
    static constexpr std::array<std::pair<ExportFormats::Group, std::string_view>, 3> cases{{
        {ExportFormats::Group::code, "code"},
        {ExportFormats::Group::palette, "palette"},
        {ExportFormats::Group::image, "image"},
    }};
};
