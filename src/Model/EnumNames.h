#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

// Enumerations stored by case name specialise EnumCases with their cases, in
// declaration order:
//   template<> struct EnumCases<Foo> {
//       static constexpr std::array<std::pair<Foo, std::string_view>, 2> cases{...};
//   };
// Every stored enumeration goes through caseName and fromCaseName.
template<typename E>
struct EnumCases;

template<typename E>
QString caseName(E value)
{
    for (const auto& [c, name] : EnumCases<E>::cases) {
        if (c == value)
            return QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    return {};
}

// Exact, case-sensitive match; unknown text gives nothing.
template<typename E>
std::optional<E> fromCaseName(QStringView text)
{
    for (const auto& [c, name] : EnumCases<E>::cases) {
        if (text == QLatin1StringView(name.data(), qsizetype(name.size())))
            return c;
    }
    return std::nullopt;
}

template<typename E>
constexpr auto allCases()
{
    std::array<E, EnumCases<E>::cases.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = EnumCases<E>::cases[i].first;
    return out;
}
