#pragma once
#include "Pacing.h"
#include <QString>

class QWidget;

namespace benchsupport {

// Saves a picture of `form` with window decorations like those of `owner`
// (the form's own are not known before it is on screen). Prints what it did.
bool saveWindowPicture(QWidget *form, QWidget *owner, const QString &path);

} // namespace benchsupport
