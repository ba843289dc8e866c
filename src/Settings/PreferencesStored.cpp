/*
 * Carries the settings to and from their JSON record by way of Stored, a set of optional fields.
 * On the way out, `of` copies the live values and `toJson` writes the fields that hold one. On the
 * way in, `fromJson` decodes key by key through the helpers, which tell three outcomes apart: a
 * value, no value, and a wrong shape. A single wrong shape rejects the whole record, while a field
 * with no value is just left empty for the caller to see. Key names are spelled out separately in
 * both directions, so `toJson` and `fromJson` must be changed together, and a new field must also
 * be copied in `of`.
 */
#include "Settings/PreferencesStored.h"

#include "Model/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

// Decoding one key: `bad` fails the whole record; `value` absent means the
// key was missing or null.
template <typename T> using Field = JsonFields::Field<T>;

// A plain `{}` and this result both carry no value; only the flag separates a key that may be
// skipped from one that sinks the record.
template <typename T> Field<T> bad()
{
    Field<T> f;
    f.bad = true;
    return f;
}

// QJsonObject::value gives Undefined for a missing key and Null for an explicit null. Treating
// both alike makes `"recents": null` read the same as no `recents` key.
bool absent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}

// An enumeration kept by case name: text that names no case reads as missing.
template <typename E> Field<E> caseOf(const QJsonObject& o, QLatin1StringView key)
{
    const Field<QString> text = JsonFields::string(o, key);
    // The flag has to be carried over by hand, because the text and the enumeration are different
    // Field types.
    if (text.bad)
        return bad<E>();
    if (!text.value)
        return {};
    // The lookup's empty result for an unknown name goes straight into the value while `bad` stays
    // false, so an unfamiliar case name costs this one setting and not the whole record.
    return {fromCaseName<E>(*text.value)};
}

// All or nothing: `["a", 3]` is bad, not a list holding just "a". An empty array is a value in its
// own right, distinct from a missing key.
Field<QStringList> strings(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        return bad<QStringList>();
    QStringList out;
    for (const QJsonValue item : v.toArray()) {
        if (!item.isString())
            return bad<QStringList>();
        out.append(item.toString());
    }
    return {out};
}

Field<TvColor> colour(const QJsonValue& v)
{
    if (absent(v))
        return {};
    const auto c = TvColor::fromJson(v);
    // The key is known to be present here, so a colour that cannot be decoded must count as bad;
    // passing the empty result on unflagged would make it look like a missing key.
    return c ? Field<TvColor>{c} : bad<TvColor>();
}

// One undecodable colour rejects the list, so a silently shortened one is never returned. The
// order of the array is kept.
Field<QList<TvColor>> colours(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        return bad<QList<TvColor>>();
    QList<TvColor> out;
    for (const QJsonValue item : v.toArray()) {
        const auto c = TvColor::fromJson(item);
        if (!c)
            return bad<QList<TvColor>>();
        out.append(*c);
    }
    return {out};
}

// Works as `colours` does: order is kept, and one undecodable location fails the record instead of
// dropping that folder from the list.
Field<QList<PaletteLocation>> locations(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        return bad<QList<PaletteLocation>>();
    QList<PaletteLocation> out;
    for (const QJsonValue item : v.toArray()) {
        const auto l = PaletteLocation::fromJson(item);
        if (!l)
            return bad<QList<PaletteLocation>>();
        out.append(*l);
    }
    return {out};
}

// The map's own keys are arbitrary text and are not checked; only the values must be strings. An
// empty object gives an empty map, not a missing value.
Field<QMap<QString, QString>> stringMap(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isObject())
        return bad<QMap<QString, QString>>();
    QMap<QString, QString> out;
    const QJsonObject map = v.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isString())
            return bad<QMap<QString, QString>>();
        out.insert(it.key(), it.value().toString());
    }
    return {out};
}

