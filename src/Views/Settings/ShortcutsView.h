#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CloseDot;
class QScrollArea;

// The Keyboard Shortcuts window's content: every key command by window under
// five tabs, in two columns of groups. It opens on the tab a caller asks for
// (Preferences::shortcutsTabRequested, cleared when taken) and is as tall as its
// columns, capped by the screen.
class ShortcutsView : public QWidget {
    Q_OBJECT
public:
    enum class Tab { palette, bench, contrast, library, everywhere };
    struct Group {
        QString title;
        QList<QPair<QString, QString>> rows; // keys, description
    };

    static constexpr int contentWidth = 884;
    static constexpr int columnWidth = 390;
    static constexpr int columnGap = 36;
    static constexpr int keysWidth = 128;

    explicit ShortcutsView(QWidget* parent = nullptr);

    static QList<Tab> allTabs();
    static QString rawValue(Tab tab);
    // The tab named exactly by a raw value.
    static std::optional<Tab> tab(const QString& rawValue);
    static QString title(Tab tab);
    // The groups of each column for a tab.
    static QList<Group> left(Tab tab);
    static QList<Group> right(Tab tab);
    // The key text of the global pick row: the combination, or "not set".
    static QString hotKey();

    static Group thisWindow();
    static Group theBench();
    static Group theContrast();
    static Group theLibrary();
    static Group anywhere();
    static Group loupe();
    static Group coloursAndPalettes();
    static Group anyWindow();
    // The description of the Help-search row, naming where Tavelo Help leads.
    static QString helpSearch();

    // The height available to the columns; tests give a fake screen.
    static std::function<std::optional<int>()>& screenHeight();
    [[nodiscard]] static int cap();

    [[nodiscard]] Tab shownTab() const { return m_tab; }
    void setTab(Tab tab);
    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
    [[nodiscard]] double columnsHeight() const { return m_columnsHeight; }
    [[nodiscard]] QAbstractButton* tabButton(Tab tab) const;
    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    // The groups on screen: title and row count per column.
    [[nodiscard]] QList<QPair<QString, int>> shownGroups(bool leftColumn) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeRequest();
    void showColumns();
    void fitHeight();

    Tab m_tab = Tab::palette;
    CloseDot* m_close = nullptr;
    QList<QAbstractButton*> m_tabs;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_columns = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    double m_columnsHeight = 0;
    bool m_watchingWindow = false;
};
