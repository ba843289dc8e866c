#pragma once

#include "Model/TvColor.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class QMenu;
class QVBoxLayout;

// The tray panel's content: quick pick, fold or unfold, the recent colours
// (each with its "More" menu), all of them into a palette, clear, open and
// quit. Rows light one at a time by a shared hovered id. 258 pt wide on the
// theme's ground. The target workspace is looked up anew for each action.
class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 258;
    // A row's inset from each side of the panel.
    static constexpr int rowInset = 7;

    explicit MenuBarPanel(QWidget* parent = nullptr);

    // Hides the panel; the tray sets it (none: hides the panel's window).
    std::function<void()> closePanel;
    // Shows the panel again where it was if it has gone; the tray sets it.
    std::function<void()> reopenPanel;
    // True: the panel stays on screen, holding neither pointer nor keyboard,
    // while a question it led to is open; false: it is the panel again.
    // The tray sets it.
    std::function<void(bool)> holdOpen;
    // The workspace the rows act on (none: the front workspace).
    std::function<AppState*()> target;

    // The pick row's key text while the hot key is on (Apple glyphs, as
    // KeyCaps takes them), none while it is off.
    [[nodiscard]] static std::optional<QString> pickKeyText();
    // "#RRGGBB", or "#RRGGBBAA" below alpha 0.999.
    [[nodiscard]] static QString codeText(const TvColor& color);
    // "recent-#RRGGBB-1.0": rows of equal hex and alpha share it.
    [[nodiscard]] static QString recentID(const TvColor& color);
    // "Add the colour to a" / "Add all 3 colours to a".
    [[nodiscard]] static QString addAllTitle(int count);
    [[nodiscard]] static QString addAllHelp(int count);

    [[nodiscard]] const std::optional<QString>& hovered() const { return m_hovered; }
    void enterRow(const QString& id);
    void leaveRow(const QString& id);

    // Builds the rows again from the settings and the target. The old rows go
    // on the next turn, so a row may rebuild the panel from its own click.
    void rebuild();
    // The ids of the rows shown, in order ("heading", "rule" for those).
    [[nodiscard]] QStringList rowIDs() const { return m_ids; }
    // The row widget of an id (the heading and rule have none).
    [[nodiscard]] QWidget* row(const QString& id) const;
    // Runs a row's click.
    void click(const QString& id);
    // The "More for this colour" menu of a recent row (owned by the caller).
    [[nodiscard]] std::unique_ptr<QMenu> moreMenu(const TvColor& color);
    // The add-all row's menu of destinations (owned by the caller).
    [[nodiscard]] std::unique_ptr<QMenu> addAllMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] AppState* targetState() const;
    void hidePanel() const;
    void observeTarget(AppState* state);
    void addRow(const QString& id, const QString& title, const QString& symbol, const std::optional<QString>& keys,
                std::function<void()> action);
    void addRecent(const TvColor& color);
    void addAllRow();
    void place(QWidget* row, const QString& id, std::function<void()> action);
    [[nodiscard]] std::vector<TvColor> oldestFirst() const;

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::optional<QString> m_hovered;
    QStringList m_ids;
    std::vector<std::pair<QString, std::function<void()>>> m_actions;
    QPointer<AppState> m_observed;
    QMetaObject::Connection m_collapsedConnection;
    bool m_built = false;
};
