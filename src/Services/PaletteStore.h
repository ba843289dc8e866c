#pragma once

#include "Services/PaletteLocation.h"
#include "Model/TvColor.h"
#include "Services/PaletteFile.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The library of palettes: the colour lists (attached lists and the files of
// the Colors folder, $XDG_DATA_HOME/Tavelo/Colors unless a folder was granted)
// and the palette files of the watched folders; loading colour lists by name;
// installing, trashing and putting back colour lists.
//
// available(attached, trashed), available(locations, system) and
// colorsDirectory() may run on any thread;
// everything else belongs to the main thread. Nothing here reports reading
// errors: what cannot be listed or read contributes nothing.
class PaletteStore {
public:
    PaletteStore() = delete;

    // One library palette.
    struct Entry {
        QString name;                  // list name, or file name without its extension
        std::optional<QUuid> location; // the watched folder; none for a colour list
        std::optional<QString> url;    // absolute path of the file; none for a colour list
        std::optional<qint64> swatches;

        friend bool operator==(const Entry&, const Entry&) = default;

        // The file's path, else the name.
        [[nodiscard]] const QString& id() const { return url ? *url : name; }
        // Only a colour list (no file) that is not one of the platform's own
        // ("Apple", "System", "Crayons", "Web Safe Colors", "Web Safe Colours").
        [[nodiscard]] bool isEditable() const;
    };

    // The colour lists: attached lists and the ".clr" files of the Colors
    // folder (any case), each name once and each file once (an attached list's
    // own file, its name with "/" as "-", is that list), less those trashed
    // this session, in Finder order.
    static QList<Entry> available();
    // The same from the names of the attached lists and of the lists trashed
    // this session, taken on the main thread; this may run on any thread.
    static QList<Entry> available(const QStringList& attached, const QSet<QString>& trashed);
    // `system` (or nothing) followed, folder by folder, by the palette files of
    // each watched folder. With system entries, a watched folder that is the
    // Colors folder itself is skipped. Nothing is de-duplicated.
    static QList<Entry> available(const QList<PaletteLocation>& locations,
                                  const std::optional<QList<Entry>>& system);
    // The granted folder, else $XDG_DATA_HOME/Tavelo/Colors.
    static QString colorsDirectory();
    // The swatches of a colour list: an attached list of that name, else the
    // file colorsDirectory()/name.clr ("/" in the name read as "-"). Empty
    // when there is no such list. Alpha is clamped to 0...1.
    static PaletteFile::Swatches loadNamed(const QString& name);
    // The file a colour list of this name is kept in.
    static QString fileFor(const QString& name);

    // Names of the lists this process trashed and has not put back.
    static QSet<QString>& trashedThisSession();

    // --- Installing colour lists ---------------------------------------------

    // Where to install colour lists: colorsDirectory() when a folder was
    // granted or the process is not sandboxed; else the folder the user picks
    // through the folder chooser (whose bookmark goes to the settings through
    // the bookmark sink), or nothing when the user declines.
    static std::optional<QString> writableColorsFolder();
    // Writes and attaches a colour list. Keys: the name at the same position
    // (an empty name counts), else the colour-name list's name; a key already
    // used gets " 2", " 3", ... Nothing on success, else a message for the user.
    static std::optional<QString> save(const QList<TvColor>& colors,
                                       const QList<std::optional<QString>>& names, const QString& name);

    struct TrashResult {
        enum class Failure { none, noPermission, userCancelled, moveFailed };
        Failure failure = Failure::none;
        QString url;     // on success: the item in the Trash
        QString message; // on failure: for the user
        [[nodiscard]] bool succeeded() const { return failure == Failure::none; }
    };
    // Moves a colour list's file to the Trash (the freedesktop layout), marks
    // it trashed for this session and detaches it.
    static TrashResult trash(const QString& name);
    // Moves the trashed item back to the list's file and removes its
    // ".trashinfo"; never replaces a file that now stands there. True when the
    // list is back.
    static bool putBack(const QString& name, const QString& trashedPath);

    // Shown by the folder chooser in a sandboxed run.
    static QString installButtonTitle();
    static QString installMessage();

    // Seams the shell installs. The chooser asks for a folder (starting in the
    // given one); without one the user is taken to decline. The sink stores a
    // new Colors-folder bookmark in the settings; without one the bookmark
    // only grants the folder for this run.
    using FolderChooser = std::function<std::optional<QString>(const QString& start)>;
    using BookmarkSink = std::function<void(const std::optional<QByteArray>&)>;
    static void setFolderChooser(FolderChooser chooser);
    static void setColorsFolderBookmarkSink(BookmarkSink sink);
};

size_t qHash(const PaletteStore::Entry& entry, size_t seed = 0) noexcept;