double finite(double v)
{
    if (std::isnan(v))
        return 0;
    if (std::isinf(v))
        return v > 0 ? 1 : -1;
    return v;
}

// Works on a fresh copy, so the colour held in the settings keeps its original components; only
// the written form is cleaned.
QJsonObject colourJson(const TvColor& c)
{
    return TvColor(finite(c.r), finite(c.g), finite(c.b), finite(c.a)).toJson();
}

QJsonArray stringArray(const QStringList& list)
{
    QJsonArray out;
    for (const QString& s : list)
        out.append(s);
    return out;
}

} // namespace

// Takes a snapshot of the saved fields. The unsaved ones (hot key availability, the palette
// listing, the find and shortcuts tab requests) are not copied. A field forgotten here stays
// empty, and `toJson` then omits its key without any error.
Preferences::Stored Preferences::Stored::of(const Preferences& p)
{
    Stored s;
    s.format = p.m_format;
    s.formatFavourites = p.m_formatFavourites;
    s.formatOptions = p.m_formatOptions;
    s.recents = p.m_recents;
    s.appearance = p.m_appearance;
    s.typeSize = p.m_typeSize;
    s.swatchBackdrop = p.m_swatchBackdrop;
    s.backdropColour = p.m_backdropColour;
    s.editorPicker = p.m_editorPicker;
    s.editorSpace = p.m_editorSpace;
    s.alwaysOnTop = p.m_alwaysOnTop;
    s.collapseWhenInactive = p.m_collapseWhenInactive;
    s.showsWatermark = p.m_showsWatermark;
    s.settingsTab = p.m_settingsTab;
    s.cmykProfile = p.m_cmykProfile;
    s.rgbProfile = p.m_rgbProfile;
    s.labIlluminant = p.m_labIlluminant;
    s.enabledIntegrations = p.m_enabledIntegrations;
    s.hotKeyEnabled = p.m_hotKeyEnabled;
    s.hotKeyCombo = p.m_hotKeyCombo;
    s.paletteLocations = p.m_paletteLocations;
    s.includeSystemPalettes = p.m_includeSystemPalettes;
    s.rescanOnLaunch = p.m_rescanOnLaunch;
    s.paletteViews = p.m_paletteViews;
    s.libraryExpanded = p.m_libraryExpanded;
    s.libraryCollapsed = p.m_libraryCollapsed;
    s.libraryTiles = p.m_libraryTiles;
    s.libraryMatch = p.m_libraryMatch;
    s.librarySortByName = p.m_librarySortByName;
    s.librarySortAscending = p.m_librarySortAscending;
    s.librarySortByDate = p.m_librarySortByDate;
    s.pictureShare = p.m_pictureShare;
    s.opensWith = p.m_opensWith;
    s.lastExport = p.m_lastExport;
    s.hangSide = p.m_hangSide;
    s.compactOrientation = p.m_compactOrientation;
    // Already optional in the settings: with no bookmark the field stays empty, and the record
    // gets no such key.
    s.colorsFolderBookmark = p.m_colorsFolderBookmark;
    return s;
}

