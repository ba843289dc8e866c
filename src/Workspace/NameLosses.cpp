/*
 * Turns the name losses that PaletteExport::losses() finds into one translated string of parts for
 * a notice. told() is the full path: it works out the losses, words the cut names and the nameless
 * swatches of formats other than clr, then appends notice() for the rest. The two divide the
 * nameless swatches by format, so a change to one condition needs the same change in the other or
 * a loss is told twice or not at all.
 */
#include "Workspace/NameLosses.h"

#include <QCoreApplication>
#include <QStringList>

namespace NameLosses {

QString notice(ExportFormat format, const QString& extension, const PaletteExport::Losses& losses)
{
    const auto say = [](const char* text) { return QCoreApplication::translate("NameLosses", text); };
    const QString comma = QStringLiteral(", ");
    QString out;
    QStringList keyed;
    // Both clr clauses wait in keyed, since they share the one reason given when they are joined
    // below.
    if (!losses.named.isEmpty() && format == ExportFormat::clr) {
        // arg() fills the lowest marker left: for two swatches the count takes %1 and the names
        // then take %2, while for one swatch the names take %1 themselves.
        keyed << (losses.named.size() == 1
                      ? say("1 nameless swatch went in as %1")
                      : say("%1 nameless swatches went in as %2").arg(losses.named.size()))
                     .arg(losses.named.join(comma));
    }
    if (!losses.numbered.isEmpty() && format != ExportFormat::clr) {
        out += (losses.numbered.size() == 1
                    ? say(" · 1 name met again went in numbered, as %1")
                    : say(" · %1 names met again went in numbered, as %2").arg(losses.numbered.size()))
                   .arg(losses.numbered.join(comma));
    } else if (!losses.numbered.isEmpty()) {
        keyed << (losses.numbered.size() == 1
                      ? say("1 name met again went in as %1")
                      : say("%1 names met again went in as %2").arg(losses.numbered.size()))
                     .arg(losses.numbered.join(comma));
    }
    if (!keyed.isEmpty())
        out += say(" · %1 keys each colour by a name of its own, so %2")
                   .arg(extension, keyed.join(say(", and ")));
    // GPL: the names held with U+FFFD are told as every other format tells
    // them, apart from those it holds without blanks or line breaks.
    QStringList unheld = losses.unheld;
    if (format == ExportFormat::gpl) {
        // removeOne takes out one entry for each replaced name, so an unheld list of A, A, B with
        // A replaced once still tells A, B.
        for (const QString& name : losses.replaced)
            unheld.removeOne(name);
    }
    if (!unheld.isEmpty()) {
        // The U+FFFD wording here serves the formats other than gpl and markdown; gpl gets it from
        // the next block, after its own rule on blanks and line breaks.
        out += (format == ExportFormat::gpl
                    ? say(" · %1 holds no blanks at the start of a name and no line breaks in one, "
                          "so %2 went in without them")
                : format == ExportFormat::markdown
                    ? say(" · %1 holds no line breaks in a name, so %2 went in with spaces")
                    : say(" · %1 cannot hold some characters of %2, so they went in as \uFFFD"))
                   .arg(extension, unheld.join(comma));
    }
    if (format == ExportFormat::gpl && !losses.replaced.isEmpty()) {
        out += say(" · %1 cannot hold some characters of %2, so they went in as \uFFFD")
                   .arg(extension, losses.replaced.join(comma));
    }
    return out;
}

QString told(ExportFormat format, const QString& extension, const QList<TvColor>& colors,
             const QList<std::optional<QString>>& names, PaletteExport::Repeats repeats,
             const PaletteExport::Kept& kept)
{
    const auto say = [](const char* text) { return QCoreApplication::translate("NameLosses", text); };
    const PaletteExport::Losses losses = PaletteExport::losses(format, colors, names, repeats, kept);
    QString out;
    if (!losses.cut.isEmpty())
        out += say(" · ASE holds names of up to %1 characters, so %2 went in cut")
                   .arg(PaletteExport::maxAseName)
                   .arg(losses.cut.join(QStringLiteral(", ")));
    if (!losses.named.isEmpty() && format != ExportFormat::clr) {
        const QString count = losses.named.size() == 1 ? say("1 nameless swatch")
                                                       : say("%1 nameless swatches").arg(losses.named.size());
        // One arg() call fills all three markers in a single pass, so a swatch name that itself
        // holds "%2" is not taken for a marker.
        out += say(" · %1 needs a name for every colour, so %2 went in as %3")
                   .arg(extension, count, losses.named.join(QStringLiteral(", ")));
    }
    return out + notice(format, extension, losses);
}

} // namespace NameLosses
