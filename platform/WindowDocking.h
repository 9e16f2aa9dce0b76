#pragma once
#include <QList>
#include <QRect>
#include <QSize>
#include <cstdint>

// The window services the host form needs, over X11. Windows are X window ids.
namespace platform {

using WinId = std::uint64_t;

// Makes `child` a child window of `parent`, at (0, 0) with `size`, on top of its
// siblings and unmapped. A child window has no title bar or border of its own.
bool dockWindow(WinId child, WinId parent, QSize size);
// Gives `child` back to the desktop at `placement`. Must happen before the parent
// is destroyed: X destroys child windows with their parent.
bool undockWindow(WinId child, QRect placement);
bool placeWindow(WinId w, QRect r);
bool showWindow(WinId w);
bool hideWindow(WinId w);
bool raiseWindow(WinId w);
bool windowExists(WinId w);
bool isWindowMapped(WinId w);
WinId parentWindow(WinId w);
WinId rootWindow();
bool isDescendant(WinId w, WinId ancestor);
QRect windowGeometry(WinId w); // relative to its parent

} // namespace platform
