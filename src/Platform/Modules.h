#pragma once

#include <QString>

// Parts of the program that bring large libraries with them (the network
// stack, the PDF and SVG renderers) live in modules of their own, opened the first
// time they are needed, so that a start does not pay for them. A module is
// looked for beside the program (a build), then in the module folder as it
// lies from the installed program, then in the configured install folder.
namespace Modules {

// The named entry point of a module ("network" is libtavelo-network.so), or
// nullptr when the module or the entry point cannot be found. A module stays
// open once opened.
void* entry(const QString& module, const char* name);

// Where to look first instead of beside the program (the test programs,
// which are built elsewhere); empty restores the default.
void setDirectory(const QString& directory);

} // namespace Modules
