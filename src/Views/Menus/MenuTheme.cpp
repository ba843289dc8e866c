#include "Views/Menus/MenuTheme.h"

#include "Platform/DesktopHints.h"
#include "Services/Palette.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QMenu>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

// Every menu bar makes an overflow button at once. Qt's icon for it is read
// through its image reader, and that reader's first guess at a format loads
// every image plugin on the system, with their libraries, before the first
// window shows. The same pictures are read here as the PNGs they are, and only
// when the button is first drawn: it shows only on a bar too narrow for its
// menus.
class MenuBarStyle final : public QProxyStyle {
public:
    // A bar item takes its title and a little room either side, no more, so
    // the menus show by name at the windows' default widths; the height stays.
    // A menu item's title that the menu's face cannot draw whole is drawn as
    // every view draws a name (Typeset): each character in the face chosen
    // for it, on the face's own baseline. Where Fusion draws menus; other
    // styles draw their own.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Fusion marks a bar title only while its menu is open. A bar given
        // the keyboard (Alt alone) has the focus and no menu open: its title
        // is marked alike, so the arrows are seen to walk the bar.
        if (item && element == CE_MenuBarItem && (item->state & State_Selected) && !(item->state & State_Sunken) &&
            widget && widget->hasFocus()) {
            QStyleOptionMenuItem marked = *item;
            marked.state |= State_Sunken;
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
        const std::optional<Typeset> title = item && element == CE_MenuItem ? setTitle(*item, widget) : std::nullopt;
        if (!title) {
            QProxyStyle::drawControl(element, option, painter, widget);
            ringCheckedIcon(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem rest = *item;
        const qsizetype tab = item->text.indexOf(u'\t');
        rest.text = tab >= 0 ? item->text.mid(tab) : QString();
        QProxyStyle::drawControl(element, &rest, painter, widget);
        // Where Fusion puts the title: past the check column, centred in the row.
        const int frame = 2;
        const int margin = 3;
        const int rightBorder = 15;
        const double dpi = widget ? widget->logicalDpiX() : 96.0;
        const int check = std::max(int(item->rect.height() * 0.79), std::max(item->maxIconWidth, int(21 * dpi / 96)));
        const int x = margin + frame - 1 + check + margin;
        const QRect box(item->rect.x() + x, item->rect.y(), item->rect.width() - x - rightBorder - item->reservedShortcutWidth + 2,
                        item->rect.height());
        painter->save();
        const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
        painter->setPen(selected ? item->palette.highlightedText().color() : item->palette.text().color());
        title->elided(box.width(), Qt::ElideMiddle)
            .draw(*painter, visualRect(item->direction, item->rect, box), Qt::AlignLeft | Qt::AlignVCenter);
        painter->restore();
        ringCheckedIcon(element, option, painter, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        QSize size = barSize(type, option, contents, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item) {
            // The menu measured the title as its font draws it; the width
            // is the one of the runs it is drawn in.
            if (const std::optional<Typeset> title = setTitle(*item, widget)) {
                const QString shown = item->text.left(item->text.indexOf(u'\t'));
                const int own = QFontMetrics(title->font())
                                    .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, shown)
                                    .width();
                size.rwidth() += int(std::ceil(title->width())) - own;
            }
        }
        return size;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_MenuBarItemSpacing)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        // Alt pressed and released alone gives the bar the keyboard, as on
        // the desktop's other bars; without it the key reached the window.
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        // A menu taller than its screen scrolls within it; Fusion would
        // break it into columns wider than the screen.
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // As Qt decides it: the option's direction, else the application's.
        const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
        if (which == SP_ToolBarHorizontalExtensionButton)
            return QIcon(new QtPictures(direction == Qt::RightToLeft ? u"toolbar-ext-h-rtl-" : u"toolbar-ext-h-",
                                        {8, 16, 32}, widget));
        if (which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new QtPictures(u"toolbar-ext-v-", {5, 10, 20}, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    void ringCheckedIcon(ControlElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const
    {
        // A checked item with an icon gets no check mark, only a sunken
        // frame faint in either theme: a ring in the item's text colour
        // around the icon shows the state plainly.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || !item->checked || item->icon.isNull() ||
            item->checkType == QStyleOptionMenuItem::NotCheckable)
            return;
        const QRect ring = MenuTheme::checkedIconRing(*item, proxy()->pixelMetric(PM_SmallIconSize, option, widget));
        const bool selected = item->state & State_Selected && item->state & State_Enabled;
        QColor ink = item->palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (!(item->state & State_Enabled))
            ink = item->palette.color(QPalette::Disabled, QPalette::Text);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ink, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(ring).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        painter->restore();
    }
    QSize barSize(ContentsType type, const QStyleOption* option, const QSize& contents, const QWidget* widget) const
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_MenuBarItem && !contents.isEmpty())
            size.setWidth(contents.width() + MenuTheme::barItemRoom);
        return size;
    }
    // A menu's title set in its faces, where the menu's own face cannot draw it whole.
    std::optional<Typeset> setTitle(const QStyleOptionMenuItem& item, const QWidget* widget) const
    {
        if (!qobject_cast<const QMenu*>(widget) || baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0 ||
            item.menuItemType == QStyleOptionMenuItem::Separator)
            return std::nullopt;
        QString title = item.text.left(item.text.indexOf(u'\t'));
        // The mnemonic marks: "&&" is an ampersand, a lone "&" marks a key.
        QString plain;
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (title[i] == u'&' && i + 1 < title.size())
                ++i;
            plain += title[i];
        }
        if (plain.isEmpty())
            return std::nullopt;
        QFont font = item.font;
        font.setPointSizeF(QFontInfo(item.font).pointSizeF());
        if (item.menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setBold(true);
        Typeset set(font, plain);
        if (set.isPlain())
            return std::nullopt;
        return set;
    }

    class QtPictures final : public QIconEngine {
    public:
        // With a widget (the menu bar), the pictures are drawn in its text
        // colour as it is at each paint: Qt's own grey is all but lost on a
        // dark bar.
        QtPictures(QStringView stem, std::initializer_list<int> sizes, const QWidget* widget)
            : m_stem(stem.toString()), m_sizes(sizes), m_widget(widget)
        {
        }

        void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
        {
            if (!m_widget) {
                icon().paint(painter, rect, Qt::AlignCenter, mode, state);
                return;
            }
            const QSize side = icon().actualSize(rect.size(), mode, state);
            const QRect box(rect.center() - QPoint(side.width() / 2, side.height() / 2), side);
            painter->drawPixmap(box, pixmap(side, mode, state));
        }
        // `size` is in device pixels here.
        QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
        {
            QPixmap picture = icon().pixmap(size, 1.0, mode, state);
            if (!m_widget || picture.isNull())
                return picture;
            QImage tinted = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&tinted);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
            painter.fillRect(tinted.rect(), m_widget->palette().color(group, QPalette::WindowText));
            painter.end();
            return QPixmap::fromImage(std::move(tinted));
        }
        QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
        {
            return icon().actualSize(size, mode, state);
        }
        QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
        {
            return icon().availableSizes(mode, state);
        }
        QIconEngine* clone() const override { return new QtPictures(*this); }
        QString key() const override { return QStringLiteral("TaveloQtPictures"); }

    private:
        QtPictures(const QtPictures&) = default;

        const QIcon& icon()
        {
            if (!m_icon) {
                m_icon.emplace();
                for (const int size : m_sizes) {
                    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + m_stem +
                                            QString::number(size) + QStringLiteral(".png"),
                                        "png");
                    reader.setAutoDetectImageFormat(false);
                    const QImage image = reader.read();
                    if (!image.isNull())
                        m_icon->addPixmap(QPixmap::fromImage(image));
                }
            }
            return *m_icon;
        }

        QString m_stem;
        QList<int> m_sizes;
        QPointer<const QWidget> m_widget;
        std::optional<QIcon> m_icon;
    };
};

} // namespace

