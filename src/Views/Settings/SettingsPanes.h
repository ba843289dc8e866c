#pragma once

#include "Model/ColorFormat.h"
#include "Model/HotKeyCombo.h"
#include "Model/TvColor.h"
#include "Settings/SettingsTab.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;
class GlyphButton;
class PrefButton;
class PrefMenu;
class PrefNote;
class PrefRow;
class PrefSegmented;
class PrefSection;
class PrefToggle;

namespace SettingsPanes {
using StateSource = std::function<AppState&()>;
// The pane of a tab, resolving its workspace through `state` at each use.
QWidget* make(SettingsTab tab, const StateSource& state, QWidget* parent);
// Redraws every control of a pane from the settings it shows.
void redraw(QWidget* pane);
} // namespace SettingsPanes

// The custom backdrop colour: a swatch, its hex text and an eyedropper; colours
// may be typed (any colour text, on Return), sampled or dropped on the row. Every
// colour it writes is opaque.
class BackdropColourField : public QWidget {
    Q_OBJECT
public:
    BackdropColourField(std::function<TvColor()> colour, std::function<void(const TvColor&)> setColour,
                        QWidget* parent = nullptr);

    // The text a colour is shown as: "#RRGGBB", or "#RRGGBBAA" below full alpha.
    static QString textOf(const TvColor& colour);

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] GlyphButton* eyedropper() const { return m_eyedropper; }
    // Reads the typed text: its first colour (made opaque), else the colour's text back.
    void commit();
    // Follows a change of the bound colour (equal colours are no change).
    void colourMayHaveChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void take(const TvColor& colour);

    std::function<TvColor()> m_colour;
    std::function<void(const TvColor&)> m_setColour;
    TvColor m_shown;
    QWidget* m_swatch = nullptr;
    QLineEdit* m_field = nullptr;
    GlyphButton* m_eyedropper = nullptr;
};

// The look of the application, window behaviour, launch, updates and hang edge,
// with Reset Settings at the foot.
class GeneralPane : public QWidget {
    Q_OBJECT
public:
    explicit GeneralPane(SettingsPanes::StateSource state, QWidget* parent = nullptr);

    // Asks before Reset Settings; true goes ahead. Tests answer it.
    static std::function<bool(QWidget* parent)>& askReset();
    static QString updateNote();

    [[nodiscard]] BackdropColourField* backdropField() const { return m_backdrop; }
    [[nodiscard]] PrefButton* resetButton() const { return m_reset; }
    [[nodiscard]] PrefToggle* toggle(const QString& title) const;
    [[nodiscard]] PrefSegmented* segments(const QString& title) const;
    void reset();

private:
    void refresh();

    SettingsPanes::StateSource m_state;
    BackdropColourField* m_backdrop = nullptr;
    PrefButton* m_reset = nullptr;
};

// The working spaces: the RGB space of hex codes, the CMYK profile, the Lab white point.
class ColourPane : public QWidget {
    Q_OBJECT
public:
    explicit ColourPane(SettingsPanes::StateSource state, QWidget* parent = nullptr);

private:
    SettingsPanes::StateSource m_state;
};

// How colour code is written, four formats previewed with it, and the favourite formats.
class CodePane : public QWidget {
    Q_OBJECT
public:
    explicit CodePane(SettingsPanes::StateSource state, QWidget* parent = nullptr);

    static constexpr int formatCount = 43;
    // The colour and its code as a preview row shows them.
    static TvColor previewColour(const AppState& state);
    static QString previewCode(ColorFormat format, const AppState& state);
    // The label of a format in the favourites box.
    static QString favouriteLabel(ColorFormat format);

    [[nodiscard]] PrefSection* favouritesSection() const { return m_favouritesSection; }
    [[nodiscard]] PrefButton* resetButton() const { return m_reset; }
    [[nodiscard]] PrefSegmented* decimals() const { return m_decimals; }
    // The favourite switch of a format (the first, for labels shown twice).
    [[nodiscard]] PrefToggle* favouriteToggle(ColorFormat format) const;
    [[nodiscard]] QStringList previewTexts() const;
    // The labels that show the preview codes.
    [[nodiscard]] QList<class QLabel*> previewLabels() const;

private:
    void refresh();

    SettingsPanes::StateSource m_state;
    PrefSection* m_favouritesSection = nullptr;
    PrefButton* m_reset = nullptr;
    PrefSegmented* m_decimals = nullptr;
    QList<QPair<ColorFormat, PrefToggle*>> m_favourites;
    QList<QPair<ColorFormat, class PreviewCode*>> m_previews;
};

// The global quick-pick shortcut, marked when taken, and the loupe's keys.
class ShortcutsPane : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutsPane(SettingsPanes::StateSource state, QWidget* parent = nullptr);

    static QString comboTitle(HotKeyCombo combo);

    [[nodiscard]] PrefRow* globalRow() const { return m_global; }
    [[nodiscard]] PrefNote* takenNote() const { return m_takenNote; }
    [[nodiscard]] PrefMenu* comboMenu() const { return m_menu; }
    [[nodiscard]] int loupeRowCount() const { return m_loupeRows; }

private:
    void refresh();

    SettingsPanes::StateSource m_state;
    PrefRow* m_global = nullptr;
    PrefNote* m_takenNote = nullptr;
    QWidget* m_takenSpace = nullptr;
    PrefMenu* m_menu = nullptr;
    int m_loupeRows = 0;
};

class LocationRow;

// The watched folders, each a LocationRow, the way to add one, the launch
// rescan and the system colour lists.
class LibraryPane : public QWidget {
    Q_OBJECT
public:
    explicit LibraryPane(SettingsPanes::StateSource state, QWidget* parent = nullptr);

    [[nodiscard]] PrefSection* section() const { return m_section; }
    [[nodiscard]] PrefNote* emptyNote() const { return m_emptyNote; }
    [[nodiscard]] QList<LocationRow*> rows() const;
    [[nodiscard]] PrefButton* addButton() const { return m_add; }

private:
    void showLocations();

    SettingsPanes::StateSource m_state;
    PrefSection* m_section = nullptr;
    PrefNote* m_emptyNote = nullptr;
    QWidget* m_emptySpace = nullptr;
    QWidget* m_rowBox = nullptr;
    QList<QPointer<LocationRow>> m_rows;
    PrefButton* m_add = nullptr;
};
