// Names for the writers, the writer for each format, and what each format
// cannot hold. The writers themselves live in PaletteExport<Family>.cpp.
#include "Services/PaletteExportParts.h"

#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"
#include "Model/ColorSpace.h"

#include <QSet>

#include <cmath>

namespace PaletteExport {

using namespace Qt::StringLiterals;

namespace {

// Each colour with its name, else its colour's name. A name met again stays
// as it is (`kept`), or takes the first number from 2 that no name of the
// list has (`numbered`, `keyed`). One that reads as no name is not numbered:
// numbered, it would become a name; a colour list, which keys every colour by
// a name of its own, gives it its colour's name instead (listed in `named`).
QList<Entry> namedEntries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names,
                          Repeats repeats, QList<qsizetype>* named, QList<qsizetype>* numberedAt = nullptr)
{
    QList<Entry> out;
    out.reserve(colors.size());
    for (qsizetype i = 0; i < colors.size(); ++i)
        out.append({colors[i], i < names.size() && names[i] ? *names[i] : ColorNames::shared().name(colors[i])});
    if (repeats == Repeats::kept)
        return out;
    // A colour list holds no NUL in a key (it is written as U+FFFD): keys
    // are told apart as written.
    if (repeats == Repeats::keyed) {
        for (Entry& e : out)
            e.name.replace(QChar(0), QChar::ReplacementCharacter);
    }
    QSet<QString> taken; // every name of the list, so that a number never takes another's name
    taken.reserve(out.size());
    for (const Entry& e : out)
        taken.insert(e.name);
    QSet<QString> seen;
    seen.reserve(out.size());
    const auto numbered = [&taken](const QString& base) {
        int n = 2;
        while (taken.contains(base + u' ' + QString::number(n)))
            ++n;
        return base + u' ' + QString::number(n);
    };
    for (qsizetype i = 0; i < out.size(); ++i) {
        Entry& e = out[i];
        if (!seen.contains(e.name)) {
            seen.insert(e.name);
            continue;
        }
        if (!PaletteFile::kept(e.name)) {
            if (repeats == Repeats::numbered)
                continue;
            e.name = ColorNames::shared().name(e.color);
            if (named)
                named->append(i);
            if (!taken.contains(e.name)) {
                taken.insert(e.name);
                seen.insert(e.name);
                continue;
            }
        }
        e.name = numbered(e.name);
        taken.insert(e.name);
        seen.insert(e.name);
        if (numberedAt && (!named || named->isEmpty() || named->constLast() != i))
            numberedAt->append(i);
    }
    return out;
}

// A lone surrogate is no character: every reader gives U+FFFD for it.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

std::optional<QByteArray> written(ExportFormat format, const QList<Entry>& list, const QString& name,
                                  const FormatOptions& options, const Kept& kept);

// Which entries a save over the palette's own file writes as that file held
// them: its record unchanged (colour and name), claimed by no entry before.
// The writers keep such an entry's block or line whole.
QList<bool> heldAsRead(ExportFormat format, const QList<Entry>& list, const Kept& kept)
{
    using Kind = PaletteFile::Document::Kind;
    QList<bool> out(list.size(), false);
    const PaletteFile::Document* document = kept.document;
    if (!document || !((format == ExportFormat::ase && document->kind == Kind::ase) ||
                       (format == ExportFormat::gpl && document->kind == Kind::gpl)))
        return out;
    QList<bool> used(document->records.size(), false);
    for (qsizetype i = 0; i < list.size() && i < kept.records.size(); ++i) {
        const std::optional<qsizetype> r = kept.records[i];
        if (!r || *r < 0 || *r >= used.size() || used[*r])
            continue;
        used[*r] = true;
        const PaletteFile::Document::Record& record = document->records[*r];
        out[i] = record.color == list[i].color && record.heldName == list[i].name;
    }
    return out;
}

} // namespace

QList<Entry> entries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names, Repeats repeats)
{
    return namedEntries(colors, names, repeats, nullptr);
}

