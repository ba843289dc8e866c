#pragma once

class AppState;
class QWidget;

// The picture views in the program: the panel in the workspace window's
// parts, and the "picture" scene: one window per workspace showing its
// picture large, which keeps the workspace's isPictureWindowOpen equal to
// whether it is visible.
namespace PictureViews {

void install();
// The picture window of `state` (not shown); what the scene opens.
QWidget* makeWindow(AppState& state);

} // namespace PictureViews
