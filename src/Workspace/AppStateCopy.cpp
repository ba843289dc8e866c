// Copying a colour as code, the name a colour takes when it leaves the
// workspace, and the palette's display name.
#include "Workspace/AppState.h"

#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"
#include "Settings/Preferences.h"
#include "Services/PaletteExport.h"
#include "Services/Pasteboard.h"

void AppState::copy(const TvColor& color)
{
    const ColorFormat chosen = format();
    const QString name = exportName(color);
    const QString text = ColorFormats::string(chosen, color, name, formatOptions());
    Pasteboard::copyColor(color, text);
    setCopyTick(m_copyTick + 1);
    showNotice(tr("Copied %1").arg(text), noticeSeconds, ToastPlace::own);
}

QString AppState::exportName(const TvColor& color) const
{
    if (m_mode == HarmonyMode::paletteBuilder && !m_customPalette.empty()) {
        const QString key = ColorKeys::hexKey(color);
        for (std::size_t i = 0; i < m_customPalette.size(); ++i) {
            if (ColorKeys::hexKey(m_customPalette[i]) != key)
                continue;
            // Named as an exported file names it: repeats are numbered.
            const auto names = paletteNameList();
            const auto entries =
                PaletteExport::entries(QList<TvColor>(m_customPalette.begin(), m_customPalette.end()),
                                       QList<std::optional<QString>>(names.begin(), names.end()));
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
