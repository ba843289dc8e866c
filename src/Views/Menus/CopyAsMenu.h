#pragma once

#include "Model/ColorFormat.h"
#include "Model/TvColor.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Workspace/AppState.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

// The menu that copies a colour as code in any of the 43 formats (the format
// list without a check mark), and, for each enabled image editor, a submenu
// that sends the colour there (disabled while the editor is not installed).
// Copying names the colour through the workspace, writes it with the current
// options, puts colour and code on the clipboard and says "Copied " and the
// code in the workspace's window. Main thread only.
namespace CopyAsMenu {

// The row text: "CSS RGB  →  CSS RGBA" for a translucent colour whose format
// has an alpha sibling, else the (short) title.
[[nodiscard]] QString label(ColorFormat format, bool shortLabel, const TvColor& color);
// Copies the colour in the format (its alpha sibling for a translucent one),
// shows the notice, then runs afterChoosing.
void copy(ColorFormat format, const TvColor& color, AppState& state,
          const std::function<void()>& afterChoosing = {});

// The enabled image editors in menu order ("photoshop", "illustrator").
[[nodiscard]] QStringList enabledIntegrations();

// Appends the menu's content to `menu`. `integrations` as enabledIntegrations() gives them.
void fill(QMenu& menu, const TvColor& color, AppState& state, std::function<void()> afterChoosing = {},
          const QStringList& integrations = {});
// Appends a submenu titled `title` (shown verbatim) holding the content.
QMenu* addSubmenu(QMenu& menu, const QString& title, const TvColor& color, AppState& state,
                  std::function<void()> afterChoosing = {}, const QStringList& integrations = {});

} // namespace CopyAsMenu

// The Contrast items of a colour menu, in the menu itself as in every colour
// menu: "Send to Contrast" (or "Remove from Contrast" while the board holds
// the colour, all eight digits compared), a divider, then "Use as the Text"
// and "Use as the Ground". Their notices go to `place`. One list for every
// menu, whether it is built from items or made elsewhere.
namespace ContrastMenuItems {

// Whether the board holds the colour (eight-digit key, alpha included).
[[nodiscard]] bool isHeld(const TvColor& color);
[[nodiscard]] std::vector<ClosureMenu::Item> items(const TvColor& color, AppState& state,
                                                   AppState::ToastPlace place);
// The same items added to a menu made elsewhere.
void add(QMenu& menu, const TvColor& color, AppState& state, AppState::ToastPlace place);

} // namespace ContrastMenuItems
