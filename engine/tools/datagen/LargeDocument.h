#pragma once
#include "DocIo.h"

// A long document of the kind users open (reports, minutes): chapters of
// Japanese text, each with a table, and a picture every other chapter. Written
// by the engine as .docx, so a load of it costs what a user's own file does.
namespace datagen {

struct LargeDocumentShape {
    int pages = 0;
    int tables = 0;
    int pictures = 0;
};

// Writes about `pages` A4 pages to path (.docx) and returns what it holds as
// the engine lays it out again.
LargeDocumentShape writeLargeDocument(UnoSession &session, const QString &path, int pages);
// Throws EngineError when the document at path has fewer pages than minPages,
// or no tables or no pictures.
LargeDocumentShape checkLargeDocument(UnoSession &session, const QString &path, int minPages);

} // namespace datagen
