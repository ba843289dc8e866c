#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <plist/plist.h>

#include <cstdint>
#include <utility>
#include <vector>

// Builds a keyed archive object by object, in the order the platform does:
// "$null" first, then each object as it is added. Class records are added once.
class KeyedArchiveWriter {
public:
    KeyedArchiveWriter();
    KeyedArchiveWriter(const KeyedArchiveWriter&) = delete;
    KeyedArchiveWriter& operator=(const KeyedArchiveWriter&) = delete;
    ~KeyedArchiveWriter();

    // Takes ownership of a node and appends it; returns its UID.
    std::uint64_t add(plist_t object);
    // A NUL character cannot be stored and is written as U+FFFD.
    std::uint64_t addString(const QString& text);
    std::uint64_t addData(const QByteArray& bytes);
    // Reserves a slot to fill later with set(), so that a container can come
    // before its items, as the platform orders them.
    std::uint64_t reserve();
    void set(std::uint64_t uid, plist_t object);
    // The class record {"$classes": classes, "$classname": classes.first()}.
    std::uint64_t classRecord(const QStringList& classes);

    void setTop(const char* key, std::uint64_t uid);

    // The binary property list.
    [[nodiscard]] QByteArray binary() const;

    static plist_t uid(std::uint64_t value) { return plist_new_uid(value); }

private:
    plist_t m_root;
    plist_t m_top;
    plist_t m_objects;
    std::vector<std::pair<QStringList, std::uint64_t>> m_classes;
};
