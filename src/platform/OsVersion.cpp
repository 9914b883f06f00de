/*
 * Reports a fixed version with success, and Qt's readable system name.
 */
#include "platform/OsVersion.h"

#include <QSysInfo>

bool Platform::OsVersion(float& version)
{
    version = 10.5f;
    return true;
}

QString Platform::OsVersionText()
{
    return QSysInfo::prettyProductName();
}
