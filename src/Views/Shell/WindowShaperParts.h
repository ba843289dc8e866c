#pragma once

// What the window shaper's files share: the menu bar's share of a frame and
// the sizes its log writes.

#include <QLoggingCategory>
#include <QSize>
#include <QString>

class AppState;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(shaperLog)

namespace ShaperParts {

// The key of the window's remembered size among the workspace's sizes.
extern const QString windowKey;
// Beside it, the same size while the window took it from its content: kept
// with the workspace, so that a window opened again fits its content anew.
extern const QString fittedKey;

// The menu bar the window keeps above its content.
int chromeHeight(const QWidget* window);
QSizeF contentSize(const QWidget* window, const QSize& frameSize);
QSize frameSizeFor(const QWidget* window, const QSizeF& content);
bool liveResizing(const QWidget* window);
QString sizeText(const QSizeF& size);
QString rememberedText(const AppState& state);
// The kind of content a window shows: its mode, whether it has anything to
// show, tiles or the list, and the picture pane. A size the user gave is for one kind.
int contentKind(const AppState& state);

} // namespace ShaperParts
