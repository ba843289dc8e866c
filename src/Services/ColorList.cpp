/*
 * Keeps colours in the order their keys were first set and converts them to and from a keyed
 * archive. Entries sit in a list while a hash maps each key to its position there, so a lookup
 * needs no scan and setColor must keep the two in step. Loading goes from open through fromData,
 * which passes each accepted pair to setColor; saving goes from write through data. No method
 * removes an entry, so the stored positions stay right.
 */
#include "Services/ColorList.h"
#include "Services/FileBytes.h"

#include "Services/ArchivedColor.h"
#include "Services/KeyedArchive.h"
#include "Services/KeyedArchiveWriter.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

ColorList::ColorList(QString name) : m_name(std::move(name)) {}

QStringList ColorList::allKeys() const
{
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        keys.append(entry.key);
    return keys;
}

std::optional<TvColor> ColorList::color(const QString& key) const
{
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return std::nullopt;
    return m_entries[*found].color;
}

void ColorList::setColor(const TvColor& color, const QString& key)
{
    // A colour set by a caller counts as sRGB, so the mark of an earlier read goes first; fromData
    // sets the mark again after this call where it applies.
    m_otherSpace.remove(key);
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        m_entries[*found].color = color;
        return;
    }
    // The size before the append is the new entry's position, so this must come first: with two
    // entries stored, the third is indexed as 2.
    m_index.insert(key, m_entries.size());
    m_entries.append({key, color});
}

std::optional<ColorList> ColorList::fromData(const QByteArray& bytes, const QString& name)
{
    const auto archive = KeyedArchive::read(bytes);
    if (!archive)
        return std::nullopt;
    plist_t keysObject = archive->top("NSKeys");
    plist_t colorsObject = archive->top("NSColors");
    if (!keysObject || !colorsObject)
        return std::nullopt;
    const std::vector<plist_t> keys = archive->arrayItems(keysObject);
    const std::vector<plist_t> colors = archive->arrayItems(colorsObject);

    ColorList list(name);
    ArchivedColor::Reader reader(*archive);
    const std::size_t count = std::min(keys.size(), colors.size());
    // Keys and colours pair up by position, and the surplus of the longer array has no partner: 5
    // keys with 3 colours give a count of 3 and start this at 2.
    list.m_leftOut = qsizetype(std::max(keys.size(), colors.size()) - count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto key = archive->string(keys[i]);
        bool otherSpace = false;
        const auto color = key ? reader.color(colors[i], &otherSpace) : std::nullopt;
        // A missing key also gives no colour, so the first test guards *key in the second. A
        // repeated key is counted but still goes on to setColor, so its later colour wins.
        if (!color || list.m_index.contains(*key)) {
            ++list.m_leftOut;
            if (!color)
                continue;
        }
        // A repeated key keeps its first place, as setting it again would.
        list.setColor(*color, *key);
        if (otherSpace)
            list.m_otherSpace.insert(*key);
    }
    return list;
}

std::optional<ColorList> ColorList::open(const QString& path, const QString& name)
{
    const auto bytes = readRegularFile(path, maxFileSize);
    if (!bytes)
        return std::nullopt;
    return fromData(*bytes, name);
}

QByteArray ColorList::data() const
{
    KeyedArchiveWriter archive;
    const QStringList arrayClass{"NSMutableArray", "NSArray", "NSObject"};

    // The platform's order: the key array and its strings, the colour array
    // and its colours (each followed by what it first refers to).
    const std::uint64_t keysUid = archive.reserve();
    plist_t keyRefs = plist_new_array();
    for (const Entry& entry : m_entries)
        plist_array_append_item(keyRefs, KeyedArchiveWriter::uid(archive.addString(entry.key)));
    plist_t keys = plist_new_dict();
    plist_dict_set_item(keys, "NS.objects", keyRefs);
    plist_dict_set_item(keys, "$class", KeyedArchiveWriter::uid(archive.classRecord(arrayClass)));
    // Fills the slot reserved before the strings were added, as the dictionary needed their uids
    // first.
    archive.set(keysUid, keys);

    const std::uint64_t colorsUid = archive.reserve();
    plist_t colorRefs = plist_new_array();
    ArchivedColor::Writer writer(archive);
    for (const Entry& entry : m_entries)
        plist_array_append_item(colorRefs, KeyedArchiveWriter::uid(writer.color(entry.color)));
    plist_t colors = plist_new_dict();
    plist_dict_set_item(colors, "NS.objects", colorRefs);
    plist_dict_set_item(colors, "$class", KeyedArchiveWriter::uid(archive.classRecord(arrayClass)));
    archive.set(colorsUid, colors);

    archive.setTop("NSColors", colorsUid);
    archive.setTop("NSKeys", keysUid);
    return archive.binary();
}

std::optional<QString> ColorList::write(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = data();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // Until the commit the bytes are in a temporary file, so the returns above leave the old file
    // as it was.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
