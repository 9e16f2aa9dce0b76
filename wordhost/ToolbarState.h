#pragma once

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
};

ToolbarState toolbarStateFor(const ToolbarInputs &in);

} // namespace wordhost
