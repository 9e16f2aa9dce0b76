#pragma once

#include <QIcon>

namespace procreaper {

// The program's 16 × 16 icon: a document struck through.
QIcon formIcon();

} // namespace procreaper
