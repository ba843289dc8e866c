/*
 * Turns the bytes of a binary keyed archive into a node tree that callers query by key and UID.
 * read() first has BinaryPlistShape walk the raw bytes, and only a file that passes reaches the
 * library's parser. The same walker then recovers strings holding NUL from those bytes; they are
 * filed in m_whole under their "$objects" node, where string() looks before asking the library.
 * The lookups share one tree, owned through m_root, and let null pass through, so they can be
 * chained and tested once at the end.
 */
#include "Services/KeyedArchive.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A null node matches no type, so the result of a failed lookup can be passed straight in.
bool isType(plist_t node, plist_type type)
{
    return node && plist_get_node_type(node) == type;
}

// The property-list library follows every reference as it parses, with one
// level of recursion per level of nesting and one copy per reference: a few
// hundred bytes can nest deep enough to overflow the stack, or share one
// container so often that the copies never end. This walks the object graph
// first (the binary layout: header, objects, offset table, 32-byte trailer)
// and lets through only well-formed files whose nesting stays shallow and
// whose expansion is no larger than the file itself, which an archive's
// plain tree of references always is.
class BinaryPlistShape {
public:
    // Counted in objects along one path, the top being the first: a chain of 32 passes, a 33rd
    // object is refused.
    static constexpr int maxDepth = 32;

