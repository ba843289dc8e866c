#pragma once

#include "Model/TvColor.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One folder of palette files that the library watches. A plain value: usable
// on any thread, though url(), isOnline() and files() touch the file system
// and the bookmark memo.
struct PaletteLocation {
    QUuid id = QUuid::createUuid();
    QString nickname;
    QString path; // may begin with "~"
    qint64 tag = 0;
    bool isEnabled = true;
    bool includesStylesheets = false;
    std::optional<QByteArray> bookmark;

    friend bool operator==(const PaletteLocation&, const PaletteLocation&) = default;

    // Where the folder is: the bookmark's folder when it resolves (stale or
    // not), else `path` with a leading "~" expanded. An absolute, clean path.
    [[nodiscard]] QString url() const;
    // Something exists at url() and it is a folder.
    [[nodiscard]] bool isOnline() const;
    // Absolute paths of the folder's palette files in display order (Finder
    // order of the file names). Empty when disabled, offline or unlistable.
    // Judged by name: hidden entries are skipped; "ase", "aco", "gpl", "clr" in
    // any case are kept, and stylesheets only when includesStylesheets is set
    // and the stylesheet reader takes the file for a palette.
    [[nodiscard]] QStringList files() const;

    // The tag colour: entry (tag mod 8, counted non-negatively) of eight fixed
    // opaque sRGB colours.
    static TvColor tagColour(qint64 tag);

    // {"id","nickname","path","tag","isEnabled","includesStylesheets","bookmark"};
    // "bookmark" (Base64) only when present. Decoding needs "id", "nickname" and
    // "path"; missing or null optional keys give 0, true, false and none; a
    // value of the wrong type anywhere fails.
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<PaletteLocation> fromJson(const QJsonValue& value);
};

size_t qHash(const PaletteLocation& location, size_t seed = 0) noexcept;

// "~" and "~/..." expanded to the home folder; other text as it is.
QString expandTilde(const QString& path);
// The home folder written as "~" at the start of an absolute path.
QString abbreviateTilde(const QString& path);
