/*
 * Loads a numbered picture from the application's Qt resources as a QImage.
 */
#include "platform/Pictures.h"

namespace Platform {

QImage AppPicture(int number)
{
    return QImage(QStringLiteral(":/pictures/%1.png").arg(number));
}

} // namespace Platform
