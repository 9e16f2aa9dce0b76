#pragma once
#include "engine/uno/UnoBase.h"

namespace engine::uno {

// Makes every fetch the engine would make on a document's behalf (a linked
// picture, an external entity, a linked file, an update of links) fail at once:
// links from documents are blocked, and whatever still goes out is sent to a
// proxy on a local port that refuses every connection. Throws on failure.
void cutNetwork(const Reference<XComponentContext> &ctx);

// A port on 127.0.0.1 that refuses connections for as long as this program
// runs: bound by us and never listened on.
int refusingLocalPort();

} // namespace engine::uno
