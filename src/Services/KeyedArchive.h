#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <plist/plist.h>

#include <cstdint>
#include <optional>
#include <vector>

// The keyed-archive layout the Apple platform writes (NSKeyedArchiver) over a
// binary property list: {"$archiver", "$version", "$top", "$objects"}, where
// objects refer to each other by UID, an index into "$objects".
//
// Reading never follows references on its own: callers resolve the few links
// they expect, so cycles and dangling references in damaged files cost
// nothing. Nodes handed out live as long as the archive.
class KeyedArchive {
public:
    // A binary property list ("bplist00") whose root has "$top" (a dictionary)
    // and "$objects" (an array); nothing otherwise.
    static std::optional<KeyedArchive> read(const QByteArray& bytes);

    KeyedArchive(KeyedArchive&& other) noexcept;
    KeyedArchive& operator=(KeyedArchive&& other) noexcept;
    KeyedArchive(const KeyedArchive&) = delete;
    KeyedArchive& operator=(const KeyedArchive&) = delete;
    ~KeyedArchive();

    // The object "$top"[key] refers to; null when missing or dangling.
    [[nodiscard]] plist_t top(const char* key) const;
    // The object a UID node refers to; null when the node is no UID or dangles.
    [[nodiscard]] plist_t resolve(plist_t node) const;
    // A dictionary's member, resolved when it is a UID; null when missing.
    [[nodiscard]] plist_t member(plist_t dict, const char* key) const;
    // The resolved items of an archived array ({"NS.objects": [UID...]}); a
    // dangling item is kept as null so positions still match.
    [[nodiscard]] std::vector<plist_t> arrayItems(plist_t object) const;
    // The class name of an object ("$class" -> {"$classname"}), empty if none.
    [[nodiscard]] QString className(plist_t object) const;

    // A string node, or an archived string ({"NS.string": "..."}), whole
    // when it holds NUL.
    [[nodiscard]] std::optional<QString> string(plist_t node) const;
    static std::optional<QByteArray> data(plist_t node);
    // An unsigned integer node (a negative integer reads as nothing).
    static std::optional<std::uint64_t> integer(plist_t node);

private:
    explicit KeyedArchive(plist_t root);

    plist_t m_root = nullptr;
    plist_t m_top = nullptr;
    plist_t m_objects = nullptr;
    std::uint32_t m_count = 0;
    QHash<plist_t, QString> m_whole; // strings of "$objects" holding NUL, which the nodes cut
};
