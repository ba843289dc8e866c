#pragma once

#include "Contrast/ContrastBoard.h"
#include "Views/Contrast/ContrastViewState.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class ContrastView;
class TextLine;

// One role of the pair (TEXT or GROUND): its title, and a chip with the
// colour's swatch (as the board's vision sees it, the slider's preview while
// one is tried), name and code that opens the role menu, drags the colour
// out and takes colours dropped on it. Beside it, the add-to-palette control
// while the colour is not in the home palette.
class RoleChip : public QWidget {
    Q_OBJECT
public:
    using Side = ContrastViewState::Side;
    RoleChip(ContrastView& view, Side side, QWidget* parent = nullptr);

    [[nodiscard]] std::optional<ContrastBoard::Entry> current() const;
    [[nodiscard]] QAbstractButton* chip() const { return m_chip; }
    [[nodiscard]] QWidget* addToPalette() const { return m_add; }
    // What the chip shows.
    [[nodiscard]] QString nameLine() const;
    [[nodiscard]] QString codeLine() const;
    [[nodiscard]] std::optional<TvColor> swatch() const;
    [[nodiscard]] QString accessibleLabel() const;

    // Makes the entry play this side's role.
    void choose(const QUuid& id);
    void popUpMenu();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void refreshAddToPalette();

    ContrastView& m_view;
    Side m_side;
    TextLine* m_title;
    QAbstractButton* m_chip;
    QPointer<QWidget> m_add;
};
