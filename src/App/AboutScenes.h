#pragma once

// Declares the single windows "about" and "acknowledgements": frameless,
// the size of their content, centred the first time, not resizable.
namespace AboutScenes {
void declare();
}
