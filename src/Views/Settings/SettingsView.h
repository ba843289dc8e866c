#pragma once

#include "Settings/SettingsTab.h"
#include "Views/Settings/SettingsSizer.h"

#include <QAbstractButton>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class CloseDot;
class QScrollArea;
class TextLine;

// One tab of the Settings window's strip: its title on a rounded ground of ink
// at 9 % while selected.
class SettingsTabButton : public QAbstractButton {
    Q_OBJECT
public:
    SettingsTabButton(SettingsTab tab, QWidget* parent = nullptr);
    [[nodiscard]] SettingsTab tab() const { return m_tab; }
    [[nodiscard]] bool isSelected() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsTab m_tab;
};

// The Settings window's content: the header (close dot, seal, title), the tab
// strip and the pane of the tab the settings name, in a scrolling area. The
// window is sized to the pane (SettingsSizer): each pane's measured height is
// remembered per tab, so a revisited pane sizes the window at once.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    using StateSource = std::function<AppState&()>;
    using PaneFactory = std::function<QWidget*(SettingsTab tab, QWidget* parent)>;

    // The room above the pane area: header and tab strip.
    static constexpr double chromeHeight = 89;
    static constexpr int minimumPaneHeight = 120;

    explicit SettingsView(StateSource state = {}, QWidget* parent = nullptr);
    ~SettingsView() override;

    static QString title(SettingsTab tab);
    // The pane of a tab as the window builds it.
    static QWidget* makePane(SettingsTab tab, const StateSource& state, QWidget* parent);

    // Tests put panes of chosen heights in.
    void setPaneFactory(PaneFactory factory);

    [[nodiscard]] SettingsTab shownTab() const { return m_shownTab; }
    [[nodiscard]] QWidget* pane() const { return m_pane; }
    [[nodiscard]] QScrollArea* paneArea() const { return m_area; }
    [[nodiscard]] const QMap<SettingsTab, double>& heights() const { return m_heights; }
    // The window height the content wants now: the tab's height, else the
    // largest known, plus the chrome; none before any pane was measured.
    [[nodiscard]] std::optional<double> wantedHeight() const;
    [[nodiscard]] SettingsSizer* sizer() const { return m_sizer; }
    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    [[nodiscard]] SettingsTabButton* tabButton(SettingsTab tab) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPane();
    void paneMeasured(double height);
    void fitWindow();

    StateSource m_state;
    PaneFactory m_factory;
    CloseDot* m_close = nullptr;
    TextLine* m_title = nullptr;
    QList<SettingsTabButton*> m_tabs;
    QScrollArea* m_area = nullptr;
    QPointer<QWidget> m_pane;
    SettingsTab m_shownTab = SettingsTab::general;
    QMap<SettingsTab, double> m_heights;
    QPointer<SettingsSizer> m_sizer;
};
