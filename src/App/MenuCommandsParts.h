// What the menu files share: a menu's plan, laid out when it first opens, and
// the command target and icons every menu's items use.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppState;
class QAction;
class SvgImage;

namespace MenuCommandsParts {

// The Window menu lists windows in the order they first showed.
inline constexpr char openedOrderProperty[] = "tavelo.openedOrder";

AppState& target();
// The target of a command that changes it. With no workspace window open it
// is a workspace nobody sees: its window opens first, so the change lands in view.
AppState& changing();
QIcon symbolIcon(const QString& name);
// The application's glyph, else the symbol, read when the item is first drawn.
QIcon glyphIcon(const std::optional<SvgImage>& (*glyph)(), const QString& fallback);
bool hasSwatches(const AppState& state);
// Runs an opener of the settings when one is installed.
void openWith(const std::function<void()>& opener);

} // namespace MenuCommandsParts

// A menu's items as they will be laid out. The actions are made at the start,
// so their keys work and their states follow from the first moment; the
// menu's widgets, its submenus and its items' icons wait for its first opening.
class MenuPlan {
public:
    explicit MenuPlan(QMenu* menu = nullptr) : m_menu(menu) {}

    void addAction(QAction* action, const QString& symbol)
    {
        m_steps.emplace_back([action, symbol](QMenu& menu) {
            if (!symbol.isEmpty())
                action->setIcon(MenuCommandsParts::symbolIcon(symbol));
            menu.addAction(action);
        });
    }

    void addSeparator()
    {
        m_steps.emplace_back([](QMenu& menu) { menu.addSeparator(); });
    }

    // A submenu that `item` shows, beside `symbol` when one is named.
    MenuPlan& addMenu(QAction* item, const QString& symbol = {})
    {
        MenuPlan& sub = *m_subs.emplace_back(std::make_unique<MenuPlan>());
        m_steps.emplace_back([item, symbol, &sub](QMenu& menu) {
            if (!symbol.isEmpty())
                item->setIcon(MenuCommandsParts::symbolIcon(symbol));
            auto* made = new QMenu(item->text(), &menu);
            item->setMenu(made);
            menu.addAction(item);
            sub.m_menu = made;
            sub.layOut();
        });
        return sub;
    }

    // Runs each time the menu is about to show, once it is laid out.
    void onShow(const std::function<void(QMenu&)>& fill)
    {
        if (m_menu)
            connectShow(fill);
        else
            m_onShow.push_back(fill);
    }

    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] bool isLaidOut() const { return m_laidOut; }

    // Puts the items in the menu, once.
    void layOut()
    {
        if (m_laidOut || !m_menu)
            return;
        m_laidOut = true;
        for (const auto& step : std::exchange(m_steps, {}))
            step(*m_menu);
        for (const auto& fill : std::exchange(m_onShow, {}))
            connectShow(fill);
    }

private:
    void connectShow(const std::function<void(QMenu&)>& fill)
    {
        QMenu* menu = m_menu;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill] { fill(*menu); });
    }

    QPointer<QMenu> m_menu;
    bool m_laidOut = false;
    std::vector<std::function<void(QMenu&)>> m_steps;
    std::vector<std::function<void(QMenu&)>> m_onShow;
    std::vector<std::unique_ptr<MenuPlan>> m_subs;
};
