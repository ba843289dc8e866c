#include "Services/KeyedArchive.h"

#include <limits>
#include <utility>

namespace {

bool isType(plist_t node, plist_type type)
{
    return node && plist_get_node_type(node) == type;
}

} // namespace

std::optional<KeyedArchive> KeyedArchive::read(const QByteArray& bytes)
{
    // Only the binary form: the platform writes nothing else, and the XML
    // parser would be more surface for damaged files to reach.
    if (!bytes.startsWith("bplist00") || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    KeyedArchive archive(root);
    if (!isType(archive.m_top, PLIST_DICT) || !isType(archive.m_objects, PLIST_ARRAY))
        return std::nullopt;
    return archive;
}

KeyedArchive::KeyedArchive(plist_t root)
    : m_root(root)
{
    if (!isType(root, PLIST_DICT))
        return;
    m_top = plist_dict_get_item(root, "$top");
    m_objects = plist_dict_get_item(root, "$objects");
    if (isType(m_objects, PLIST_ARRAY))
        m_count = plist_array_get_size(m_objects);
}

KeyedArchive::KeyedArchive(KeyedArchive&& other) noexcept
    : m_root(std::exchange(other.m_root, nullptr))
    , m_top(std::exchange(other.m_top, nullptr))
    , m_objects(std::exchange(other.m_objects, nullptr))
    , m_count(std::exchange(other.m_count, 0))
{
}

KeyedArchive& KeyedArchive::operator=(KeyedArchive&& other) noexcept
{
    if (this != &other) {
        if (m_root)
            plist_free(m_root);
        m_root = std::exchange(other.m_root, nullptr);
        m_top = std::exchange(other.m_top, nullptr);
        m_objects = std::exchange(other.m_objects, nullptr);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

KeyedArchive::~KeyedArchive()
{
    if (m_root)
        plist_free(m_root);
}

plist_t KeyedArchive::top(const char* key) const
{
    return member(m_top, key);
}

plist_t KeyedArchive::resolve(plist_t node) const
{
    if (!isType(node, PLIST_UID))
        return nullptr;
    uint64_t index = 0;
    plist_get_uid_val(node, &index);
    if (index >= m_count)
        return nullptr;
    return plist_array_get_item(m_objects, uint32_t(index));
}

plist_t KeyedArchive::member(plist_t dict, const char* key) const
{
    if (!isType(dict, PLIST_DICT))
        return nullptr;
    plist_t item = plist_dict_get_item(dict, key);
    return isType(item, PLIST_UID) ? resolve(item) : item;
}

std::vector<plist_t> KeyedArchive::arrayItems(plist_t object) const
{
    std::vector<plist_t> items;
    plist_t list = member(object, "NS.objects");
    if (!isType(list, PLIST_ARRAY))
        return items;
    const uint32_t count = plist_array_get_size(list);
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        items.push_back(resolve(plist_array_get_item(list, i)));
    return items;
}

QString KeyedArchive::className(plist_t object) const
{
    return string(member(member(object, "$class"), "$classname")).value_or(QString());
}

std::optional<QString> KeyedArchive::string(plist_t node)
{
    if (isType(node, PLIST_DICT))
        node = plist_dict_get_item(node, "NS.string");
    if (!isType(node, PLIST_STRING))
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text, qsizetype(length));
}

std::optional<QByteArray> KeyedArchive::data(plist_t node)
{
    if (!isType(node, PLIST_DATA))
        return std::nullopt;
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    return QByteArray(bytes, qsizetype(length));
}

std::optional<std::uint64_t> KeyedArchive::integer(plist_t node)
{
    if (!isType(node, PLIST_UINT))
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}
