#pragma once

#include <QIcon>

// The program's 16 × 16 icon: a document struck through.
QIcon formIcon();