QJsonObject Preferences::Stored::toJson() const
{
    QJsonObject o;
    auto put = [&](const char* key, const auto& field, auto&& convert) {
        // Tests whether a value is held, not what it is: a held `false` or an empty list is still
        // written, and only an empty optional leaves its key out.
        if (field)
            o.insert(QLatin1StringView(key), convert(*field));
    };
    auto text = [](const QString& s) { return QJsonValue(s); };
    auto flag = [](bool b) { return QJsonValue(b); };
    auto name = [](auto e) { return QJsonValue(caseName(e)); };

    put("format", format, name);
    put("formatFavourites", formatFavourites, [](const QSet<ColorFormat>& set) {
        QJsonArray out; // in declaration order, so the record reads the same each time
        // Walks the full list of cases and not the set, since the iteration order of a QSet is not
        // fixed and may differ between runs.
        for (ColorFormat f : allCases<ColorFormat>()) {
            if (set.contains(f))
                out.append(caseName(f));
        }
        return out;
    });
    put("formatOptions", formatOptions, [](const FormatOptions& f) { return f.toJson(); });
    put("recents", recents, [](const QList<TvColor>& list) {
        QJsonArray out;
        for (const TvColor& c : list)
            out.append(colourJson(c));
        return out;
    });
    put("appearance", appearance, name);
    put("typeSize", typeSize, name);
    put("swatchBackdrop", swatchBackdrop, name);
    put("backdropColour", backdropColour, colourJson);
    put("editorPicker", editorPicker, name);
    put("editorSpace", editorSpace, name);
    put("alwaysOnTop", alwaysOnTop, flag);
    put("collapseWhenInactive", collapseWhenInactive, flag);
    put("showsWatermark", showsWatermark, flag);
    put("settingsTab", settingsTab, name);
    put("cmykProfile", cmykProfile, text);
    put("rgbProfile", rgbProfile, text);
    put("labIlluminant", labIlluminant, name);
    put("enabledIntegrations", enabledIntegrations, [](const QSet<QString>& set) {
        // These names have no declaration order to follow, so sorting gives equal sets the same
        // text. The sort is case sensitive: "Zed" comes before "abc".
        QStringList sorted(set.cbegin(), set.cend());
        sorted.sort();
        return stringArray(sorted);
    });
    put("hotKeyEnabled", hotKeyEnabled, flag);
    put("hotKeyCombo", hotKeyCombo, name);
    put("paletteLocations", paletteLocations, [](const QList<PaletteLocation>& list) {
        QJsonArray out;
        for (const PaletteLocation& l : list)
            out.append(l.toJson());
        return out;
    });
    put("includeSystemPalettes", includeSystemPalettes, flag);
    put("rescanOnLaunch", rescanOnLaunch, flag);
    put("paletteViews", paletteViews, [](const QMap<QString, QString>& map) {
        QJsonObject out;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.insert(it.key(), it.value());
        return out;
    });
    put("libraryExpanded", libraryExpanded, stringArray);
    put("libraryCollapsed", libraryCollapsed, stringArray);
    put("libraryTiles", libraryTiles, flag);
    put("libraryMatch", libraryMatch, text);
    put("librarySortByName", librarySortByName, flag);
    put("librarySortAscending", librarySortAscending, flag);
    put("librarySortByDate", librarySortByDate, flag);
    put("pictureShare", pictureShare, text);
    put("opensWith", opensWith, text);
    put("lastExport", lastExport, text);
    put("hangSide", hangSide, text);
    put("compactOrientation", compactOrientation, text);
    put("colorsFolderBookmark", colorsFolderBookmark,
        [](const QByteArray& b) { return QJsonValue(QString::fromLatin1(b.toBase64())); });
    return o;
}

