#pragma once

class GlobalHotKey;

// Installs the screen sampler and the global hot key this desktop session
// allows, and hands the hot key to the workspace links.
void wireScreenAndHotKey();
// The application's hot key once wired; none before.
GlobalHotKey* applicationHotKey();
