#pragma once
// Printing a document on one of the system's queues.
#include "engine/model/WordDocument.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace engine::Word {

// Word's PrintOut Range values this layer knows.
enum WdPrintOutRange { wdPrintAllDocument = 0, wdPrintFromTo = 3 };

// The arguments of Word's PrintOut that the host form passes; From, To and
// Copies are decimal text, as Word takes them.
struct PrintOutOptions {
    bool Background = true;
    int Range = wdPrintAllDocument;
    QString From;
    QString To;
    QString Copies = QStringLiteral("1");
    bool Collate = true;
};

// A hidden copy of a document, made for one print: the engine loads it from a
// temporary file beside nothing the user sees, on the document's printer. The
// document itself is never touched, so its modified flag and undo history stay
// exactly as they were whatever happens to the copy. Closed, and its file
// removed, when the copy goes.
class PrintCopy {
public:
    explicit PrintCopy(const Document &original); // EngineError when it cannot be made
    ~PrintCopy();
    PrintCopy(const PrintCopy &) = delete;
    PrintCopy &operator=(const PrintCopy &) = delete;

    Document document() const { return m_copy; }
    // Empties the primary page header of the first section, with every
    // drawing and frame anchored in it.
    void DeletePrimaryHeader();

private:
    void release();
    Document m_copy;
    QString m_file;
};

} // namespace engine::Word
