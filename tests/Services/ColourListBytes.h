#pragma once

#include "Services/KeyedArchiveWriter.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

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


} // namespace ColourListBytes
