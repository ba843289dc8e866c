#include "Views/Menus/MenuTheme.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include <initializer_list>

namespace {

// Every menu bar makes an overflow button at once. Qt's icon for it is read
// through its image reader, and that reader's first guess at a format loads
// every image plugin on the system, with their libraries, before the first
// window shows. The same pictures are read here as the PNGs they are.
class MenuBarStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // As Qt decides it: the option's direction, else the application's.
        const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
        QIcon icon;
        if (which == SP_ToolBarHorizontalExtensionButton)
            icon =
                qtIcon(direction == Qt::RightToLeft ? u"toolbar-ext-h-rtl-" : u"toolbar-ext-h-", {8, 16, 32});
        else if (which == SP_ToolBarVerticalExtensionButton)
            icon = qtIcon(u"toolbar-ext-v-", {5, 10, 20});
        return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
    }

private:
    static QIcon qtIcon(QStringView stem, std::initializer_list<int> sizes)
    {
        QIcon icon;
        for (const int size : sizes) {
            QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                                    stem.toString() + QString::number(size) + QStringLiteral(".png"),
                                "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }
};

void apply()
{
    const QPalette menus = MenuTheme::palette(Palette::current());
    // Widgets of these classes, open or made later, take the palette; a menu
    // is a window of its own, so it would not inherit one from its window.
    QApplication::setPalette(menus, "QMenu");
    QApplication::setPalette(menus, "QMenuBar");
    // Qt tells only child widgets of the change; menus are kept and reopened,
    // so tell the ones that exist as well.
    QEvent changed(QEvent::ApplicationPaletteChange);
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->isWindow() && widget->inherits("QMenu"))
            QCoreApplication::sendEvent(widget, &changed);
}

} // namespace

QPalette MenuTheme::palette(const Palette& theme)
{
    QPalette p;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? theme.inkTertiary : theme.ink;
        p.setColor(group, QPalette::Window, theme.raised);
        p.setColor(group, QPalette::Base, theme.raised);
        p.setColor(group, QPalette::Button, theme.raised);
        p.setColor(group, QPalette::AlternateBase, theme.ground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::PlaceholderText, theme.inkTertiary);
        p.setColor(group, QPalette::Highlight, theme.seal);
        p.setColor(group, QPalette::HighlightedText, theme.ground);
        p.setColor(group, QPalette::ToolTipBase, theme.raised);
        p.setColor(group, QPalette::ToolTipText, theme.ink);
        // Frames and separators: the hairline's tone over the raised surface.
        QColor line = theme.hairline;
        const double a = line.alphaF();
        line = QColor::fromRgbF(float(theme.raised.redF() * (1 - a) + line.redF() * a),
                                float(theme.raised.greenF() * (1 - a) + line.greenF() * a),
                                float(theme.raised.blueF() * (1 - a) + line.blueF() * a));
        for (const auto role :
             {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            p.setColor(group, role, line);
    }
    return p;
}

void MenuTheme::install(QObject* owner)
{
    if (!dynamic_cast<MenuBarStyle*>(QApplication::style()))
        QApplication::setStyle(new MenuBarStyle);
    apply();
    QObject::connect(&Preferences::shared(), &Preferences::appearanceChanged, owner, [] { apply(); });
    QObject::connect(&Preferences::shared(), &Preferences::systemAppearanceFollowed, owner, [] { apply(); });
    QObject::connect(&DesktopHints::shared(), &DesktopHints::changed, owner, [] { apply(); });
}
