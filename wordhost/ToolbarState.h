#pragma once
#include "FormLife.h"

namespace wordhost {

// Where the zoom stands against its limits: a step past one is refused, and
// its button stays off until the zoom moves back or the document changes.
enum class ZoomLimit { None, Floor, Ceiling };

// What the toolbar's enabled set depends on.
struct ToolbarInputs {
    bool engineWindow = false; // the engine's window is docked
    bool document = false;     // a document is open in a live engine
    bool overwritable = false; // it has a file of its own an overwrite may replace
    ZoomLimit zoom = ZoomLimit::None;
};

// Which of the form's toolbar buttons take a click.
struct ToolbarState {
    bool newDoc = false;
    bool fileOpen = false;
    bool print = false;
    bool overWrite = false;
    bool fileSave = false;
    bool zoomDown = false;
    bool zoomUp = false;
    bool zoomPageWhole = false;
    bool zoomPageWidth = false;
    bool operator==(const ToolbarState &) const = default;
};

ToolbarState toolbarStateFor(const ToolbarInputs &in);

// Everything the form's screen state depends on: the toolbar's inputs, the
// form's life, and what holds the form's own commands back for a while. One
// form's; another form's dialogs or loads have no say in it.
struct ScreenInputs {
    ToolbarInputs toolbar;
    TFormLifeState life = TFormLifeState::Created;
    bool shown = false;        // the form is on screen
    bool engineLetGo = false;  // its engine's connection is being closed
    bool loading = false;      // a load runs: no shortcut may start another command
    bool formDialog = false;   // a dialog of the form's own (open, save, print, a program's) is up
    bool engineDialog = false; // a dialog of the form's engine is up
    bool keysHeld = false;     // the program stopped the key watch (wdfStopHook)
};

// The form's screen state: the toolbar's enabled set and the watches.
struct ScreenState {
    ToolbarState toolbar;
    // The engine's shortcuts typed into this form are kept from the engine.
    bool keyWatch = false;
    // They are kept from the form's own dialogs as well while one is up: a key
    // typed there is still the form's, and what the engine may not have the
    // dialog does not get either.
    bool dialogKeyWatch = false;
    // A kept key runs the form's command: not while a dialog of the form's own
    // waits for its answer, which a command run beneath it would act around.
    bool shortcuts = false;
    // The mouse watch's state (on X11 it watches nothing: the window manager
    // draws the title bars); off while any dialog is up.
    bool mouseWatch = false;
    bool operator==(const ScreenState &) const = default;
};

ScreenState screenStateFor(const ScreenInputs &in);

} // namespace wordhost
