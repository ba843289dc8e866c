#pragma once

#include "Model/TvColor.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Colours from typed or pasted text, one colour a line: hex codes ("#" with 3,
// 6 or 8 digits, a bare six-digit hex word, "0x" with 6 or 8), rgb(), rgba(),
// hsl(), hsla() and oklch() (and lab(), lch(), oklab() and color() as the
// stylesheet reader reads them), Android colour resources, colour code written for
// the platforms the code formats serve (components as fractions, as bytes or
// as "n/255"), and three plain numbers. Lines that read as no colour are
// skipped. Whole stylesheets go to Stylesheet instead.
//
// Pure functions of their text, safe on any thread; the CMYK readings use the
// chosen CMYK profile. Time is linear in the length of the text.
class PasteColours {
public:
    PasteColours() = delete;

    // One colour for every line that reads as one, in line order.
    static QList<TvColor> parse(QStringView text);
    // True when the text holds "(" or "[", or "0x" in any letter case.
    static bool looksLikeCode(QStringView text);
    // The text with every number written over 255 ("18/255", "18 / 255.0")
    // replaced by its fraction with six decimals.
    static QString dividingFractions(QStringView text);

private:
    friend struct PasteColoursProbe; // tests reach the private steps

    static std::optional<TvColor> colour(QStringView line);
    static std::optional<TvColor> codeColour(QStringView line);
    static std::optional<TvColor> argb(QStringView digits);
    static QList<double> allNumbers(QStringView text);
    // A number as written: its value ("%" already divided by 100), whether it
    // was a percentage, and its value in degrees when a hue unit followed it.
    struct Written {
        double value = 0;
        bool percent = false;
        double degrees = 0;
    };
    static QList<Written> writtenNumbers(QStringView text);
    // Where the first "rgba(", "rgb(", "hsla(", "hsl(" and "oklch(" of a text
    // end (any letter case, not right after a letter); -1 for a missing one.
    struct Openings {
        qsizetype rgba = -1;
        qsizetype rgb = -1;
        qsizetype hsla = -1;
        qsizetype hsl = -1;
        qsizetype oklch = -1;
    };
    static Openings functionOpenings(QStringView text);
    // The numbers between a function's opening and the next ")"; nothing when
    // the function is missing or has no ")".
    static std::optional<QList<Written>> numbers(qsizetype opening, QStringView text);
    // A CSS notation this reader does not list itself (lab(), lch(), oklab(),
    // color()), read as the stylesheet reader reads it. Nothing when the line
    // holds none; an unreadable one is no colour, never RGB numbers.
    static std::optional<std::optional<TvColor>> otherNotation(QStringView line);
};
