/*
 * Keeps the scheme and the vision as dynamic properties on a root widget and finds them by
 * climbing from a view through its parents, so the nearest holder wins. The setters store a value
 * and then have the subtree redrawn or told of the new theme, while the getters supply a default
 * when the climb finds nothing. No value is cached, so a view moved to another parent reads its
 * new ancestors at the next question.
 */
#include "Views/Kit/Windows/ViewEnvironment.h"

#include "Platform/DesktopHints.h"
#include "Views/Kit/Windows/ThemeFollowing.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* schemeKey = "taveloScheme";
constexpr const char* visionKey = "taveloVision";

QVariant lookUp(const QWidget* view, const char* key)
{
    // Asked at every paint of every view: a property by name searches the
    // class's declared properties first, so only the views that hold one of
    // ours set on them are asked.
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        const QList<QByteArray> names = w->dynamicPropertyNames();
        if (names.isEmpty() || !names.contains(QByteArrayView(key)))
            continue;
        const QVariant value = w->property(key);
        if (value.isValid())
            return value;
    }
    return {};
}

void redraw(QWidget* root)
{
    root->update();
    for (QWidget* child : root->findChildren<QWidget*>())
        child->update();
}

} // namespace

namespace ViewEnvironment {

ColorScheme scheme(const QWidget* view)
{
    const QVariant value = lookUp(view, schemeKey);
    if (!value.isValid())
        return Palette::currentScheme();
    // A stored number other than dark's reads as light.
    return value.toInt() == int(ColorScheme::dark) ? ColorScheme::dark : ColorScheme::light;
}

const Palette& palette(const QWidget* view)
{
    return Palette::forScheme(scheme(view));
}

void setScheme(QWidget* root, std::optional<ColorScheme> scheme)
{
    // No scheme becomes an invalid QVariant, and setting that removes the dynamic property, so
    // lookups climb past this root again.
    const QVariant value = scheme ? QVariant(int(*scheme)) : QVariant();
    // Compared before the write, since afterwards the two would always match. Clearing a scheme
    // that was never set counts as unchanged.
    const bool changed = root->property(schemeKey) != value;
    root->setProperty(schemeKey, value);
    if (changed)
        ThemeFollowing::followWithin(root);
    else
        redraw(root);
}

Vision vision(const QWidget* view)
{
    const QVariant value = lookUp(view, visionKey);
    return value.isValid() ? Vision(value.toInt()) : Vision::typical;
}

void setVision(QWidget* root, Vision vision)
{
    // Typical vision set for the first time still differs from an absent property, so it is stored
    // and hides an ancestor's value.
    if (root->property(visionKey) == QVariant(int(vision)))
        return;
    root->setProperty(visionKey, int(vision));
    redraw(root);
}

bool reduceMotion()
{
    return DesktopHints::shared().reduceMotion();
}

void labelled(QWidget* view, const QString& text)
{
    view->setToolTip(text);
    view->setAccessibleName(text);
}

QColor faded(QColor colour, double opacity)
{
    // An alpha of 0.5 faded by 0.5 becomes 0.25.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace ViewEnvironment
