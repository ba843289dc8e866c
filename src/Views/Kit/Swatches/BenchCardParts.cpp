/*
 * Builds the remove button and the copy menu entries that the Bench's cards share, as free
 * functions that keep no state of their own. The button must be placed again whenever the card's
 * width changes, since nothing here follows it. Menu actions run after the call that adds them, so
 * they hold the colour by value and the workspace through a guarded pointer.
 */
#include "Views/Kit/Swatches/BenchCardParts.h"

#include "Model/ColorFormat.h"
#include "Services/Pasteboard.h"
#include "Services/Toasts.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Workspace/AppState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace BenchCardParts {

GlyphButton* removeButton(const QString& help, QWidget* parent)
{
    auto* button = new GlyphButton(QSizeF(18, 18), parent);
    button->setGlyphText(QStringLiteral("✕"), Typeface::sans(10, QFont::Normal));
    button->setInk([](const Palette& p, const GlyphButton::Look&) { return p.inkTertiary; });
    button->setFill([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ground, 0.5); },
                    9);
    ViewEnvironment::labelled(button, help);
    return button;
}

void placeRemoveButton(GlyphButton* button, const QWidget* card)
{
    // Counted back from the right edge in the parent's coordinates, so the button should be a
    // child of the card: a card 120 wide and a button 18 wide give x = 94.
    button->move(card->width() - 8 - button->width(), 8);
    button->raise();
}

QString copyFormatTitle()
{
    return QCoreApplication::translate("BenchCard", "Copy ") + ColorFormats::title(Preferences::shared().format());
}

void copyHexValue(const TvColor& color)
{
    const QString hex = color.hex();
    Pasteboard::copyColor(color, hex);
    std::optional<int> window;
    // With no active window the number stays empty and the toast is shown without one.
    if (const QWidget* key = QApplication::activeWindow())
        window = WindowNumber::of(key);
    Toasts::shared().show(QCoreApplication::translate("BenchCard", "Copied ") + hex, 1.4, std::nullopt, window);
}

void addCopyItems(QMenu& menu, const TvColor& color, AppState* workspace)
{
    // The workspace may be destroyed while the menu is open; the pointer then turns null and the
    // action does nothing.
    QPointer<AppState> guarded(workspace);
    menu.addAction(copyFormatTitle(), [guarded, color] {
        if (guarded)
            guarded->copy(color);
    })->setEnabled(workspace != nullptr);
    menu.addAction(QCoreApplication::translate("BenchCard", "Copy HEX Value"), [color] { copyHexValue(color); });
    // The submenu needs a workspace reference, so it is left out without one, while the first item
    // is just disabled.
    if (workspace)
        CopyAsMenu::addSubmenu(menu, QCoreApplication::translate("BenchCard", "Copy As"), color, *workspace);
}

} // namespace BenchCardParts
