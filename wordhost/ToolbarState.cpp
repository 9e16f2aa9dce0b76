#include "ToolbarState.h"

namespace wordhost {

ToolbarState toolbarStateFor(const ToolbarInputs &in)
{
    ToolbarState s;
    // A new or opened document needs only an engine to hold it.
    s.newDoc = s.fileOpen = in.engineWindow;
    s.print = s.fileSave = in.document;
    s.overWrite = in.document && in.overwritable;
    s.zoomDown = in.document && in.zoom != ZoomLimit::Floor;
    s.zoomUp = in.document && in.zoom != ZoomLimit::Ceiling;
    s.zoomPageWhole = s.zoomPageWidth = in.document;
    return s;
}

} // namespace wordhost