std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options)
{
    return written(format, entries(colors, names, Repeats::numbered), name, options, Kept{});
}

std::optional<QByteArray> data(ExportFormat format, const QList<TvColor>& colors,
                               const QList<std::optional<QString>>& names, const QString& name,
                               const FormatOptions& options, const Kept& kept)
{
    return written(format, entries(colors, names, Repeats::kept), name, options, kept);
}

namespace {

std::optional<QByteArray> written(ExportFormat format, const QList<Entry>& list, const QString& name,
                                  const FormatOptions& options, const Kept& kept)
{
    if (format == ExportFormat::clr)
        return std::nullopt;
    using Kind = PaletteFile::Document::Kind;
    const Kind kind = kept.document ? kept.document->kind : Kind::none;
    switch (format) {
    case ExportFormat::json:
        return json(list, name, options).toUtf8();
    case ExportFormat::xml:
        return xml(list, name, options).toUtf8();
    case ExportFormat::html:
        return html(list, name, options).toUtf8();
    case ExportFormat::markdown:
        return markdown(list, name, options).toUtf8();
    case ExportFormat::svg:
        return svg(list, options).toUtf8();
    case ExportFormat::css:
        return stylesheet(Sheet::css, list, name, options).toUtf8();
    case ExportFormat::scss:
        return stylesheet(Sheet::scss, list, name, options).toUtf8();
    case ExportFormat::sass:
        return stylesheet(Sheet::sass, list, name, options).toUtf8();
    case ExportFormat::less:
        return stylesheet(Sheet::less, list, name, options).toUtf8();
    case ExportFormat::ase:
        return kind == Kind::ase ? aseKeeping(list, kept) : ase(list);
    case ExportFormat::gpl:
        return kind == Kind::gpl ? gplKeeping(list, name, kept) : gpl(list, name).toUtf8();
    case ExportFormat::png:
        return png(list);
    case ExportFormat::clr:
        break;
    }
    return std::nullopt;
}

} // namespace

QList<std::optional<QString>> namesAsHeld(QList<std::optional<QString>> names,
                                          const QList<std::optional<QString>>& held, const QList<TvColor>& colors)
{
    for (qsizetype i = 0; i < names.size() && i < held.size(); ++i) {
        if (!held[i])
            continue;
        const std::optional<QString> shown = PaletteFile::kept(held[i]);
        // A name that is only its colour's list name is not kept as the
        // swatch's own, but the file held it, blanks and all.
        if (shown == names[i] || (!names[i] && shown && i < colors.size() &&
                                  *shown == ColorNames::shared().name(colors[i])))
            names[i] = held[i];
    }
    return names;
}

QList<Entry> distinctEntries(const QList<TvColor>& colors, const QList<std::optional<QString>>& names)
{
    return entries(colors, names, Repeats::keyed);
}

QString heldAs(ExportFormat format, const QString& name)
{
    switch (format) {
    case ExportFormat::ase: {
        qsizetype n = std::min<qsizetype>(name.size(), maxAseName);
        if (n < name.size() && n > 0 && name[n - 1].isHighSurrogate())
            --n;
        return withoutLoneSurrogates(name.left(n)).replace(QChar(0), QChar::ReplacementCharacter);
    }
    case ExportFormat::gpl: {
        QString out = withoutLoneSurrogates(name);
        out.replace(QChar(0), QChar::ReplacementCharacter);
        std::replace_if(out.begin(), out.end(), [](QChar c) { return c == u'\n' || c == u'\r'; }, QChar(u' '));
        qsizetype start = 0;
        while (start < out.size() && isBlank(out[start]))
            ++start;
        return out.mid(start);
    }
    case ExportFormat::clr: {
        QString out = withoutLoneSurrogates(name);
        out.replace(QChar(0), QChar::ReplacementCharacter);
        return out;
    }
    case ExportFormat::xml:
    case ExportFormat::svg:
        return xmlCharacters(name);
    case ExportFormat::html:
        return htmlCharacters(name);
    case ExportFormat::markdown:
        return withoutLineBreaks(name);
    default:
        return name;
    }
}

