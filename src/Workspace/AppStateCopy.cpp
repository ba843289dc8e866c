// Copying a colour as code, the name a colour takes when it leaves the
// workspace, and the palette's display name.
#include "Workspace/AppState.h"

#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"
#include "Settings/Preferences.h"
#include "Services/PaletteExport.h"
#include "Services/Pasteboard.h"

#include <optional>
#include <utility>
#include <vector>

void AppState::copy(const TvColor& color)
{
    const ColorFormat chosen = format();
    const QString name = exportName(color);
    const QString text = ColorFormats::string(chosen, color, name, formatOptions());
    Pasteboard::copyColor(color, text);
    setCopyTick(m_copyTick + 1);
    showNotice(tr("Copied %1").arg(text), noticeSeconds, ToastPlace::own);
}

namespace {

// The palette last named as an export names it, with its swatches' own
// names: naming one swatch names them all (repeats are numbered), and an
// open row asks again at each refresh. Main thread only.
struct ExportNames {
    std::vector<TvColor> colours;
    std::vector<std::optional<QString>> names;
    QList<PaletteExport::Entry> entries;
};

const QList<PaletteExport::Entry>& exportEntries(const std::vector<TvColor>& colours,
                                                 std::vector<std::optional<QString>> names)
{
    static ExportNames kept;
    if (kept.colours != colours || kept.names != names) {
        kept.entries = PaletteExport::entries(QList<TvColor>(colours.begin(), colours.end()),
                                              QList<std::optional<QString>>(names.begin(), names.end()));
        kept.colours = colours;
        kept.names = std::move(names);
    }
    return kept.entries;
}

} // namespace

QString AppState::exportName(const TvColor& color) const
{
    if (m_mode == HarmonyMode::paletteBuilder && !m_customPalette.empty()) {
        const quint32 key = ColorKeys::packedKey(color);
        for (std::size_t i = 0; i < m_customPalette.size(); ++i) {
            if (ColorKeys::packedKey(m_customPalette[i]) != key)
                continue;
            // Named as an exported file names it: repeats are numbered.
            const auto& entries = exportEntries(m_customPalette, paletteNameList());
            return entries[qsizetype(i)].name;
        }
    }
    return ColorNames::shared().name(color);
}

QString AppState::listName() const
{
    const QString base = m_currentPaletteName.value_or(m_untitledName);
    if (const auto tag = twinTag())
        return base + QStringLiteral(" \u00B7 ") + *tag;
    return base;
}

ColorFormat AppState::format() const
{
    return Preferences::shared().format();
}

void AppState::setFormat(ColorFormat value)
{
    Preferences::shared().setFormat(value);
}

FormatOptions AppState::formatOptions() const
{
    return Preferences::shared().formatOptions();
}

void AppState::setFormatOptions(const FormatOptions& value)
{
    Preferences::shared().setFormatOptions(value);
}
