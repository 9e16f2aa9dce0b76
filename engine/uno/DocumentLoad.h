#pragma once
#include "engine/uno/DocumentImpl.h"

namespace engine::uno {

// Loads a document into the session's main window, asking nothing of the user:
// every question of the engine is answered "no", an engine window that shows
// up on its own ends the load (the engine is killed: such a window waits for a
// user who must not be asked), and a load that has made no progress for boundMs
// (see UnoSession::armForLoad) ends with the engine as well. A file of a size
// that loads for seconds has its progress reported to the session's load meter.
// localPath: the file behind url ("" for a new document). Every failure is an
// EngineError with a plain sentence naming the file; the engine's own text
// goes to the log.
// hidden: the main window stays as it is (a spare's is not on screen).
Word::Document loadDocument(const std::shared_ptr<UnoSession> &s, const QString &url, bool asTemplate,
                            const QString &localPath, int boundMs, bool hidden = false);

// Takes the document out of the main window and closes it, changes discarded.
void closeInFrame(UnoSession &s, const Reference<css::frame::XModel> &model);

} // namespace engine::uno
