#include "Services/PaletteFile.h"
#include "Services/PaletteFileParts.h"

#include "Services/ColorList.h"
#include "Services/FileBytes.h"
#include "Services/Stylesheet.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

// The name rule, and reading a palette file by its extension; the readers of
// each format are in PaletteFileBinary.cpp (ASE, ACO) and PaletteFileText.cpp (GPL).

namespace PaletteFile {

namespace {

std::optional<QByteArray> fileBytes(const QString& path)
{
    return readRegularFile(path, maxFileSize);
}

// Stylesheets go to the stylesheet colour reader as UTF-8 text; a file that
// cannot be read, is larger than that reader takes, or is not valid UTF-8
// gives nothing. The reader's list is returned unchanged, an empty one included.
std::optional<Swatches> stylesheet(const QString& extension, const QString& path)
{
    if (!Stylesheet::extensions.contains(extension))
        return std::nullopt;
    const auto bytes = readRegularFile(path, Stylesheet::maxBytes);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return Stylesheet::read(text);
}

} // namespace

const QSet<QString>& readableExtensions()
{
    static const QSet<QString> extensions{"ase", "aco", "gpl", "clr"};
    return extensions;
}

std::optional<QString> kept(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    const QChar* c = name->constData();
    const qsizetype n = name->size();
    auto isControl = [](char16_t unit) { return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f); };
    // Most names have nothing to replace: then the text is only trimmed,
    // which shares the original's storage when there is nothing to trim.
    QString text = std::any_of(c, c + n, [&](QChar ch) { return isControl(ch.unicode()); })
                       ? [&] {
                             QString out(*name);
                             for (QChar& ch : out) {
                                 if (isControl(ch.unicode()))
                                     ch = u' ';
                             }
                             return std::move(out).trimmed();
                         }()
                       : name->trimmed();
    // A name of nothing but format characters (and spaces) shows nothing.
    bool visible = false;
    for (qsizetype i = 0; i < text.size() && !visible; ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t scalar = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        visible = QChar::category(scalar) != QChar::Other_Format && !QChar::isSpace(scalar);
        if (pair)
            ++i;
    }
    if (!visible || text.compare(u"Untitled", Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

qsizetype namesChanged(const Document& document)
{
    // ASE and GPL files hold a name met again as it is, and so does a save.
    if (document.kind != Document::Kind::none)
        return 0;
    // Written as a colour list, a name met again is numbered apart;
    // nameless entries stay nameless.
    qsizetype changed = 0;
    QSet<QString> seen;
    for (const Document::Record& record : document.records) {
        if (!record.name)
            continue;
        if (seen.contains(*record.name))
            ++changed;
        seen.insert(*record.name);
    }
    return changed;
}

namespace {

std::optional<Swatches> readClr(const QByteArray& bytes, Opened* opened)
{
    const auto list = ColorList::fromData(bytes);
    if (!list)
        return std::nullopt;
    Swatches swatches;
    swatches.reserve(list->entries().size());
    for (const ColorList::Entry& entry : list->entries()) {
        if (opened && list->fromOtherSpace(entry.key))
            opened->otherSpace.append(swatches.size());
        if (opened)
            opened->keys.append(entry.key);
        swatches.append({entry.color, kept(entry.key)});
    }
    if (opened)
        opened->partial = list->leftOut() > 0;
    if (swatches.isEmpty())
        return std::nullopt;
    return swatches;
}

} // namespace

std::optional<Swatches> clr(const QByteArray& bytes)
{
    return readClr(bytes, nullptr);
}

std::optional<Swatches> readNamed(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    using Read = std::optional<Swatches> (*)(const QByteArray&);
    const Read reader = extension == u"ase"   ? ase
                        : extension == u"aco" ? aco
                        : extension == u"gpl" ? gpl
                        : extension == u"clr" ? clr
                                              : nullptr;
    if (!reader)
        return stylesheet(extension, path);
    const auto bytes = fileBytes(path);
    if (!bytes)
        return std::nullopt;
    return reader(*bytes);
}

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

std::optional<Opened> readDocument(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (!readableExtensions().contains(extension)) {
        auto swatches = stylesheet(extension, path);
        if (!swatches)
            return std::nullopt;
        Opened opened;
        for (const Swatch& swatch : *swatches)
            opened.held.append(swatch.name.value_or(QString()));
        opened.swatches = std::move(*swatches);
        return opened;
    }
    const auto bytes = fileBytes(path);
    if (!bytes)
        return std::nullopt;
    return readBytes(*bytes, extension);
}

std::optional<Opened> readBytes(const QByteArray& bytes, const QString& extension)
{
    Opened opened;
    opened.digest = digest(bytes);
    std::optional<Swatches> swatches;
    if (extension == u"ase")
        swatches = aseDocument(bytes, opened.document);
    else if (extension == u"gpl")
        swatches = gplDocument(bytes, opened.document);
    else if (extension == u"aco")
        swatches = Parts::readAco(bytes, &opened.skipped, &opened.held);
    else if (extension == u"clr")
        swatches = readClr(bytes, &opened);
    if (!swatches)
        return std::nullopt;
    if (opened.document.kind == Document::Kind::ase)
        opened.partial = opened.document.partial;
    opened.swatches = std::move(*swatches);
    if (opened.document.kind != Document::Kind::none) {
        for (const Document::Record& record : opened.document.records)
            opened.held.append(record.heldName);
        opened.namesChanged = namesChanged(opened.document);
    } else {
        if (extension == u"clr")
            opened.held = opened.keys;
        // Without a document only repeated names can be told.
        Document names;
        for (const Swatch& swatch : opened.swatches) {
            Document::Record record;
            record.color = swatch.color;
            record.name = swatch.name;
            names.records.append(std::move(record));
        }
        opened.namesChanged = namesChanged(names);
    }
    return opened;
}

} // namespace PaletteFile
