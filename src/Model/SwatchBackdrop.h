#pragma once

#include "Model/EnumNames.h"

// What is drawn behind translucent swatches. Stored by case name.
enum class SwatchBackdrop { checkerboard, ground, white, black, custom, strips };

template <> struct EnumCases<SwatchBackdrop> {
    static constexpr std::array<std::pair<SwatchBackdrop, std::string_view>, 6> cases{{
        {SwatchBackdrop::checkerboard, "checkerboard"},
        {SwatchBackdrop::ground, "ground"},
        {SwatchBackdrop::white, "white"},
        {SwatchBackdrop::black, "black"},
        {SwatchBackdrop::custom, "custom"},
        {SwatchBackdrop::strips, "strips"},
    }};
};

#include <QString>

// "Checkerboard", "Ground", "White", "Black", "Colour", "Strips" (localisable).
QString title(SwatchBackdrop backdrop);
