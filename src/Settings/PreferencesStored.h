#pragma once

#include "Settings/Preferences.h"

#include <QJsonObject>

// The saved settings record: one JSON object whose keys are named like the
// settings. Every key is optional: a missing key, a null, or an enumeration
// text that names no case falls back to the setting's default when applied.
// A value of the wrong JSON type anywhere (nested records included) makes the
// whole record unreadable.
struct Preferences::Stored {
    std::optional<ColorFormat> format;
    std::optional<QSet<ColorFormat>> formatFavourites;
    std::optional<FormatOptions> formatOptions;
    std::optional<QList<TvColor>> recents;
    std::optional<Appearance> appearance;
    std::optional<TypeSize> typeSize;
    std::optional<SwatchBackdrop> swatchBackdrop;
    std::optional<TvColor> backdropColour;
    std::optional<EditorPicker> editorPicker;
    std::optional<EditorSpace> editorSpace;
    std::optional<bool> alwaysOnTop;
    std::optional<bool> collapseWhenInactive;
    std::optional<bool> showsWatermark;
    std::optional<SettingsTab> settingsTab;
    std::optional<QString> cmykProfile;
    std::optional<QString> rgbProfile;
    std::optional<LabIlluminant> labIlluminant;
    std::optional<QSet<QString>> enabledIntegrations;
    std::optional<bool> hotKeyEnabled;
    std::optional<HotKeyCombo> hotKeyCombo;
    std::optional<QList<PaletteLocation>> paletteLocations;
    std::optional<bool> includeSystemPalettes;
    std::optional<bool> rescanOnLaunch;
    std::optional<QMap<QString, QString>> paletteViews;
    std::optional<QStringList> libraryExpanded;
    std::optional<QStringList> libraryCollapsed;
    std::optional<bool> libraryTiles;
    std::optional<QString> libraryMatch;
    std::optional<bool> librarySortByName;
    std::optional<bool> librarySortAscending;
    std::optional<bool> librarySortByDate;
    std::optional<QString> pictureShare;
    std::optional<QString> opensWith;
    std::optional<QString> lastExport;
    std::optional<QString> hangSide;
    std::optional<QString> compactOrientation;
    std::optional<QByteArray> colorsFolderBookmark;

    friend bool operator==(const Stored&, const Stored&) = default;

    // The record of the settings as they stand (every key but an absent bookmark).
    static Stored of(const Preferences& preferences);
    // Every present field as its key. Colour components that are not finite
    // are written finite: not a number as 0, infinities as +1 or -1.
    [[nodiscard]] QJsonObject toJson() const;
    // Nothing when the text is not a JSON object or any key has the wrong type.
    static std::optional<Stored> fromJson(const QByteArray& json);
};
