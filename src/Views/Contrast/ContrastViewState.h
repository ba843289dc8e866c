#pragma once

#include "Model/TvColor.h"

#include <QObject>
#include <QUuid>

#include <optional>

class ClosureMenu;

// What the sections of one Contrast window share while it is open: the
// lightness slider's memory per side (the colour being tried, and after a
// kept slide the entry it produced and the colour the side had before),
// which drop zone a drag is over, the specimen and size editing flags, the
// live width and the one pop-up menu object. Nothing here is saved; a new
// window starts from the defaults. Main thread only.
class ContrastViewState : public QObject {
    Q_OBJECT
public:
    enum class Side { text, ground };

    struct Origin {
        QUuid result;  // the entry the slide produced
        TvColor color; // the colour the side had before the first move
        friend bool operator==(const Origin&, const Origin&) = default;
    };

    explicit ContrastViewState(QObject* parent = nullptr);

    [[nodiscard]] ClosureMenu& menu() const { return *m_menu; }

    [[nodiscard]] std::optional<TvColor> preview(Side side) const;
    void setPreview(Side side, std::optional<TvColor> colour);
    [[nodiscard]] std::optional<Origin> origin(Side side) const;
    void setOrigin(Side side, std::optional<Origin> origin);

    [[nodiscard]] bool dropOver() const { return m_dropOver; }
    void setDropOver(bool value);
    [[nodiscard]] bool dropOverSide(Side side) const;
    void setDropOverSide(Side side, bool value);

    [[nodiscard]] bool editingSpecimen() const { return m_editingSpecimen; }
    void setEditingSpecimen(bool value);

    // The content's width as last laid out; 620 until the first layout.
    [[nodiscard]] double liveWidth() const { return m_liveWidth; }
    void setLiveWidth(double width);

signals:
    void previewChanged(ContrastViewState::Side side);
    void originChanged(ContrastViewState::Side side);
    void dropChanged();
    void editingSpecimenChanged();
    void liveWidthChanged();

private:
    ClosureMenu* m_menu;
    std::optional<TvColor> m_preview[2];
    std::optional<Origin> m_origin[2];
    bool m_dropOver = false;
    bool m_dropOverSide[2] = {false, false};
    bool m_editingSpecimen = false;
    double m_liveWidth = 620;
};
