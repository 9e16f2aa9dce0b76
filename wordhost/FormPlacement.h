#pragma once
class QWidget;

namespace wordhost {

// Centres a form over its owner's window, kept on the owner's screen. Our
// decorations are not known before we are on screen, and they are the owner's:
// centring the inner areas centres the windows.
void CentreOverOwner(QWidget *form);

} // namespace wordhost
