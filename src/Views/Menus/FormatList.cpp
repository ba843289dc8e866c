/*
 * Fills a menu with the copy formats, platform by platform. For each platform, inlineFormats picks
 * the rows shown directly, and the families supply the submenus. Every format row goes through
 * addRow, which either runs the caller's action or behaves as a choice with a check on the current
 * format. The closures copy what they need from the options, so the options need not outlive the
 * call to fill.
 */
#include "Views/Menus/FormatList.h"

#include "Settings/Preferences.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

QString tr(const char* text)
{
    // Free functions have no class to take a translation context from, so it is named here.
    return QCoreApplication::translate("FormatList", text);
}

QString platformName(ColorFormats::Platform platform)
{
    switch (platform) {
    case ColorFormats::Platform::web:
        return QStringLiteral("Web");
    case ColorFormats::Platform::apple:
        return QStringLiteral("Apple");
    case ColorFormats::Platform::other:
        break;
    }
    return QStringLiteral("Other");
}

QString literal(QString title)
{
    // Qt menus read a single ampersand as the mark of a shortcut key, so "A & B" is passed as "A
    // && B" to show as written.
    return title.replace(u'&', QStringLiteral("&&"));
}

void addRow(QMenu& menu, ColorFormat format, bool shortLabel, const FormatList::Options& options)
{
    const QString text =
        options.label ? options.label(format, shortLabel) : FormatList::defaultLabel(format, shortLabel);
    QAction* row = menu.addAction(literal(text));
    if (options.action) {
        // The row is also the connection's context, so the closure goes when the row is deleted.
        QObject::connect(row, &QAction::triggered, row, [action = options.action, format] { action(format); });
        return;
    }
    // Only the chosen row carries a check; choosing it again writes nothing.
    const bool chosen = options.current == format;
    row->setCheckable(chosen);
    row->setChecked(chosen);
    QObject::connect(row, &QAction::triggered, row, [set = options.setCurrent, format, chosen] {
        if (!chosen && set)
            set(format);
    });
}

void addFamily(QMenu& menu, const ColorFormats::Family& family, const FormatList::Options& options)
{
    for (ColorFormat format : family.formats)
        addRow(menu, format, true, options);
}

} // namespace

namespace FormatList {

QString defaultLabel(ColorFormat format, bool shortLabel)
{
    if (!shortLabel)
        return ColorFormats::title(format);
    // These two get fixed short names; the suffix removal below is not applied to them.
    if (format == ColorFormat::swiftUIColor)
        return QStringLiteral("Color");
    if (format == ColorFormat::swiftUIColorHSB)
        return QStringLiteral("Color HSB");
    QString title = ColorFormats::title(format);
    title.remove(QStringLiteral(" (Swift)"));
    title.remove(QStringLiteral(" (Obj-C)"));
    return title;
}

std::vector<ColorFormat> inlineFormats(ColorFormats::Platform platform, std::optional<ColorFormat> current)
{
    const auto& favourites = Preferences::shared().formatFavourites();
    std::vector<ColorFormat> out;
    for (ColorFormat format : ColorFormats::formats(platform)) {
        // An empty `current` equals no format, so then only favourites are listed. A current
        // format that is also a favourite is still added once, since each format is visited once.
        if (favourites.contains(format) || current == format)
            out.push_back(format);
    }
    return out;
}

void fill(QMenu& menu, const Options& options)
{
    using ColorFormats::Platform;
    for (Platform platform : {Platform::web, Platform::apple, Platform::other}) {
        ClosureMenu::addHeading(menu, platformName(platform).toUpper());
        const auto listed = inlineFormats(platform, options.current);
        const auto families = ColorFormats::families(platform);
        // With nothing to list directly, the families hang straight under the platform heading,
        // one submenu each, and no "Show all" level is added.
        if (listed.empty()) {
            for (const auto& family : families)
                addFamily(*menu.addMenu(literal(family.title)), family, options);
            continue;
        }
        for (ColorFormat format : listed)
            addRow(menu, format, false, options);
        const auto all = ColorFormats::formats(platform);
        // The listed formats are drawn from this same set, so equal sizes mean everything is
        // already visible. With 3 of 10 listed, the submenu reads "Show all 10…".
        if (all.size() <= listed.size())
            continue;
        QMenu* more = menu.addMenu(tr("Show all %1\u2026").arg(all.size()));
        // Families are added whole, so a format listed above appears here again, under its short
        // label.
        for (const auto& family : families) {
            ClosureMenu::addHeading(*more, family.title);
            addFamily(*more, family, options);
        }
    }
    menu.addSeparator();
    QAction* edit = menu.addAction(tr("Edit Favourites\u2026"));
    QObject::connect(edit, &QAction::triggered, edit, [] {
        auto& preferences = Preferences::shared();
        // The pane is set even when no window can be opened yet.
        preferences.setSettingsTab(SettingsTab::code);
        if (const auto& open = preferences.openSettingsWindow)
            open();
    });
}

} // namespace FormatList
