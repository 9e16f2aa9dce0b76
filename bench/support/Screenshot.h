#pragma once
#include <QString>

class QWidget;

namespace benchsupport {

// Runs the event loop for ms, as a user waiting for the engine to repaint.
void pause(int ms);
// Saves a picture of `form` with window decorations like those of `owner`
// (the form's own are not known before it is on screen). Prints what it did.
bool saveWindowPicture(QWidget *form, QWidget *owner, const QString &path);

} // namespace benchsupport
