#pragma once

#include <QChar>
#include <QStringView>

// The characters that end a line of text: LF, VT, FF, CR, NEL, LS and PS.
inline bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// White space within a line: space, tab and the other Unicode space separators.
inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || (c.unicode() > 0x7F && c.category() == QChar::Separator_Space);
}

// The text without blanks at either end (line breaks are kept).
inline QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}
