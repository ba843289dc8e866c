#pragma once

#include "Services/KeyedArchiveWriter.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace ColourListBytes {

// A list whose colours are the given NSColor records, as older platform
// versions wrote them (by "NSColorSpace" number, without components).
inline QByteArray olderForms(const QList<QPair<QString, QList<QPair<QByteArray, QByteArray>>>>& colors)
{
    KeyedArchiveWriter archive;
    const QStringList arrayClass{"NSMutableArray", "NSArray", "NSObject"};
    plist_t keyRefs = plist_new_array();
    plist_t colorRefs = plist_new_array();
    for (const auto& [key, fields] : colors) {
        plist_array_append_item(keyRefs, KeyedArchiveWriter::uid(archive.addString(key)));
        plist_t record = plist_new_dict();
        for (const auto& [field, value] : fields) {
            if (field == "NSColorSpace")
                plist_dict_set_item(record, field.constData(), plist_new_uint(value.toULongLong()));
            else
                plist_dict_set_item(record, field.constData(),
                                    plist_new_data(value.constData(), value.size()));
        }
        plist_dict_set_item(record, "$class",
                            KeyedArchiveWriter::uid(archive.classRecord({"NSColor", "NSObject"})));
        plist_array_append_item(colorRefs, KeyedArchiveWriter::uid(archive.add(record)));
    }
    plist_t keys = plist_new_dict();
    plist_dict_set_item(keys, "NS.objects", keyRefs);
    plist_dict_set_item(keys, "$class", KeyedArchiveWriter::uid(archive.classRecord(arrayClass)));
    plist_t list = plist_new_dict();
    plist_dict_set_item(list, "NS.objects", colorRefs);
    plist_dict_set_item(list, "$class", KeyedArchiveWriter::uid(archive.classRecord(arrayClass)));
    archive.setTop("NSKeys", archive.add(keys));
    archive.setTop("NSColors", archive.add(list));
    return archive.binary();
}

// A list of opaque red colours under `keys`, as another program may write
// them: U+0001 in a key stands for the NUL that this system's writer would
// not let through, so the file holds NUL there (in the ASCII form of a key,
// or in its UTF-16 form when the key holds other characters).
inline QByteArray keysHoldingNul(const QStringList& keys)
{
    KeyedArchiveWriter archive;
    const QStringList arrayClass{"NSMutableArray", "NSArray", "NSObject"};
    plist_t keyRefs = plist_new_array();
    plist_t colorRefs = plist_new_array();
    for (const QString& key : keys) {
        plist_array_append_item(keyRefs, KeyedArchiveWriter::uid(archive.addString(key)));
        plist_t record = plist_new_dict();
        plist_dict_set_item(record, "NSColorSpace", plist_new_uint(2));
        plist_dict_set_item(record, "NSRGB", plist_new_data("1 0 0", 5));
        plist_dict_set_item(record, "$class",
                            KeyedArchiveWriter::uid(archive.classRecord({"NSColor", "NSObject"})));
        plist_array_append_item(colorRefs, KeyedArchiveWriter::uid(archive.add(record)));
    }
    plist_t keyList = plist_new_dict();
    plist_dict_set_item(keyList, "NS.objects", keyRefs);
    plist_dict_set_item(keyList, "$class", KeyedArchiveWriter::uid(archive.classRecord(arrayClass)));
    plist_t list = plist_new_dict();
    plist_dict_set_item(list, "NS.objects", colorRefs);
    plist_dict_set_item(list, "$class", KeyedArchiveWriter::uid(archive.classRecord(arrayClass)));
    archive.setTop("NSKeys", archive.add(keyList));
    archive.setTop("NSColors", archive.add(list));
    QByteArray bytes = archive.binary();
    for (const QString& key : keys) {
        const bool ascii = std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x80; });
        QByteArray written, held;
        for (const QChar c : key) {
            if (!ascii)
                written.append(char(c.unicode() >> 8));
            written.append(char(c.unicode() & 0xff));
        }
        held = written;
        for (qsizetype i = ascii ? 0 : 1; i < held.size(); i += ascii ? 1 : 2) {
            if (held[i] == '\x01' && (ascii || held[i - 1] == '\0'))
                held[i] = '\0';
        }
        bytes.replace(written, held);
    }
    return bytes;
}

} // namespace ColourListBytes
