#pragma once

#include "Model/TvColor.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Our stand-in for the platform's colour-list class: a named list of colours
// under unique keys, in key order. It reads and writes ".clr" files, keyed
// archives in binary property lists laid out as the Apple platform writes
// them, so that lists travel both ways. The list's name is not stored in the
// file: the caller names a list it opens (usually after the file).
//
// Colours are extended sRGB. Reading understands the colour spaces the
// platform archives (see ArchivedColor); a colour it cannot convert is left
// out, as the platform leaves out a key without a colour. Writing stores each
// colour's components unchanged in extended sRGB, so a list written and read
// back is equal to the original (alpha is kept within 0...1; a NUL character
// in a key is written as U+FFFD, which the property-list library needs).
class ColorList {
public:
    struct Entry {
        QString key;
        TvColor color;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Largest file open() reads; a bigger one does not open.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;

    ColorList() = default;
    explicit ColorList(QString name);

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QList<Entry>& entries() const { return m_entries; }
    [[nodiscard]] QStringList allKeys() const;
    [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }
    [[nodiscard]] std::optional<TvColor> color(const QString& key) const;
    // Whether the key's colour was read from a space other than sRGB (CMYK,
    // grey, calibrated RGB, another profile): written, it goes in as sRGB.
    [[nodiscard]] bool fromOtherSpace(const QString& key) const { return m_otherSpace.contains(key); }
    // How many entries of the file read were left out: a colour this system
    // cannot read (a pattern, say), a key that is no text, a key met again.
    [[nodiscard]] qsizetype leftOut() const { return m_leftOut; }

    // Sets the colour under a key: a key already in the list keeps its place
    // and takes the new colour, a new key goes last. The colour is sRGB.
    void setColor(const TvColor& color, const QString& key);

    // The list archived in `bytes`; nothing when they are not a colour-list
    // archive. A list with no readable colour is an empty list.
    static std::optional<ColorList> fromData(const QByteArray& bytes, const QString& name = {});
    // The list in the file at `path`; nothing when the file cannot be read or
    // is larger than maxFileSize.
    static std::optional<ColorList> open(const QString& path, const QString& name);

    // The archive bytes of the list.
    [[nodiscard]] QByteArray data() const;
    // Writes the whole file or nothing (the old file stays). Nothing on
    // success, else the reason, for the user.
    [[nodiscard]] std::optional<QString> write(const QString& path) const;

    friend bool operator==(const ColorList& x, const ColorList& y)
    {
        return x.m_name == y.m_name && x.m_entries == y.m_entries;
    }

private:
    QString m_name;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // key -> position in m_entries
    QSet<QString> m_otherSpace;        // keys whose colour was read from another space
    qsizetype m_leftOut = 0;
};
