#pragma once

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <initializer_list>

// Builders of binary palette files for the tests, big-endian as the formats are.
namespace PaletteBytes {

inline void u16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v >> 8)).append(char(v));
}

inline void u32(QByteArray& out, std::uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

inline void f32(QByteArray& out, float v)
{
    u32(out, std::bit_cast<std::uint32_t>(v));
}

inline void utf16(QByteArray& out, const QString& text)
{
    for (QChar c : text)
        u16(out, c.unicode());
}

inline QByteArray aseHeader(std::uint32_t blocks)
{
    QByteArray out("ASEF");
    u16(out, 1);
    u16(out, 0);
    u32(out, blocks);
    return out;
}

// One colour entry; the name is written with its NUL unless it is empty,
// which gives a name length of 0.
inline QByteArray aseColor(const QString& name, const char* model, std::initializer_list<float> values)
{
    QByteArray body;
    if (name.isEmpty()) {
        u16(body, 0);
    } else {
        u16(body, std::uint16_t(name.size() + 1));
        utf16(body, name);
        u16(body, 0);
    }
    body.append(model, 4);
    for (float v : values)
        f32(body, v);
    u16(body, 2);
    QByteArray block;
    u16(block, 0x0001);
    u32(block, std::uint32_t(body.size()));
    return block + body;
}

inline QByteArray aseGroup(std::uint16_t type, const QString& name)
{
    QByteArray body;
    u16(body, std::uint16_t(name.size() + 1));
    utf16(body, name);
    u16(body, 0);
    QByteArray block;
    u16(block, type);
    u32(block, std::uint32_t(body.size()));
    return block + body;
}

inline QByteArray acoHeader(std::uint16_t version, std::uint16_t count)
{
    QByteArray out;
    u16(out, version);
    u16(out, count);
    return out;
}

inline QByteArray acoRecord(std::uint16_t space, std::uint16_t w, std::uint16_t x, std::uint16_t y,
                            std::uint16_t z)
{
    QByteArray out;
    for (std::uint16_t v : {space, w, x, y, z})
        u16(out, v);
    return out;
}

// A version-2 record: the five fields, then the name with its NUL.
inline QByteArray acoRecord2(std::uint16_t space, std::uint16_t w, std::uint16_t x, std::uint16_t y,
                             std::uint16_t z, const QString& name)
{
    QByteArray out = acoRecord(space, w, x, y, z);
    u32(out, std::uint32_t(name.size() + 1));
    utf16(out, name);
    u16(out, 0);
    return out;
}

} // namespace PaletteBytes