// Returns nothing when the text does not parse, its top level is not an object, or a present key
// has the wrong shape. `{}` succeeds with every field empty, whereas `[]` fails.
std::optional<Preferences::Stored> Preferences::Stored::fromJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Stored s;
    bool failed = false;
    // Failures are gathered, not returned at once, so one check at the end covers every key. The
    // target is assigned only when there is a value. `field` is taken by value, which lets its
    // content be moved out.
    auto take = [&](auto& target, auto field) {
        failed = failed || field.bad;
        if (field.value)
            target = std::move(*field.value);
    };
    using JsonFields::base64;
    using JsonFields::boolean;
    using JsonFields::string;
    auto key = [](const char* k) { return QLatin1StringView(k); };

    take(s.format, caseOf<ColorFormat>(o, key("format")));
    {
        // Read as plain strings first, so that an unknown name can be told from a wrong type:
        // `["cssHex", "nosuch"]` gives a set of one, but a number in the array fails the record.
        const Field<QStringList> names = strings(o, key("formatFavourites"));
        failed = failed || names.bad;
        if (names.value) {
            QSet<ColorFormat> set; // unknown names are dropped; an empty set stays empty
            for (const QString& n : *names.value) {
                if (auto f = fromCaseName<ColorFormat>(n))
                    set.insert(*f);
            }
            s.formatFavourites = set;
        }
    }
    {
        const QJsonValue v = o.value(key("formatOptions"));
        // FormatOptions::fromJson reports failure by an empty result and has no separate flag. The
        // absence test must come first, so that a missing key is never mistaken for unreadable
        // options.
        if (!absent(v)) {
            s.formatOptions = FormatOptions::fromJson(v);
            failed = failed || !s.formatOptions;
        }
    }
    take(s.recents, colours(o, key("recents")));
    take(s.appearance, caseOf<Appearance>(o, key("appearance")));
    take(s.typeSize, caseOf<TypeSize>(o, key("typeSize")));
    take(s.swatchBackdrop, caseOf<SwatchBackdrop>(o, key("swatchBackdrop")));
    take(s.backdropColour, colour(o.value(key("backdropColour"))));
    take(s.editorPicker, caseOf<EditorPicker>(o, key("editorPicker")));
    take(s.editorSpace, caseOf<EditorSpace>(o, key("editorSpace")));
    take(s.alwaysOnTop, boolean(o, key("alwaysOnTop")));
    take(s.collapseWhenInactive, boolean(o, key("collapseWhenInactive")));
    take(s.showsWatermark, boolean(o, key("showsWatermark")));
    take(s.settingsTab, caseOf<SettingsTab>(o, key("settingsTab")));
    take(s.cmykProfile, string(o, key("cmykProfile")));
    take(s.rgbProfile, string(o, key("rgbProfile")));
    take(s.labIlluminant, caseOf<LabIlluminant>(o, key("labIlluminant")));
    {
        const Field<QStringList> list = strings(o, key("enabledIntegrations"));
        failed = failed || list.bad;
        // Duplicates in the array collapse into one entry. An empty array yields an empty set that
        // still counts as a value.
        if (list.value)
            s.enabledIntegrations = QSet<QString>(list.value->cbegin(), list.value->cend());
    }
    take(s.hotKeyEnabled, boolean(o, key("hotKeyEnabled")));
    take(s.hotKeyCombo, caseOf<HotKeyCombo>(o, key("hotKeyCombo")));
    take(s.paletteLocations, locations(o, key("paletteLocations")));
    take(s.includeSystemPalettes, boolean(o, key("includeSystemPalettes")));
    take(s.rescanOnLaunch, boolean(o, key("rescanOnLaunch")));
    take(s.paletteViews, stringMap(o, key("paletteViews")));
    take(s.libraryExpanded, strings(o, key("libraryExpanded")));
    take(s.libraryCollapsed, strings(o, key("libraryCollapsed")));
    take(s.libraryTiles, boolean(o, key("libraryTiles")));
    take(s.libraryMatch, string(o, key("libraryMatch")));
    take(s.librarySortByName, boolean(o, key("librarySortByName")));
    take(s.librarySortAscending, boolean(o, key("librarySortAscending")));
    take(s.librarySortByDate, boolean(o, key("librarySortByDate")));
    // Read as plain text with no match against case names, so unlike the `caseOf` fields an
    // unfamiliar word is kept here.
    take(s.pictureShare, string(o, key("pictureShare")));
    take(s.opensWith, string(o, key("opensWith")));
    take(s.lastExport, string(o, key("lastExport")));
    take(s.hangSide, string(o, key("hangSide")));
    take(s.compactOrientation, string(o, key("compactOrientation")));
    take(s.colorsFolderBookmark, base64(o, key("colorsFolderBookmark")));
    // Checked only after the last key, so the caller gets either a record whose present keys all
    // decoded or nothing, never the half that happened to be readable.
    if (failed)
        return std::nullopt;
    return s;
}
