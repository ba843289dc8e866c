#include "Views/Kit/Text/TypeSizeFollowing.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const char* const keptFontProperty = "tavelo.keepsFont";

double s_shown = 0;
bool s_installed = false;

void collect(QWidget* root, QList<QPointer<QWidget>>& out)
{
    out.append(root);
    for (QObject* child : root->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            collect(widget, out);
}

// Children before their parents, so that a view measures parts that have
// followed already. A view may rebuild its parts on the way: the parts that
// go are skipped, the new ones are made at the new size.
void forEachWidget(QWidget* root, const std::function<void(QWidget*)>& visit)
{
    QList<QPointer<QWidget>> widgets;
    collect(root, widgets);
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it)
        if (*it)
            visit(*it);
}

// Widget fonts: each size is taken before any changes, since a child that
// only inherits its size follows its parent by itself.
void rescaleFonts(QWidget* window, double from, double to)
{
    QList<QPair<QPointer<QWidget>, double>> sizes;
    forEachWidget(window, [&sizes](QWidget* w) {
        if (w->testAttribute(Qt::WA_SetFont) && !w->property(keptFontProperty).toBool() &&
            TypeSizeFollowing::follows(w->font()))
            sizes.append({w, Typeface::layoutSize(w->font())});
    });
    // Parents first: a child that takes its size from its parent has it then.
    std::reverse(sizes.begin(), sizes.end());
    for (const auto& [widget, before] : sizes) {
        if (!widget || before <= 0)
            continue;
        const QFont font = widget->font();
        if (std::abs(Typeface::layoutSize(font) - before * to / from) < 0.001)
            continue;
        QFont taken = font;
        taken.setPointSizeF(font.pointSizeF() * to / from);
        widget->setFont(taken);
    }
}

void send(QWidget* window, TypeSizeChange::Step step, double from, double to)
{
    forEachWidget(window, [step, from, to](QWidget* w) {
        TypeSizeChange change(step, from, to);
        QCoreApplication::sendEvent(w, &change);
    });
}

// Every cached size hint goes, then the layouts settle, the innermost first.
void relayout(QWidget* window)
{
    forEachWidget(window, [](QWidget* w) {
        w->updateGeometry();
        if (QLayout* layout = w->layout())
            layout->invalidate();
    });
    forEachWidget(window, [](QWidget* w) {
        if (QLayout* layout = w->layout())
            layout->activate();
    });
}

// Hears one step of the path on one widget.
class StepHook final : public QObject {
public:
    StepHook(QWidget* widget, TypeSizeChange::Step step, std::function<void()> react)
        : QObject(widget), m_step(step), m_react(std::move(react))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && TypeSizeChange::is(event, m_step))
            m_react();
        return QObject::eventFilter(watched, event);
    }

private:
    TypeSizeChange::Step m_step;
    std::function<void()> m_react;
};

// Questions and panels are made by Qt or by code that sets no font: each
// takes the type size's font as it is first polished, before its layout is
// measured, and from then on follows a change as every window does.
class DialogFonts final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && !dialog->testAttribute(Qt::WA_SetFont))
                dialog->setFont(TypeSizeFollowing::dialogFont());
        }
        return false;
    }
};

// A dialog shown takes the size its content asks for, as when it was opened.
void refitDialog(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog || !dialog->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // A message box fixes its size when shown and measures again only when its text is set.
        box->setText(box->text());
        return;
    }
    dialog->adjustSize();
}

} // namespace

QEvent::Type TypeSizeChange::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TypeSizeFollowing::install()
{
    if (s_installed)
        return;
    s_installed = true;
    s_shown = Typeface::scale();
    QObject::connect(&Preferences::shared(), &Preferences::typeSizeChanged, qApp, &TypeSizeFollowing::follow);
    if (qApp)
        qApp->installEventFilter(new DialogFonts(qApp));
}

QFont TypeSizeFollowing::dialogFont()
{
    return Typeface::sans(13, QFont::Normal);
}

void TypeSizeFollowing::keepMinimumWidth(QWidget* widget, double width)
{
    const auto take = [widget, width] { widget->setMinimumWidth(int(std::lround(width * Typeface::scale()))); };
    take();
    onStep(widget, TypeSizeChange::Step::measures, take);
}

double TypeSizeFollowing::shownScale()
{
    return s_installed ? s_shown : Typeface::scale();
}

QFont TypeSizeFollowing::rescaled(const QFont& font, double from, double to)
{
    QFont out = font;
    if (font.pointSizeF() > 0 && from > 0 && from != to)
        out.setPointSizeF(font.pointSizeF() * to / from);
    return out;
}

bool TypeSizeFollowing::follows(const QFont& font)
{
    // The shipped faces are made at the type size; the system's (symbols,
    // specimens) at sizes of their own.
    for (const QString& family : font.families().isEmpty() ? QStringList{font.family()} : font.families()) {
        QString name = family;
        name.remove(u' ');
        if (name.startsWith(QLatin1String("IBMPlex")) || name.startsWith(QLatin1String("ZenOldMincho")))
            return true;
    }
    return false;
}

void TypeSizeFollowing::onStep(QWidget* widget, TypeSizeChange::Step step, std::function<void()> react)
{
    install();
    new StepHook(widget, step, std::move(react));
}

void TypeSizeFollowing::keepFont(QWidget* widget)
{
    widget->setProperty(keptFontProperty, true);
}

void TypeSizeFollowing::follow()
{
    const double from = shownScale();
    const double to = Typeface::scale();
    s_shown = to;
    if (from == to || from <= 0)
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        rescaleFonts(window, from, to);
        send(window, TypeSizeChange::Step::fonts, from, to);
        relayout(window);
        send(window, TypeSizeChange::Step::measures, from, to);
        relayout(window);
        if (ContentSizedWindow* fit = ContentSizedWindow::of(window))
            fit->fit();
        else
            refitDialog(window);
        window->update();
    }
}
