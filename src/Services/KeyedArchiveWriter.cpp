/*
 * Assembles a keyed archive as a node tree and serialises it. Objects go into one array, and an
 * object's position there is its UID, so the add functions return the number that other objects
 * and setTop() use to refer to it. Objects are only appended or replaced in place, which keeps
 * UIDs already given out valid.
 */
#include "Services/KeyedArchiveWriter.h"

KeyedArchiveWriter::KeyedArchiveWriter()
    : m_root(plist_new_dict()), m_top(plist_new_dict()), m_objects(plist_new_array())
{
    // The root owns the two containers; the writer keeps pointers into it.
    plist_dict_set_item(m_root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(m_root, "$objects", m_objects);
    plist_dict_set_item(m_root, "$top", m_top);
    plist_dict_set_item(m_root, "$version", plist_new_uint(100000));
    // Takes position 0, so the first object added gets UID 1.
    plist_array_append_item(m_objects, plist_new_string("$null"));
}

KeyedArchiveWriter::~KeyedArchiveWriter()
{
    plist_free(m_root);
}

std::uint64_t KeyedArchiveWriter::add(plist_t object)
{
    // The size before appending is the new object's position.
    const std::uint64_t uid = plist_array_get_size(m_objects);
    plist_array_append_item(m_objects, object);
    return uid;
}

std::uint64_t KeyedArchiveWriter::addString(const QString& text)
{
    // The property-list library takes C strings, which cannot hold NUL.
    QString stored = text;
    stored.replace(QChar(0), QChar::ReplacementCharacter);
    return add(plist_new_string(stored.toUtf8().constData()));
}

std::uint64_t KeyedArchiveWriter::addData(const QByteArray& bytes)
{
    return add(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
}

std::uint64_t KeyedArchiveWriter::reserve()
{
    // A slot never filled stays a "$null" string.
    return add(plist_new_string("$null"));
}

void KeyedArchiveWriter::set(std::uint64_t uid, plist_t object)
{
    plist_array_set_item(m_objects, object, uint32_t(uid));
}

std::uint64_t KeyedArchiveWriter::classRecord(const QStringList& classes)
{
    // The whole list is compared, order included, so the same names in another order get their own
    // record.
    for (const auto& [names, uid] : m_classes) {
        if (names == classes)
            return uid;
    }
    plist_t record = plist_new_dict();
    plist_t list = plist_new_array();
    for (const QString& name : classes)
        plist_array_append_item(list, plist_new_string(name.toUtf8().constData()));
    plist_dict_set_item(record, "$classes", list);
    plist_dict_set_item(record, "$classname", plist_new_string(classes.value(0).toUtf8().constData()));
    const std::uint64_t uid = add(record);
    m_classes.emplace_back(classes, uid);
    return uid;
}

void KeyedArchiveWriter::setTop(const char* key, std::uint64_t uid)
{
    plist_dict_set_item(m_top, key, plist_new_uid(uid));
}

QByteArray KeyedArchiveWriter::binary() const
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(m_root, &bytes, &length);
    // Copied before the library's buffer is released below.
    QByteArray out(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return out;
}
