#pragma once

class GlobalHotKey;

// Installs the screen sampler and the global hot key this desktop session
// allows, hands the hot key to the workspace links and the image-editor
// bridge to the colour menus.
void wireScreenAndHotKey();
// The application's hot key once wired; none before.
GlobalHotKey* applicationHotKey();
