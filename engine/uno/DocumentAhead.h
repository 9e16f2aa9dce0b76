#pragma once
#include "engine/uno/DocumentImpl.h"

#include <optional>

namespace engine::uno {

// A spare engine may load the document the program will open next while it
// waits, so that the open only has to show it. Such a document is the file's
// own as long as nothing has changed since the load: the same file with the
// same size and times, no change in the engine, its lock file still the engine's.
// Every other open still gets an engine no earlier document touched.

// Loads path into the session's hidden main window (the spare's worker thread).
// Nothing is loaded when another engine holds the file; a failure is logged and
// leaves the session without a document (or, after a kill, without an engine).
void loadAhead(const std::shared_ptr<UnoSession> &s, const QString &path);

// The document loaded ahead when it is path's and unchanged; otherwise the one
// loaded ahead (if any) is closed and nothing is returned.
std::optional<Word::Document> claimAhead(const std::shared_ptr<UnoSession> &s, const QString &path);

// Closes the document loaded ahead unless it has been claimed.
void dropAhead(const std::shared_ptr<UnoSession> &s);

// Removes the lock file the engine made on path, for an engine killed rather
// than ended (it cannot remove its own), also one killed during the load.
void releaseAheadLock(const UnoSession &s, const QString &path);

} // namespace engine::uno
