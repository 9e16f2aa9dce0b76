#pragma once
#include "engine/model/HandleAccess.h"
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace engine {
namespace uno { class UnoSession; }

namespace Word {

class Shapes;
class Bookmarks;
class Range;
class Window;
class Tables; // WordTables.h
struct PrintOutOptions; // WordPrint.h

// Word's SaveChanges values for Close.
enum WdSaveOptions { wdDoNotSaveChanges = 0, wdSaveChanges = -1, wdPromptToSaveChanges = -2 };
// Word's formats for ExportAsFixedFormat.
enum WdExportFormat { wdExportFormatPDF = 17 };

// One open document of the engine (Word's Document object). A value handle:
// copies refer to the same document; a default-constructed one refers to none.
class Document {
public:
    Document() = default;
    bool isNull() const { return !d; }
    // Another handle on the same document that shares nothing with this one:
    // the shapes and texts looked up through it are its own. For a thread of
    // its own, which then never touches what another thread's handles hold.
    Document Separate() const;

    bool Saved() const;
    // The saved state as the engine last reported it, without asking the engine;
    // nothing when a report may be missing (not yet followed, or unreadable).
    std::optional<bool> SavedAsKnown() const;
    void setSaved(bool saved);
    // While kept, no change marks the document unsaved (the engine's
    // disableSetModified): a write made meanwhile leaves the saved state as it
    // found it, and the engine neither reports each of its changes nor needs
    // to be told afterwards. Only for the few calls of one write; a change the
    // user makes meanwhile does not count either.
    void KeepSavedState(bool keep) const;
    QString Name() const;
    QString FullName() const;
    // Closes the document but keeps the engine's main window. The engine never
    // asks here: omitted or wdDoNotSaveChanges discards changes, wdSaveChanges
    // stores them first.
    void Close(std::optional<int> saveChanges = std::nullopt);
    // The shapes of the body (WordShapes.h).
    Word::Shapes Shapes() const;
    // The tables of the body in reading order (WordTables.h).
    Word::Tables Tables() const;
    // Writes a copy in the engine's filter (the file format) named, by default
    // the one FileFormatFor gives; the document stays where it is and keeps its
    // modified state.
    void SaveCopyAs(const QString &path, const QString &filterName = QString()) const;
    // Stores the document under fileName, which it belongs to afterwards (name,
    // full name, saved). The format follows the name's extension: ".doc" and
    // ".dot" Word 97-2003, ".docx" and ".dotx" Office Open XML; any other keeps
    // the format the document was loaded in. A folder that does not exist is an
    // error; a failed write leaves an existing file as it was and creates none.
    void SaveAs(const QString &fileName);
    // Writes the document as the user sees it into a fixed-layout file (only
    // wdExportFormatPDF): its fonts embedded, its text extractable. The
    // document keeps its file, name and modified state. The file appears
    // complete or not at all: a failed export leaves an existing file as it
    // was and creates none.
    void ExportAsFixedFormat(const QString &outputFileName, int exportFormat) const;
    // Word's upgrade of a document kept in an older compatibility mode: the
    // engine has no such mode, so there is nothing to do.
    void Convert() {}
    // The engine's filter a save under path uses.
    QString FileFormatFor(const QString &path) const;
    // ---- bookmarks, the body and the window (WordBookmarks.h, WordView.h)
    Word::Bookmarks Bookmarks() const;
    // The whole main text.
    Word::Range Content() const;
    Word::Window ActiveWindow() const;
    // ---- printing (WordPrint.h)
    // Prints on the document's printer and returns once the job has been handed
    // to the queue, so that a close right after it cannot lose the job. Copies
    // and collation go to the queue with the job.
    void PrintOut(const PrintOutOptions &options) const;
    // The queue the document prints on.
    QString PrinterName() const;
    // Sets the queue the document prints on, keeping its modified flag; an
    // EngineError when the engine does not know the queue (it would silently
    // take its default printer instead).
    void setPrinterName(const QString &name) const;
    // The titles of the engine's undo steps, the newest first: what an undo
    // would take back, for checks that an operation left the history alone.
    QStringList UndoActionTitles() const;

    struct Impl;
private:
    friend struct ::engine::uno::Access;
    std::shared_ptr<Impl> d;
};

} // namespace Word

// The document connection of the host form: bound to the document that
// Documents.Open or Documents.Add returned.
class TWordDocument : public QObject {
    Q_OBJECT
public:
    explicit TWordDocument(QObject *owner = nullptr) : QObject(owner) {}
    void ConnectTo(const Word::Document &doc) { m_doc = doc; }
    void Disconnect() { m_doc = {}; }
    bool isConnected() const { return !m_doc.isNull(); }
    Word::Document document() const; // throws EngineError when not connected

    bool Saved() const { return document().Saved(); }
    void setSaved(bool saved) { document().setSaved(saved); }
    QString Name() const { return document().Name(); }
    QString FullName() const { return document().FullName(); }
    void Close(std::optional<int> saveChanges = std::nullopt) { document().Close(saveChanges); }
    void SaveAs(const QString &fileName) { document().SaveAs(fileName); }
    void Convert() { document().Convert(); }

private:
    Word::Document m_doc;
};

} // namespace engine
