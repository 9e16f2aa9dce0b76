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

ScreenState screenStateFor(const ScreenInputs &in)
{
    ScreenState s;
    // While the engine's dialog is up the form takes no command of its own.
    if (!in.engineDialog)
        s.toolbar = toolbarStateFor(in.toolbar);
    // The shortcuts are the form's once its engine is there to keep them from,
    // and for as long as the form runs its commands: not before its first open,
    // not while a load runs or its engine's end is told, not once it closes.
    const bool running = in.life == TFormLifeState::Opening || in.life == TFormLifeState::Ready;
    s.keyWatch = in.shown && running && in.toolbar.engineWindow && !in.engineLetGo && !in.loading && !in.keysHeld;
    s.dialogKeyWatch = s.keyWatch && in.formDialog;
    s.shortcuts = s.keyWatch && !in.formDialog;
    s.mouseWatch = s.keyWatch && !in.formDialog && !in.engineDialog;
    return s;
}

} // namespace wordhost