bool showsNothing(const QString& name)
{
    return !PaletteFile::kept(name) && name.trimmed().compare(u"Untitled", Qt::CaseInsensitive) != 0;
}

Losses losses(ExportFormat format, const QList<TvColor>& colors, const QList<std::optional<QString>>& names,
              Repeats repeats, const Kept& kept)
{
    Losses out;
    const bool ase = format == ExportFormat::ase;
    const bool gpl = format == ExportFormat::gpl;
    const bool clr = format == ExportFormat::clr;
    QList<qsizetype> named, numbered;
    const QList<Entry> list = namedEntries(colors, names, clr ? Repeats::keyed : repeats, &named, &numbered);
    if (ase || gpl || clr) {
        // Each name as given, before a colour list names or numbers it.
        const QList<Entry> given = entries(colors, names, Repeats::kept);
        const auto label = [](const Entry& e) {
            return PaletteFile::kept(e.name).value_or(ColorNames::shared().name(e.color));
        };
        const QList<bool> asHeld = heldAsRead(format, list, kept);
        qsizetype nextNamed = 0, nextNumbered = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (asHeld[i])
                continue;
            if (clr && nextNamed < named.size() && named[nextNamed] == i) {
                ++nextNamed;
                out.named.append(list[i].name);
            } else if (nextNumbered < numbered.size() && numbered[nextNumbered] == i) {
                ++nextNumbered;
                out.numbered.append(clr ? list[i].name : heldAs(format, list[i].name));
            } else if (heldAs(format, list[i].name) == (clr ? given[i].name : list[i].name)) {
                continue;
            } else if (!ase || list[i].name.size() <= maxAseName) {
                out.unheld.append(label(given[i]));
                QString replacing = list[i].name;
                replacing.replace(QChar(0), QChar::ReplacementCharacter);
                if (gpl && (replacing != list[i].name || withoutLoneSurrogates(replacing) != replacing))
                    out.replaced.append(out.unheld.constLast());
            } // else cut, told below
            out.changed.append(i);
        }
    }
    if (clr || format == ExportFormat::png)
        return out;
    if (!ase && !gpl) {
        // An export's numbered names, and what the text formats cannot hold.
        const QList<Entry> given = entries(colors, names, Repeats::kept);
        qsizetype nextNumbered = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (nextNumbered < numbered.size() && numbered[nextNumbered] == i) {
                ++nextNumbered;
                out.numbered.append(heldAs(format, list[i].name));
            } else if (heldAs(format, list[i].name) != list[i].name) {
                out.unheld.append(
                    PaletteFile::kept(given[i].name).value_or(ColorNames::shared().name(colors[i])));
            }
        }
    }
    const bool sheet = format == ExportFormat::css || format == ExportFormat::scss ||
                       format == ExportFormat::sass || format == ExportFormat::less;
    if (sheet) {
        for (const Entry& e : list) {
            if (showsNothing(e.name))
                out.named.append(ColorNames::shared().name(e.color));
        }
    }
    // GPL holds sRGB's 0...255; the text formats 0...255 in the chosen RGB space.
    const ColorSpace& space = gpl ? ColorSpace::sRGB() : ColorProfiles::shared().rgbSpace();
    const auto outside = [](double v) { return v < -0.5 / 255 || v > 1 + 0.5 / 255; };
    for (const Entry& e : list) {
        if ((ase || gpl) && e.color.a < 0.999)
            out.alpha.append(e.name + u" ("_s + QString::number(std::lround(e.color.a * 100)) + u"%)"_s);
        if (ase) {
            if (e.name.size() > maxAseName)
                out.cut.append(e.name.left(24) + u'…');
            continue;
        }
        const auto rgb = space.rgbFromSRGB(e.color.r, e.color.g, e.color.b);
        if (rgb && (outside((*rgb)[0]) || outside((*rgb)[1]) || outside((*rgb)[2])))
            out.range.append(e.name);
    }
    return out;
}

} // namespace PaletteExport