    // Keeps a pointer into `bytes`, not a copy: the array must stay alive and unchanged as long as
    // this object is used.
    explicit BinaryPlistShape(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(quint64(bytes.size()))
    {
    }

    // Reads the trailer, then walks the graph. The fields it sets are what stringsWithNul() works
    // from.
    bool acceptable()
    {
        // Header and trailer together; in anything shorter the trailer pointer would fall before
        // the buffer.
        if (m_size < 8 + 32)
            return false;
        const uchar* trailer = m_data + m_size - 32;
        // Trailer bytes 6 and 7 are the widths of a table entry and of a reference; three 8-byte
        // numbers follow: object count, top object, table start.
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = read(trailer + 8, 8);
        const quint64 top = read(trailer + 16, 8);
        m_table = read(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        const quint64 end = m_size - 32;
        // Dividing the room left, rather than multiplying the count, cannot overflow. With the
        // table at 100, the end at 160 and 2-byte entries, at most 30 objects are accepted. This
        // also bounds the three vectors below by the file's size.
        if (m_table < 8 || m_table > end || m_count == 0 || m_count > (end - m_table) / m_offsetSize ||
            top >= m_count)
            return false;
        m_state.assign(m_count, 0);
        m_expanded.assign(m_count, 0);
        m_depth.assign(m_count, 0);
        m_topIndex = top;
        return walk(top);
    }

    // The strings of "$objects" (plain, or an archived string's
    // "NS.string") that hold NUL, by position there, decoded whole: the
    // library ends a string at its first NUL. Only after acceptable().
    QHash<quint64, QString> stringsWithNul() const
    {
        QHash<quint64, QString> out;
        std::vector<quint64> top, objects, members;
        if (!object(m_topIndex, top) || typeOf(m_topIndex) != 0xd)
            return out;
        // A dictionary lists its keys first and then its values, so key k belongs to value n + k:
        // with 3 entries, key 0 goes with reference 3.
        const std::size_t n = top.size() / 2;
        for (std::size_t k = 0; k < n; ++k) {
            // object() comes last in the test so that `objects` is filled only from the entry
            // whose key matched.
            if (asciiEquals(top[k], "$objects") && typeOf(top[n + k]) == 0xa && object(top[n + k], objects))
                break;
        }
        // j is the position in "$objects", the number a UID holds; objects[j] is the file's own
        // object number. The result is keyed by the former.
        for (std::size_t j = 0; j < objects.size(); ++j) {
            if (auto whole = stringWithNul(objects[j])) {
                out.insert(j, *whole);
                continue;
            }
            if (typeOf(objects[j]) != 0xd || !object(objects[j], members))
                continue;
            const std::size_t m = members.size() / 2;
            for (std::size_t k = 0; k < m; ++k) {
                if (asciiEquals(members[k], "NS.string")) {
                    if (auto whole = stringWithNul(members[m + k]))
                        out.insert(j, *whole);
                    break;
                }
            }
        }
        return out;
    }

private:
    // One object on the path being walked, and how many of its children have been taken. Keeping
    // these in a vector spares the call stack.
    struct Frame {
        quint64 index;
        std::vector<quint64> children;
        std::size_t next = 0;
    };

    // Big-endian: the bytes 01 02 give 258. n is at most 8, or the leading bytes would be shifted
    // out.
    static quint64 read(const uchar* p, int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | p[i];
        return v;
    }

    // The object's references (none for a leaf); false when it is malformed
    // or runs into the offset table.
    bool object(quint64 index, std::vector<quint64>& children) const
    {
        children.clear();
        // `index` must be below m_count; acceptable() checks this for the top and the loop below
        // for each child.
        const quint64 offset = read(m_data + m_table + index * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= m_table)
            return false;
        const quint64 limit = m_table;
        const uchar marker = m_data[offset];
        // The marker 0xd3 splits into type 13 (a dictionary) and info 3 (its entry count).
        const int type = marker >> 4, info = marker & 0x0f;
        quint64 at = offset + 1;
        // `at` never passes `limit`, so the subtraction cannot wrap, whereas at + length could for
        // a huge length.
        auto fits = [&](quint64 length) { return length <= limit - at; };
        // A count below 15 sits in the marker itself; 15 means an integer object follows with the
        // count. For 5f 10 14, 0x10 announces one byte and 0x14 gives 20 characters.
        auto count = [&](quint64& out) {
            if (info != 0x0f) {
                out = quint64(info);
                return true;
            }
            if (!fits(1) || (m_data[at] >> 4) != 0x1 || (m_data[at] & 0x0f) > 3)
                return false;
            const int n = 1 << (m_data[at] & 0x0f);
            ++at;
            if (!fits(quint64(n)))
                return false;
            out = read(m_data + at, n);
            at += quint64(n);
            return true;
        };
        quint64 n = 0;
        switch (type) {
        case 0x0:
            return info == 0x0 || info == 0x8 || info == 0x9 || info == 0xf;
        case 0x1:
            return info <= 4 && fits(quint64(1) << info);
        case 0x2:
            return (info == 2 || info == 3) && fits(quint64(1) << info);
        case 0x3:
            return info == 3 && fits(8);
        case 0x4:
        case 0x5:
            return count(n) && fits(n);
        case 0x6:
            // n counts 16-bit units. Checking it against `limit` first keeps 2 * n from
            // overflowing.
            return count(n) && n <= limit && fits(2 * n);
        case 0x8:
            return fits(quint64(info) + 1);
        case 0xa:
        case 0xc:
        case 0xd: {
            if (!count(n))
                return false;
            // A dictionary has two references per entry. Should the doubling wrap, the test of n
            // on the next line refuses the object before `refs` is used.
            const quint64 refs = type == 0xd ? 2 * n : n;
            if (n > limit || !fits(refs * m_refSize))
                return false;
            // Reserved only once the references are known to fit in the file, so a false count
            // cannot ask for huge memory.
            children.reserve(std::size_t(refs));
            for (quint64 i = 0; i < refs; ++i) {
                const quint64 child = read(m_data + at + i * m_refSize, m_refSize);
                if (child >= m_count)
                    return false;
                children.push_back(child);
            }
            return true;
        }
        default:
            return false;
        }
    }

    // Depth-first from the top, each object once: depth and expanded size
    // per object, a cycle (which the library refuses anyway) is refused too.
    bool walk(quint64 top)
    {
        std::vector<Frame> stack;
        stack.push_back({top, {}});
        if (!object(top, stack.back().children))
            return false;
        m_state[top] = 1;
        while (!stack.empty()) {
            // push_back() below may move the frames, so this reference must not be used after it;
            // the loop continues at once and fetches it anew.
            Frame& frame = stack.back();
            if (frame.next < frame.children.size()) {
                const quint64 child = frame.children[frame.next++];
                // A child still on the path leads back to itself: a cycle.
                if (m_state[child] == 1)
                    return false;
                if (m_state[child] == 0) {
                    if (stack.size() >= maxDepth)
                        return false;
                    Frame next{child, {}};
                    if (!object(child, next.children))
                        return false;
                    m_state[child] = 1;
                    stack.push_back(std::move(next));
                }
                continue;
            }
            // The children are finished here, so their totals are final. A leaf counts 1, an array
            // naming it twice 3, and an array naming that one twice 7: sharing is charged as often
            // as it would be copied.
            quint64 expanded = 1;
            quint8 depth = 1;
            for (quint64 child : frame.children) {
                expanded += m_expanded[child];
                // The stack test above sees only the first path to a shared object. One of height
                // 20, met again below 25 others, is not walked twice, but its height carries
                // upward and is refused on passing 32.
                depth = std::max<quint8>(depth, quint8(m_depth[child] + 1));
                // Tested after each child: both addends are then no larger than the file, so the
                // sum cannot overflow.
                if (expanded > m_size || depth > maxDepth)
                    return false;
            }
            m_expanded[frame.index] = expanded;
            m_depth[frame.index] = depth;
            m_state[frame.index] = 2;
            stack.pop_back();
        }
        return true;
    }

    quint64 offsetOf(quint64 index) const
    {
        return read(m_data + m_table + index * m_offsetSize, m_offsetSize);
    }
    // Reads without bounds checks, so it is only for objects the walk has reached; the offsets of
    // unreferenced ones were never checked.
    int typeOf(quint64 index) const { return m_data[offsetOf(index)] >> 4; }

    // A string object's bytes (ASCII or UTF-16 big-endian) and its kind.
    std::optional<std::pair<QByteArrayView, int>> stringBytes(quint64 index) const
    {
        // Repeats the count decoding of object() without its checks, which the walk has already
        // made for this object.
        const quint64 offset = offsetOf(index);
        const int type = m_data[offset] >> 4, info = m_data[offset] & 0x0f;
        if (type != 0x5 && type != 0x6)
            return std::nullopt;
        quint64 at = offset + 1, n = quint64(info);
        if (info == 0x0f) {
            const int size = 1 << (m_data[at] & 0x0f);
            n = read(m_data + at + 1, size);
            at += 1 + quint64(size);
        }
        const quint64 length = type == 0x6 ? 2 * n : n;
        return std::pair(QByteArrayView(m_data + at, qsizetype(length)), type);
    }

    bool asciiEquals(quint64 index, const char* text) const
    {
        // Only one-byte strings can match; the same letters stored as UTF-16 do not.
        const auto bytes = stringBytes(index);
        return bytes && bytes->second == 0x5 && bytes->first == QByteArrayView(text);
    }

    std::optional<QString> stringWithNul(quint64 index) const
    {
        const auto bytes = stringBytes(index);
        if (!bytes)
            return std::nullopt;
        const QByteArrayView view = bytes->first;
        if (bytes->second == 0x5) {
            if (!view.contains('\0'))
                return std::nullopt;
            // Decoded with the same settings as in string(), so text reads alike whichever way it
            // is obtained.
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            return QString(utf8.decode(view));
        }
        QString text;
        text.reserve(view.size() / 2);
        for (qsizetype i = 0; i + 1 < view.size(); i += 2)
            text.append(QChar(char16_t(uchar(view[i]) << 8 | uchar(view[i + 1]))));
        // Tested on whole characters, not bytes: "A" in UTF-16 is 00 41, which has a zero byte but
        // no NUL.
        if (!text.contains(QChar(0)))
            return std::nullopt;
        return text;
    }

    const uchar* m_data;
    quint64 m_size;
    quint64 m_topIndex = 0;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
    std::vector<quint8> m_state; // 0 unseen, 1 on the path, 2 done
    // Nodes an object would become with its shared children copied out, itself included.
    std::vector<quint64> m_expanded;
    // Levels from an object down to its deepest leaf, itself included; 1 for a leaf.
    std::vector<quint8> m_depth;
};

} // namespace

std::optional<KeyedArchive> KeyedArchive::read(const QByteArray& bytes)
{
    // Only the binary form: the platform writes nothing else, and the XML
    // parser would be more surface for damaged files to reach.
    BinaryPlistShape shape(bytes);
    // The order matters: the library takes a 32-bit length, so larger input is turned away before
    // the walk and before the cast below.
    if (!bytes.startsWith("bplist00") || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max() ||
        !shape.acceptable())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    // The archive owns the tree from here on, so the early return below frees it too.
    KeyedArchive archive(root);
    if (!isType(archive.m_top, PLIST_DICT) || !isType(archive.m_objects, PLIST_ARRAY))
        return std::nullopt;
    // A colour list's key may hold NUL; the node gives it cut short.
    const QHash<quint64, QString> whole = shape.stringsWithNul();
    // Keyed by node address, which stays valid when the archive is moved, since a move hands over
    // the tree and not its nodes.
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        if (it.key() < archive.m_count)
            archive.m_whole.insert(plist_array_get_item(archive.m_objects, uint32_t(it.key())), it.value());
    }
    return archive;
}

