#pragma once

#include <QString>

namespace Platform {

// The operating-system version query. The program was designed around a system whose versions
// read like 10.5; on Linux the query always succeeds and reports such a number, at or above the
// 10.3 threshold the program checks.
bool OsVersion(float& version);

// A readable name of the running system for texts that show it (the kernel and distribution).
QString OsVersionText();

} // namespace Platform
