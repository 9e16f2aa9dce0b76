#pragma once
// The document part: one private engine and the document in it, the wdf
// document API that fills it from code, the queued box writes, the one gate to
// the document, and the part's life with its engine. It owns no widget. The
// host form shows it (TqvWordFormEx is its view); a program without a window
// uses it as it is, with the engine invisible and no display needed.
#include "FormLife.h"
#include "Graphics.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class TWordApplication;
class TWordDocument;
namespace Word {
class Shape;
class Range;
} // namespace Word
} // namespace engine

namespace wordhost {

class DocumentPartView;
class DocumentPartPrivate;
class EngineConnection;
class SavedStateHold;

using TNotifyEvent = std::function<void(QObject *sender)>;

// The part's designed fields, which its view shows under the same names.
struct DocumentFields {
    QString FwdfWordVersion;
    int FwdfWordVersionNo = 0;
    // The extension a save under a name is made to carry.
    QString FwdfFileExt = QStringLiteral("doc");
    QString FwdfFileFullPath;
    bool FwdfHeaderFooterPrint = true;
    // The printer, as an index into the system's queues; -1 for none.
    int FwdfPrinterNo = -1;
    int FwdfLoadBoundMs = 30000;
    // The open document has a file of its own that an overwrite may replace:
    // it was opened from a file (not made from a template) or saved under a name.
    bool IsOverwritable = false;
    // The engine's own print dialog is up for the part.
    bool IsShowWordPrintDialog = false;
    TNotifyEvent FOnBeforeWordFileOpen;
    TNotifyEvent FOnAfterWordFileOpen;
    TNotifyEvent FOnBeforeWordFileSave;
    TNotifyEvent FOnAfterWordFileSave;
};

class DocumentPart : public QObject {
    Q_OBJECT
public:
    // view: the window that shows the part. Without one the engine runs
    // invisible and headless, and no question is ever asked.
    explicit DocumentPart(DocumentPartView *view = nullptr, QObject *owner = nullptr);
    // Ends the engine without waiting for it; its document is dropped unsaved.
    ~DocumentPart() override;

    // How long the engine may take to answer once all queued writes have run;
    // past it the engine is taken for hung and killed.
    static constexpr int EngineAnswerBoundMs = 5000;
    // How long a document action (a save, a print, a table change) may then
    // keep the engine busy before it is killed.
    static constexpr int DocumentActionBoundMs = 60000;

    // The view is being destroyed: the part asks nothing of it any more.
    void viewGone();
    bool headless() const;
    FormLife &life();
    const FormLife &life() const;
    const EngineConnection &connection() const;
    DocumentFields &fields();
    const DocumentFields &fields() const;
    engine::TWordApplication *wdfWordApp() const;
    engine::TWordDocument *wdfWordDoc() const;
    std::uint64_t wdfWordHandle() const;
    void setWdfWordHandle(std::uint64_t window);
    bool documentOpen() const;
    engine::Word::Shape wdfShape() const;
    void setWdfShape(const engine::Word::Shape &v);
    engine::Word::Range wdfRange() const;
    void setWdfRange(const engine::Word::Range &v);
    // Counts the documents opened: a number of its own for each.
    int documentSerial() const;
    // This part's engine shows one of its own dialogs now.
    bool engineDialogUp() const;
    void forgetEngineDialog();

    // ---- the engine and the document's life
    // A part without a view: a fresh engine, ready for opens. False when none
    // could be started (the error is logged).
    bool start();
    // The engine the next open uses: the one the part has when it never held a
    // document, else a fresh one. Whether it has a window.
    bool wdfWordAppConnect();
    // Ends the engine connection through its one close path: the writes still
    // waiting dropped, the view told, the document closed unsaved, the engine
    // quit in the background.
    void CloseConnection();
    // The name a save offers for a document made from BaseName on Day:
    // "2021年04月03日_帳票入力の例".
    static QString DatedSaveName(const QString &BaseName, const QDate &Day = QDate::currentDate());
    // Opens a document, or makes one from a template; its full path, or empty
    // when it was refused or declined. Throws what the engine throws.
    QString wdfWordFileOpen(const QString &path, bool isTemplate);
    // Whether unsaved changes may go: true without a document or changes.
    bool wdfCheckNoFileSaved();
    // The checks before an open. Refusal, when given, receives the notice the
    // view was given for a refused file.
    bool CheckFileOpenable(const QString &path, QString *refusal = nullptr);

    // ---- the one way to the document
    // While a gate lives the part acts on the document. Entering it arms the
    // engine's watchdog, lets every queued box write reach the document and has
    // the engine answer once, while the program keeps painting (the user's
    // input waits); then the watchdog bounds the rest of the action. An engine
    // that does not answer in time is killed and entering throws EngineError;
    // the engine's end then takes the part's one engine-lost path. Gates nest:
    // only the outermost arms and disarms. Never held across a dialog.
    class DocumentGate {
    public:
        DocumentGate(const DocumentGate &) = delete;
        DocumentGate &operator=(const DocumentGate &) = delete;
        ~DocumentGate() = default;