QRect MenuTheme::checkedIconRing(const QStyleOptionMenuItem& item, int iconSide)
{
    // The icon sits centred in the item's leading column, as the base style lays it out.
    const QRect row = item.rect;
    const int column = std::max({int(row.height() * 0.79), item.maxIconWidth, 21});
    const QPoint centre(row.x() + 4 + column / 2, row.center().y());
    const int side = std::min(iconSide + 6, row.height() - 2);
    QRect ring(0, 0, side, side);
    ring.moveCenter(centre);
    return QStyle::visualRect(item.direction, row, ring);
}

namespace {

bool inPlaceAs(const QPalette& menus)
{
    return QApplication::palette("QMenu") == menus && QApplication::palette("QMenuBar") == menus;
}

} // namespace

bool MenuTheme::inPlace()
{
    return inPlaceAs(MenuTheme::palette(Palette::current()));
}

void MenuTheme::apply()
{
    const QPalette menus = MenuTheme::palette(Palette::current());
    // Asked again with the theme unchanged (the start asks the desktop twice,
    // and other desktop hints come here too): there is nothing to tell.
    if (inPlaceAs(menus))
        return;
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

namespace {

// The desktop's menu font, as it was before any type size was applied.
const QFont& desktopMenuFont()
{
    static const QFont font = QApplication::font("QMenu");
    return font;
}

// The desktop's font for tips, as it was before any type size was applied.
const QFont& desktopTipFont()
{
    static const QFont font = QApplication::font("QTipLabel");
    return font;
}

} // namespace

QFont MenuTheme::font()
{
    // The interface face, as the menu bar and every label have it, at the
    // desktop's menu size grown with the type size: the setting affects every
    // label, menus too. A character the face lacks then takes the face and
    // size it takes in rows and labels; the desktop's shorter line set kana
    // smaller beside its letters.
    const QFont& desktop = desktopMenuFont();
    const double size = desktop.pixelSize() > 0 ? double(desktop.pixelSize()) : Typeface::layoutSize(desktop);
    return Typeface::sans(size > 0 ? size : 13, QFont::Normal);
}

QFont MenuTheme::tipFont()
{
    // As the menus' font: the interface face at the desktop's size for tips,
    // grown with the type size.
    const QFont& desktop = desktopTipFont();
    const double size = desktop.pixelSize() > 0 ? double(desktop.pixelSize()) : Typeface::layoutSize(desktop);
    return Typeface::sans(size > 0 ? size : 13, QFont::Normal);
}

void MenuTheme::applyFont()
{
    QApplication::setFont(tipFont(), "QTipLabel");
    const QFont font = MenuTheme::font();
    if (QApplication::font("QMenu") == font)
        return;
    // Menus made later take it; the ones that exist are told, as for the
    // palette, and their headings follow the rows.
    QApplication::setFont(font, "QMenu");
    QEvent changed(QEvent::ApplicationFontChange);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            if (menu->isWindow())
                QCoreApplication::sendEvent(menu, &changed);
            ClosureMenu::followMenuFont(*menu);
        }
    }
}

void MenuTheme::install(QObject* owner)
{
    if (!dynamic_cast<MenuBarStyle*>(QApplication::style()))
        QApplication::setStyle(new MenuBarStyle);
    (void)desktopMenuFont();
    (void)desktopTipFont();
    apply();
    applyFont();
    QObject::connect(&Preferences::shared(), &Preferences::typeSizeChanged, owner, [] { applyFont(); });
    QObject::connect(&Preferences::shared(), &Preferences::appearanceChanged, owner, [] { apply(); });
    QObject::connect(&Preferences::shared(), &Preferences::systemAppearanceFollowed, owner, [] { apply(); });
    QObject::connect(&DesktopHints::shared(), &DesktopHints::changed, owner, [] { apply(); });
}