// With an unsuitable root the pointers stay null and the count 0; read() then rejects the archive.
KeyedArchive::KeyedArchive(plist_t root) : m_root(root)
{
    if (!isType(root, PLIST_DICT))
        return;
    m_top = plist_dict_get_item(root, "$top");
    m_objects = plist_dict_get_item(root, "$objects");
    if (isType(m_objects, PLIST_ARRAY))
        m_count = plist_array_get_size(m_objects);
}

// The source is left with a null root, so its destructor frees nothing.
KeyedArchive::KeyedArchive(KeyedArchive&& other) noexcept
    : m_root(std::exchange(other.m_root, nullptr)), m_top(std::exchange(other.m_top, nullptr)),
      m_objects(std::exchange(other.m_objects, nullptr)), m_count(std::exchange(other.m_count, 0)),
      m_whole(std::exchange(other.m_whole, {}))
{
}

KeyedArchive& KeyedArchive::operator=(KeyedArchive&& other) noexcept
{
    // Without this test, moving an archive onto itself would free the tree and then keep pointers
    // into it.
    if (this != &other) {
        if (m_root)
            plist_free(m_root);
        m_root = std::exchange(other.m_root, nullptr);
        m_top = std::exchange(other.m_top, nullptr);
        m_objects = std::exchange(other.m_objects, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_whole = std::exchange(other.m_whole, {});
    }
    return *this;
}

KeyedArchive::~KeyedArchive()
{
    // Null after a move. m_top and m_objects lie inside the root's tree and must not be freed on
    // their own.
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
    // Compared in 64 bits before the cast below; otherwise an index of 2^32 would wrap to 0 and
    // find the wrong object.
    if (index >= m_count)
        return nullptr;
    return plist_array_get_item(m_objects, uint32_t(index));
}

plist_t KeyedArchive::member(plist_t dict, const char* key) const
{
    if (!isType(dict, PLIST_DICT))
        return nullptr;
    plist_t item = plist_dict_get_item(dict, key);
    // Follows one link only: if the object found is itself a UID, it is returned as it is.
    return isType(item, PLIST_UID) ? resolve(item) : item;
}

std::vector<plist_t> KeyedArchive::arrayItems(plist_t object) const
{
    std::vector<plist_t> items;
    plist_t list = member(object, "NS.objects");
    if (!isType(list, PLIST_ARRAY))
        return items;
    // Items that are not UIDs become null as well, because resolve() refuses them.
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

std::optional<QString> KeyedArchive::string(plist_t node) const
{
    // Looked up before unwrapping, because an archived string is filed under its dictionary, not
    // under the "NS.string" inside it.
    if (const auto at = m_whole.constFind(node); at != m_whole.cend())
        return *at;
    // The inner item is not resolved, so a UID under "NS.string" gives nothing.
    if (isType(node, PLIST_DICT))
        node = plist_dict_get_item(node, "NS.string");
    if (!isType(node, PLIST_STRING))
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        return std::nullopt;
    // A string that starts with U+FEFF keeps it: it is part of the text
    // (a colour list's key), which QString::fromUtf8 would drop.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return QString(utf8.decode(QByteArrayView(text, qsizetype(length))));
}

std::optional<QByteArray> KeyedArchive::data(plist_t node)
{
    if (!isType(node, PLIST_DATA))
        return std::nullopt;
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    // Copies the bytes, so the result may outlive the archive, unlike a node.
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