    private:
        friend class DocumentPart;
        DocumentGate(DocumentPartPrivate &d, int actionBoundMs);
        FormLife::Use m_use;
    };
    DocumentGate EnterDocument(int actionBoundMs = DocumentActionBoundMs);
    // Every queued write has reached the document (EnterDocument and leave).
    void wdfFlushTextBoxes();
    bool wdfTextBoxesIdle() const;

    // ---- text boxes: see TqvWordFormEx for the rules
    bool wdfPutTextBox(int Item, const QString &StrText);
    bool wdfPutTextBoxSP(const QString &Item, const QString &StrText);
    bool wdfPutTextBoxEx(
        int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment, const QString &StrText);
    bool wdfPutTextBoxExSP(const QString &Item, int LineSpace, int FontSize, const QString &FontName, int Alignment,
        const QString &StrText);
    QString wdfGetTextBoxText(int Item);
    QString wdfGetTextBoxTextSP(const QString &Item);
    void wdfQueueTextBox(int Item, const QString &StrText);
    void wdfQueueTextBoxEx(
        int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment, const QString &StrText);
    void wdfQueueTextBoxChange(const std::function<void()> &writes);
    // The user touched the document while a box write kept its saved state.
    std::shared_ptr<SavedStateHold> savedStateHold() const;
    void MarkUserEdit();

    // ---- text, bookmarks, files and pages
    void wdfReplaceString(const QString &StrText, const QString &UserStr);
    void wdfReplaceBookMark(const QString &BookName, const QString &UserStr);
    QString wdfGetBookMarkText(const QString &BookName);
    void wdfInsertFile(const QString &FileName, int InsertType);
    void wdfJumpPage(int PageNo);

    // ---- shapes and pictures
    bool wdfPutShape(int Left, int Top, int Width, int Height, const QString &FileName);
    void wdfPutLine(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color);
    void wdfPutBox(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color);
    void wdfPutCircle(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color);
    void wdfPutArrow(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color,
        bool BeginArrow, bool EndArrow);

    // ---- tables
    void wdfAddRow(int TblNo);
    void wdfAddRowCopy(int TblNo);
    void wdfAddTitleRowCopy(int TblNo);
    void wdfAddRowEx(int TblNo, int Row);
    void wdfClearRow(int TblNo, int ARow);
    void wdfClearRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt);
    void wdfDeleteRow(int TblNo, int ARow);
    void wdfDeleteRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt);
    void wdfInsertRow(int TblNo, int ARow, int Direction);
    void wdfInsertRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt, int Direction);
    bool wdfGetSelectRowCol(int &ARow, int &ACol);
    bool wdfGetSelectRowColEx(int &ARow, int &ACol, int InnerRowCnt, int TitleRowCnt);
    void wdfPutCellText(int TblNo, int Row, int Col, const QString &StrText);
    QString wdfGetCellText(int TblNo, int Row, int Col);

    // ---- saving
    bool wdfWordFileSave(const QString &SavePath);
    bool wdfWordFileExportPdf(const QString &SavePath);
    // Writes the document over its own file, in one step: a failed write
    // leaves the file as it was. Throws with the reason.
    void OverWrite();
    // The folder of the last save or export that succeeded.
    QString lastSaveFolder() const;

    // ---- printing
    void wdfWordPrintOut(int FirstPage, int LastPage, int ACopies, bool CollateFlag, bool HeaderPrintFlg);
    bool wdfWordShowPrintDialog();
    // The queue at wdfPrinterNo; a clear error when the number is outside the list.
    QString PrinterNameOf(int PrinterNo) const;
    // wdfPrinterNo follows the engine's active printer.
    void SyncPrinterNo();
    // The system's queues, in the order the system reports them (set by the
    // program: the toolkit that lists them needs a window system).
    static void setPrinterList(std::function<QStringList()> list);
    static QStringList PrinterNames();
    static bool PrintCollate(int FirstPage, int LastPage, int ACopies, bool CollateFlag);
    static int PrinterIndexOf(const QStringList &Printers, const QString &ActivePrinter, int Current);

    // ---- the engine's picture
    void RepaintWordWindow();

    // ---- paths
    static QString InProgramFolder(const QString &path);
    static bool LiesInProgramFolder(const QString &path);
    static QString SaveTargetPath(const QString &SavePath, const QString &FileExt);
    static int VersionNumberOf(const QString &version);
    static QString ProgramFolder();

signals:
    void documentOpened(const QString &path);
    void openFailed(const QString &message);
    void engineEnded();
    void closed();
    // One of the engine's own dialogs came or went.
    void engineDialogsChanged(bool open, quint64 window);

private:
    friend class DocumentPartPrivate;
    std::unique_ptr<DocumentPartPrivate> d;
};

} // namespace wordhost
