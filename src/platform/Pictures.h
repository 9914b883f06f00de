#pragma once

#include <QImage>

namespace Platform {

// A picture kept with the application, found by its number: the resource ":/pictures/<number>.png".
// A null image when the application holds no picture of that number.
QImage AppPicture(int number);

} // namespace Platform
