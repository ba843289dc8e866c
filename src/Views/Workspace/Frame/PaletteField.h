#pragma once

#include "Services/PaletteCache.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class AppState;
class LabelledField;
class QMenu;
class TextLine;

// The first control of the palette builder's control row: the hand-built
// palette's name (with " •" while it has unsaved changes) under the caption
// "PALETTE" (with the twin tag when another window shows a palette of the
// same name), as a menu button whose menu starts a new palette, installs it
// in the colour picker, lists the library's palettes, opens the library and
// clears the palette. While on screen it has the library's swatches read
// into the palette cache, once per library listing, starting after its first
// paint so that a large library never holds up a window being shown.
class PaletteField : public QWidget {
    Q_OBJECT
public:
    explicit PaletteField(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] TextLine* nameLine() const { return m_name; }
    // The menu as it would open now (owned by the caller).
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu();
    void openMenu();

    // The caption for a twin tag (none: "PALETTE").
    [[nodiscard]] static QString captionFor(const std::optional<QString>& twinTag);
    // The identities (each entry's file path, else its name) of the listing
    // the last preload was started for.
    [[nodiscard]] QStringList preloadedFor() const;
    [[nodiscard]] bool isPreloading() const { return m_warming.running(); }

    static constexpr int labelMaxWidth = 160;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void preload();

    AppState& m_state;
    LabelledField* m_field;
    QWidget* m_button;
    TextLine* m_name;
    // The listing the last preload was started for: shared with the
    // preferences, where a list of its identities would be thousands more.
    QList<PaletteStore::Entry> m_preloaded;
    bool m_preloadedOnce = false;
    bool m_painted = false;      // since it was last shown
    QPointer<QObject> m_showing; // holds what waits for this showing's first paint
    PaletteCache::Warming m_warming;
};
