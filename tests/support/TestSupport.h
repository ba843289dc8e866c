#pragma once

#include <QString>

// Helpers shared by every test program.
namespace TestSupport {

// The private folder this test process uses as HOME (XDG folders live inside it).
QString homeDir();

// Path of a file under tests/data.
QString dataPath(const QString& relative);

} // namespace TestSupport
