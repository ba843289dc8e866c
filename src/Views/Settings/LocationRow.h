#pragma once

#include "Services/PaletteLocation.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class GlyphButton;
class PrefTag;
class PrefToggle;
class QMenu;
class TextLine;

// One watched folder in the Library pane: its tag colour, nickname and path,
// whether it includes stylesheets or is offline, how many palettes it holds,
// its options and its on/off switch. The row probes its folder off the main
// thread whenever it is shown or its key (the record and the size of the
// library) changes; a probe's answer is kept only while the row still has the
// key the probe started with, so a slow old probe never overwrites a newer one.
class LocationRow : public QWidget {
    Q_OBJECT
public:
    using StateSource = std::function<AppState&()>;

    struct ProbeKey {
        PaletteLocation location;
        qsizetype libraryCount = 0;
        friend bool operator==(const ProbeKey&, const ProbeKey&) = default;
    };
    struct ProbeResult {
        bool online = true;
        std::optional<qsizetype> count;
    };
    // Runs one probe; by default a background task over a copy of the record.
    using Prober = std::function<QFuture<ProbeResult>(const PaletteLocation& location)>;
    static Prober& prober();
    static ProbeResult probeNow(const PaletteLocation& location);

    // The new nickname from the rename alert; none when cancelled. Tests answer it.
    static std::function<std::optional<QString>(QWidget* parent, const QString& nickname)>& askNickname();

    LocationRow(const PaletteLocation& location, StateSource state, QWidget* parent = nullptr);

    [[nodiscard]] const PaletteLocation& location() const { return m_location; }
    // The record changed (same id): shown at once, probed again.
    void setLocation(const PaletteLocation& location);
    // The library's listing changed: probes again when its size did.
    void libraryChanged();

    [[nodiscard]] bool isOnline() const { return m_online; }
    [[nodiscard]] std::optional<qsizetype> count() const { return m_count; }
    [[nodiscard]] ProbeKey key() const { return m_key; }
    // What the status shows: the tags' words and the number.
    [[nodiscard]] QStringList statusTexts() const;
    [[nodiscard]] QString shownPath() const;
    [[nodiscard]] PrefToggle* toggle() const { return m_toggle; }
    [[nodiscard]] QColor stripColour() const;

    // The options menu as it opens (owned by the caller).
    QMenu* buildOptions(QWidget* parent = nullptr);
    void rename();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void probe();
    void showState();

    PaletteLocation m_location;
    StateSource m_state;
    ProbeKey m_key;
    bool m_online = true;
    std::optional<qsizetype> m_count;
    QWidget* m_strip = nullptr;
    TextLine* m_nickname = nullptr;
    QWidget* m_path = nullptr;
    PrefTag* m_stylesheets = nullptr;
    PrefTag* m_offline = nullptr;
    TextLine* m_number = nullptr;
    GlyphButton* m_chevron = nullptr;
    PrefToggle* m_toggle = nullptr;
};
