#pragma once
// The host form: the view of a document part (DocumentPart.h), whose private
// word-processor engine it docks in the left panel, with the toolbar above it.
// The wdf API is the part's, under the form's names.
#include "DocumentPart.h"
#include "DocumentView.h"
#include "EngineConnection.h"
#include "FormLife.h"
#include "Graphics.h"
#include "SpeedButton.h"
#include "ToolbarState.h"
#include "platform/KeyGrabs.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QFileDialog>
#include <QFrame>
#include <QPointer>
#include <QPrintDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace wordhost {

using engine::TWordApplication;
using engine::TWordDocument;
using HWND = std::uint64_t; // a window of the display server; 0 for none

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDefault, poDesigned, poScreenCenter, poOwnerFormCenter };
// Hit-test codes of the caption buttons.
enum { HTMINBUTTON = 8, HTMAXBUTTON = 9, HTCLOSE = 20 };

class TqvWordFormEx;
class KeyRouting;
class OwnDialogs;

// Shared by every host form of the program: the form shown last.
extern TqvWordFormEx *ActiveWordForm;
extern HWND WordWorkPaneWnd;
extern std::uint32_t WordThreadID;
extern std::uint32_t FormThreadID;
// The keyboard and mouse watches (non-zero while on) and the engine's dialogs.
extern std::uint64_t MouseHookHandle;
extern std::uint64_t KeyboardHookHandle;
extern int MouseHookMsg;
extern const QString WordDialogClass;
// The window of the last dialog an engine showed, and whether the engine of
// any form shows one now (each form follows its own).
extern HWND WordDialogWnd;
extern bool WordDialogShown;

class TqvWordFormEx : public QDialog, private DocumentPartView {
    Q_OBJECT
public:
    // Builds the controls. A deriving form sets its design (window state,
    // visible buttons) in its own constructor; the creation-time steps
    // (FormCreate) run after it, in AfterConstruction.
    explicit TqvWordFormEx(QWidget *owner = nullptr);
    // Destroying the form is its close: the engine's window is given back and
    // the engine ended, before any window of ours goes.
    ~TqvWordFormEx() override;

    // Runs FormCreate once the deriving form's constructor is done: called from
    // the event loop right after construction, and by the first show at the
    // latest. Later calls do nothing.
    void AfterConstruction();

    // ---- controls, in the order the form declares them
    QFrame *PanelRight = nullptr;
    QFrame *PanelLeft = nullptr;
    QFrame *CoolBar1 = nullptr;
    TSpeedButton *btnPrint = nullptr;
    TSpeedButton *btnFileOpen = nullptr;
    TSpeedButton *btnOverWrite = nullptr;
    TSpeedButton *btnFileSave = nullptr;
    TSpeedButton *btnZoomDown = nullptr;
    TSpeedButton *btnZoomUp = nullptr;
    TSpeedButton *btnZoomPageWhole = nullptr;
    TSpeedButton *btnZoomPageWidth = nullptr;
    TSpeedButton *btnHelp = nullptr;
    TSpeedButton *btnInfo = nullptr;
    TSpeedButton *btnClose = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    QPrintDialog *PrintDialog1 = nullptr;
    TSpeedButton *btnNewDoc = nullptr;

    // ---- properties
    // The document part the form shows.
    DocumentPart *part() const { return m_part; }
    TWordApplication *wdfWordApp() const { return FwdfWordApp; }
    TWordDocument *wdfWordDoc() const { return FwdfWordDoc; }
    QString wdfWordVersion() const { return FwdfWordVersion; }
    int wdfWordVersionNo() const { return FwdfWordVersionNo; }
    bool wdfDlgWordFocused() const { return FwdfDlgWordFocused; }
    void setWdfDlgWordFocused(bool v) { FwdfDlgWordFocused = v; }
    HWND wdfWordHandle() const { return FwdfWordHandle; }
    void setWdfWordHandle(HWND v) { m_part->setWdfWordHandle(v); }
    int wdfPrinterNo() const { return FwdfPrinterNo; }
    void setWdfPrinterNo(int v) { FwdfPrinterNo = v; }
    QString wdfFileFullPath() const { return FwdfFileFullPath; }
    void setWdfFileFullPath(const QString &v) { FwdfFileFullPath = v; }
    // Where a file the form is given lies: a bare name (no folder) is in the
    // program's folder, a relative path with a folder is taken from the working
    // directory.
    static QString InProgramFolder(const QString &path) { return DocumentPart::InProgramFolder(path); }
    // Whether the file lies in the program's own folder: the form never writes
    // there (the shipped documents stay as shipped, an installed folder is not
    // writable).
    static bool LiesInProgramFolder(const QString &path) { return DocumentPart::LiesInProgramFolder(path); }
    bool wdfHeaderFooterPrint() const { return FwdfHeaderFooterPrint; }
    void setWdfHeaderFooterPrint(bool v) { FwdfHeaderFooterPrint = v; }
    QString wdfFileExt() const { return FwdfFileExt; }
    void setWdfFileExt(const QString &v) { FwdfFileExt = v; }
    engine::Word::Shape wdfShape() const;
    void setWdfShape(const engine::Word::Shape &v);
    engine::Word::Range wdfRange() const;
    void setWdfRange(const engine::Word::Range &v);
    TNotifyEvent OnBeforeWordFileOpen() const { return FOnBeforeWordFileOpen; }
    void setOnBeforeWordFileOpen(TNotifyEvent e) { FOnBeforeWordFileOpen = std::move(e); }
    TNotifyEvent OnAfterWordFileOpen() const { return FOnAfterWordFileOpen; }
    void setOnAfterWordFileOpen(TNotifyEvent e) { FOnAfterWordFileOpen = std::move(e); }
    TNotifyEvent OnBeforeWordFileSave() const { return FOnBeforeWordFileSave; }
    void setOnBeforeWordFileSave(TNotifyEvent e) { FOnBeforeWordFileSave = std::move(e); }
    TNotifyEvent OnAfterWordFileSave() const { return FOnAfterWordFileSave; }
    void setOnAfterWordFileSave(TNotifyEvent e) { FOnAfterWordFileSave = std::move(e); }

    // ---- connection and toolbar
    bool wdfWordAppConnect() { return m_part->wdfWordAppConnect(); }
    void wdfSetBtnEnabled(TSpeedButton *Btn, bool AEnable);
    void wdfCancelInput();
    void wdfSetFocusWord();

    // ---- opening
    QString wdfWordFileOpen(const QString &OPenFilePath, bool IsTemplete)
    {
        return m_part->wdfWordFileOpen(OPenFilePath, IsTemplete);
    }
    bool wdfCheckNoFileSaved() { return m_part->wdfCheckNoFileSaved(); }

    // ---- input hooks
    // While on, the engine's own shortcuts (saving, printing, opening, closing)
    // are kept from it and reported to the form whose window they arrived at,
    // which runs its own commands for them; keys typed into other programs are
    // never seen.
    void wdfStartHook();
    void wdfStopHook(bool MouseHookOnly);
    // A key reported by the keyboard watch.
    void WMHookKey(const platform::KeyCombo &key);

    // ---- text boxes
    // A box is the 1-based Item of the document's shapes, or in the SP forms the
    // shape's name. Put returns whether the text was written; PutEx sets the
    // typeface, size, alignment (1 left, 2 centre, 3 right, 5 distributed, any
    // other justified) and exact line pitch first, and once the box is found an
    // engine error in those steps reaches the caller. Get returns the text
    // without its final paragraph mark, "" on any failure.
    bool wdfPutTextBox(int Item, const QString &StrText) { return m_part->wdfPutTextBox(Item, StrText); }
    bool wdfPutTextBoxSP(const QString &Item, const QString &StrText) { return m_part->wdfPutTextBoxSP(Item, StrText); }
    bool wdfPutTextBoxEx(
        int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment, const QString &StrText)
    {
        return m_part->wdfPutTextBoxEx(Item, LineSpace, FontSize, FontName, Alignment, StrText);
    }
    bool wdfPutTextBoxExSP(const QString &Item, int LineSpace, int FontSize, const QString &FontName, int Alignment,
        const QString &StrText)
    {
        return m_part->wdfPutTextBoxExSP(Item, LineSpace, FontSize, FontName, Alignment, StrText);
    }
    QString wdfGetTextBoxText(int Item) { return m_part->wdfGetTextBoxText(Item); }
    QString wdfGetTextBoxTextSP(const QString &Item) { return m_part->wdfGetTextBoxTextSP(Item); }
    // ---- queued text-box writes, for fields that write the document as the user
    // types: the write runs on a worker thread, and a newer write to the same box
    // replaces one still waiting. The current shape is left as it is, and so is
    // the document's saved state: field changes alone are no unsaved work. Every wdf
    // method and toolbar action waits for them (EnterDocument); code that works
    // on FwdfWordDoc itself calls wdfFlushTextBoxes first.
    void wdfQueueTextBox(int Item, const QString &StrText) { m_part->wdfQueueTextBox(Item, StrText); }
    void wdfQueueTextBoxEx(
        int Item, int LineSpace, int FontSize, const QString &FontName, int Alignment, const QString &StrText)
    {
        m_part->wdfQueueTextBoxEx(Item, LineSpace, FontSize, FontName, Alignment, StrText);
    }
    // The writes queued within `writes` are one field change: they go to the
    // worker together, and one that fails drops the rest of them (and is shown
    // as a handler's error is), while the writes of other changes still run.
    void wdfQueueTextBoxChange(const std::function<void()> &writes) { m_part->wdfQueueTextBoxChange(writes); }
    // Enters the document's gate and leaves it: the queued writes have reached
    // the document, or the engine that did not take them within the bound has
    // been ended (EngineError then).
    void wdfFlushTextBoxes() { m_part->wdfFlushTextBoxes(); }
    bool wdfTextBoxesIdle() const { return m_part->wdfTextBoxesIdle(); }

    // ---- the one way to the document
    // The part's bounds and its one gate to the document (DocumentPart.h).
    static constexpr int EngineAnswerBoundMs = DocumentPart::EngineAnswerBoundMs;
    static constexpr int DocumentActionBoundMs = DocumentPart::DocumentActionBoundMs;
    using DocumentGate = DocumentPart::DocumentGate;
    DocumentGate EnterDocument(int actionBoundMs = DocumentActionBoundMs)
    {
        return m_part->EnterDocument(actionBoundMs);
    }

    // ---- view zoom and page jump
    // Each zoom button first puts the engine into print layout; zoom out and in
    // step by 10 within 20 to 500 percent and switch the opposite button on.
    virtual void btnZoomDownClick(QObject *Sender);
    virtual void btnZoomUpClick(QObject *Sender);
    virtual void btnZoomPageWholeClick(QObject *Sender);
    virtual void btnZoomPageWidthClick(QObject *Sender);
    // The selection to the start of the page; page 1 is the very start.
    void wdfJumpPage(int PageNo) { m_part->wdfJumpPage(PageNo); }

    // ---- text replacement, bookmarks and file insertion
    // Every occurrence of StrText in the main text, matched literally.
    void wdfReplaceString(const QString &StrText, const QString &UserStr)
    {
        m_part->wdfReplaceString(StrText, UserStr);
    }
    // The bookmark's text replaced, the bookmark around the new text; a missing
    // bookmark or an engine error changes nothing further and is not reported.
    void wdfReplaceBookMark(const QString &BookName, const QString &UserStr)
    {
        m_part->wdfReplaceBookMark(BookName, UserStr);
    }
    QString wdfGetBookMarkText(const QString &BookName) { return m_part->wdfGetBookMarkText(BookName); }
    // A break (0 continuous section, 1 page, 2 next-page section) and the whole
    // file at the selection. A file that cannot be read raises before anything
    // is inserted.
    void wdfInsertFile(const QString &FileName, int InsertType) { m_part->wdfInsertFile(FileName, InsertType); }
    // ---- shapes and pictures
    // Lengths are tenths of a millimetre from the page's top left corner; the
    // x values come first, then the y values. Each new shape becomes wdfShape.
    // Without an open document nothing happens; an engine error in the line,
    // box, circle and arrow methods reaches the caller, and the shape made
    // before it stays. wdfPutShape returns whether the picture was placed; a
    // file that is missing or no picture adds nothing.
    bool wdfPutShape(int Left, int Top, int Width, int Height, const QString &FileName)
    {
        return m_part->wdfPutShape(Left, Top, Width, Height, FileName);
    }
    void wdfPutLine(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color)
    {
        m_part->wdfPutLine(Xb, Xe, Yb, Ye, LineWidth, LineStyle, Color);
    }
    void wdfPutBox(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color)
    {
        m_part->wdfPutBox(Xb, Xe, Yb, Ye, LineWidth, LineStyle, Color);
    }
    void wdfPutCircle(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color)
    {
        m_part->wdfPutCircle(Xb, Xe, Yb, Ye, LineWidth, LineStyle, Color);
    }
    void wdfPutArrow(int Xb, int Xe, int Yb, int Ye, int LineWidth, TPenStyle LineStyle, const TColor &Color,
        bool BeginArrow, bool EndArrow)
    {
        m_part->wdfPutArrow(Xb, Xe, Yb, Ye, LineWidth, LineStyle, Color, BeginArrow, EndArrow);
    }
    // ---- saving
    // Saves under SavePath (made to carry wdfFileExt), or overwrites when it is
    // the current path; true on success. Shows no message.
    bool wdfWordFileSave(const QString &SavePath) { return m_part->wdfWordFileSave(SavePath); }
    // Exports the document as shown into a PDF file under SavePath (made to
    // carry ".pdf"); true on success. The document keeps its path, its saved
    // state and its overwrite button. Shows no message.
    bool wdfWordFileExportPdf(const QString &SavePath) { return m_part->wdfWordFileExportPdf(SavePath); }
    virtual void btnOverWriteClick(QObject *Sender);
    // A deriving form that offers a name of its own re-declares this, sets the
    // name with setSaveDialogFileName and then calls this one.
    virtual void btnFileSaveClick(QObject *Sender);
    // SaveDialog1's file name: kept between uses, the full path after a save.
    QString SaveDialogFileName() const;
    void setSaveDialogFileName(const QString &FileName);
    // A default name for a save: the day as yyyy年mm月dd日_ followed by BaseName.
    static QString DatedSaveName(const QString &BaseName, const QDate &Day = QDate::currentDate());
    // The path a save under SavePath writes: SavePath, or SavePath + "." +
    // FileExt when its extension does not contain "." + FileExt.
    static QString SaveTargetPath(const QString &SavePath, const QString &FileExt)
    {
        return DocumentPart::SaveTargetPath(SavePath, FileExt);
    }

    // ---- printing (qvVaziVuPrint*.cpp)
    // Pages FirstPage to LastPage (either order) in ACopies copies on the
    // printer wdfPrinterNo of the system's queues; without HeaderPrintFlg the
    // first section's primary header is left out of the print and the document
    // stays exactly as it was. A printer number outside the list raises before
    // anything is printed; errors of the print itself are not reported.
    void wdfWordPrintOut(int FirstPage, int LastPage, int ACopies, bool CollateFlag, bool HeaderPrintFlg)
    {
        m_part->wdfWordPrintOut(FirstPage, LastPage, ACopies, CollateFlag, HeaderPrintFlg);
    }
    // The engine's own print dialog for the document, on wdfPrinterNo; returns
    // after it has closed: true when it came up and closed, false when it did
    // not come up (or there is no document). A printer chosen in it becomes
    // wdfPrinterNo.
    bool wdfWordShowPrintDialog() { return m_part->wdfWordShowPrintDialog(); }
    void PrintDialog1Show(QObject *Sender);
    void PrintDialog1Close(QObject *Sender);
    // The Collate a print passes: CollateFlag only for several copies of
    // several pages, else true.
    static bool PrintCollate(int FirstPage, int LastPage, int ACopies, bool CollateFlag)
    {
        return DocumentPart::PrintCollate(FirstPage, LastPage, ACopies, CollateFlag);
    }
    // The index of the queue ActivePrinter names: the queue of exactly that
    // name, else the first whose name occurs in it; Current when none does.
    static int PrinterIndexOf(const QStringList &Printers, const QString &ActivePrinter, int Current)
    {
        return DocumentPart::PrinterIndexOf(Printers, ActivePrinter, Current);
    }
    // The system's queues, in the order the system reports them.
    static QStringList PrinterNames() { return DocumentPart::PrinterNames(); }

protected:
    void RepaintWordWindow() { m_part->RepaintWordWindow(); }
    // The queue at wdfPrinterNo; a clear error when the number is outside the list.
    QString PrinterNameOf(int PrinterNo) const { return m_part->PrinterNameOf(PrinterNo); }
    // wdfPrinterNo follows the engine's active printer.
    void SyncPrinterNo() { m_part->SyncPrinterNo(); }

public:
    // ---- table rows and cells
    // TblNo counts the body's tables in reading order from 1; rows and columns
    // count from 1. The Ex forms take logical rows: TitleRowCnt heading rows,
    // then blocks of InnerRowCnt rows. New rows are copies of existing rows made
    // through the desktop's clipboard, emptied where the method wants empty rows;
    // the clipboard and wdfRange are left on the rows worked on last. Every
    // engine error is swallowed, except in the two selection queries.
    void wdfAddRow(int TblNo) { m_part->wdfAddRow(TblNo); }
    void wdfAddRowCopy(int TblNo) { m_part->wdfAddRowCopy(TblNo); }
    void wdfAddTitleRowCopy(int TblNo) { m_part->wdfAddTitleRowCopy(TblNo); }
    void wdfAddRowEx(int TblNo, int Row) { m_part->wdfAddRowEx(TblNo, Row); }
    void wdfClearRow(int TblNo, int ARow) { m_part->wdfClearRow(TblNo, ARow); }
    void wdfClearRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt)
    {
        m_part->wdfClearRowEx(TblNo, ARow, InnerRowCnt, TitleRowCnt);
    }
    void wdfDeleteRow(int TblNo, int ARow) { m_part->wdfDeleteRow(TblNo, ARow); }
    void wdfDeleteRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt)
    {
        m_part->wdfDeleteRowEx(TblNo, ARow, InnerRowCnt, TitleRowCnt);
    }
    // Direction below 0 inserts above ARow; otherwise below it (the Ex form
    // inserts nothing for 0 and only sets wdfRange to the block).
    void wdfInsertRow(int TblNo, int ARow, int Direction) { m_part->wdfInsertRow(TblNo, ARow, Direction); }
    void wdfInsertRowEx(int TblNo, int ARow, int InnerRowCnt, int TitleRowCnt, int Direction)
    {
        m_part->wdfInsertRowEx(TblNo, ARow, InnerRowCnt, TitleRowCnt, Direction);
    }
    // True, with the row and column of the start of the engine's selection,
    // when it lies in a table; ARow and ACol are written only then.
    bool wdfGetSelectRowCol(int &ARow, int &ACol) { return m_part->wdfGetSelectRowCol(ARow, ACol); }
    bool wdfGetSelectRowColEx(int &ARow, int &ACol, int InnerRowCnt, int TitleRowCnt)
    {
        return m_part->wdfGetSelectRowColEx(ARow, ACol, InnerRowCnt, TitleRowCnt);
    }
    void wdfPutCellText(int TblNo, int Row, int Col, const QString &StrText)
    {
        m_part->wdfPutCellText(TblNo, Row, Col, StrText);
    }
    QString wdfGetCellText(int TblNo, int Row, int Col) { return m_part->wdfGetCellText(TblNo, Row, Col); }

    // ---- toolbar handlers (a derived form may re-declare them and call these)
    virtual void btnPrintClick(QObject *Sender);
    virtual void btnFileOpenClick(QObject *Sender);
    virtual void btnNewDocClick(QObject *Sender);
    virtual void btnHelpClick(QObject *Sender);
    virtual void btnInfoClick(QObject *Sender);
    virtual void btnCloseClick(QObject *Sender);

    // Caption-button presses; on X11 the window manager owns the caption, so
    // nothing routes presses here by itself.
    bool WMNCLButtonDown(int hitTest);

signals:
    // Outcomes of the form's work, beside the notify events: a document opened
    // (its full path), an open that failed (the message the user was shown), the
    // engine ending on its own, and the form's close having ended its engine.
    void documentOpened(const QString &path);
    void openFailed(const QString &message);
    void engineEnded();
    void closed();
    // Something the toolbar's enabled set or the watches depend on has changed
    // (ToolbarState.h); UpdateToolButtons applies them from it.
    void screenInputsChanged();

protected:
    // ---- event handlers
    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void CMShowingChanged();
    virtual void FormActivate(QObject *Sender);
    virtual void FormResize(QObject *Sender);
    virtual void FormCloseQuery(QObject *Sender, bool &CanClose);
    // Does nothing, as designed. Not virtual: it runs from the base destructor,
    // where a deriving form's override could never run; a deriving form puts its
    // own last steps into its destructor, which runs while the form, its engine
    // and its document are still whole.
    void FormDestroy(QObject *) {}

    void setVisible(bool visible) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void reject() override;

private:
    // The document part the form shows; made first, as the fields below show
    // its state under the form's names.
    DocumentPart *const m_part;
    FormLife &m_life = m_part->life();

protected:
    // ---- private fields, in declaration order; those about the form's state
    // are read-only views onto it (SetFormState), those about the document are
    // the part's
    bool &IsShowWordPrintDialog = m_part->fields().IsShowWordPrintDialog;
    const bool &IsCMShowingChanged = m_life.showingChanged();
    int OSVersionValueMajor = 0;
    int OSVersionValueMinor = 0;
    bool IsOSBeforeVista = false;
    bool KeyHookReciveOK = false;
    // The engine connection owns the engine, its window and the window's saved
    // placement; the fields below show them under the form's names.
    const EngineConnection &m_connection = m_part->connection();
    const bool &OldWordPositionFlag = m_connection.m_placementSaved;
    const int &OldWordWindowState = m_connection.m_savedState;
    const int &OldWordLeft = m_connection.m_savedLeft;
    const int &OldWordTop = m_connection.m_savedTop;
    const int &OldWordWidth = m_connection.m_savedWidth;
    const int &OldWordHeight = m_connection.m_savedHeight;
    TWindowState FSelfWindowState = TWindowState::wsNormal;
    TWordApplication *const &FwdfWordApp = m_connection.m_app;
    TWordDocument *const &FwdfWordDoc = m_connection.m_doc;
    bool FwdfDlgWordFocused = false;
    const HWND &FwdfWordHandle = m_connection.m_window;
    QString &FwdfWordVersion = m_part->fields().FwdfWordVersion;
    int &FwdfWordVersionNo = m_part->fields().FwdfWordVersionNo;
    QString &FwdfFileExt = m_part->fields().FwdfFileExt;
    QString &FwdfFileFullPath = m_part->fields().FwdfFileFullPath;
    const bool &FwdfFileOpened = m_life.documentOpen();
    bool &FwdfHeaderFooterPrint = m_part->fields().FwdfHeaderFooterPrint;
    int &FwdfPrinterNo = m_part->fields().FwdfPrinterNo;
    TNotifyEvent &FOnBeforeWordFileOpen = m_part->fields().FOnBeforeWordFileOpen;
    TNotifyEvent &FOnAfterWordFileOpen = m_part->fields().FOnAfterWordFileOpen;
    TNotifyEvent &FOnBeforeWordFileSave = m_part->fields().FOnBeforeWordFileSave;
    TNotifyEvent &FOnAfterWordFileSave = m_part->fields().FOnAfterWordFileSave;

    // The open document has a file of its own that an overwrite may replace: it
    // was opened from a file (not made from a template) or saved under a name.
    bool &IsOverwritable = m_part->fields().IsOverwritable;

    // The form's design: its position rule and window state, set by a deriving
    // form's constructor and read by FormCreate.
    TPosition Position = TPosition::poDefault;
    TWindowState WindowState = TWindowState::wsNormal;

    // ---- private methods
    void ArrangeToolButtons();
    // The form's screen state from its inputs (screenStateFor): the toolbar's
    // enabled set and this form's key and mouse watch. Run only from
    // screenInputsChanged, which every change of an input emits. The zoom's
    // limits are forgotten when a document comes or goes.
    void UpdateToolButtons();
    ScreenInputs CurrentScreenInputs() const;
    // Keeps this form's shortcuts from its engine or gives them back; the
    // published watch handles then tell whether any form watches.
    void ApplyWatches(const ScreenState &s);
    // The form a kept key arrived at: the one whose window, or one of whose
    // dialogs, took it.
    static TqvWordFormEx *HostFormOf(platform::WinId window);
    void DockWordWindow();
    // The left panel's size in the screen's pixels, which the docked window fills.
    QSize PanelDeviceSize() const;
    HWND AttachWordInput(bool Attach);
    void RunToolAction(const std::function<void()> &handler);
    // After a toolbar button's command: the keys go back to the engine when the
    // form asks for that (wdfDlgWordFocused).
    void KeysBackToWord(QObject *Sender);
    void OnEngineDialogs(bool open, HWND window);
    // Refusal, when given, receives the notice shown for a refused file.
    bool CheckFileOpenable(const QString &Path, QString *Refusal = nullptr)
    {
        return m_part->CheckFileOpenable(Path, Refusal);
    }
    // Moves the keyboard to the fields of PanelRight (see KeyRouting): for a
    // deriving form that puts the caret into a field itself.
    void KeepKeysInPanelRight();
    // Ends the engine connection through its one close path: hooks off, input
    // detached, window given back, document closed unsaved, engine quit.
    void CloseConnection() { m_part->CloseConnection(); }
    // Runs a handler the way the program's message loop does: an error ends in
    // the standard error message, and the program goes on.
    void RunGuarded(const std::function<void()> &handler);

    static int VersionNumberOf(const QString &version) { return DocumentPart::VersionNumberOf(version); }
    static QString ProgramFolder() { return DocumentPart::ProgramFolder(); }

private:
    void BuildControls();
    void ApplyDesign();
    // The toolbar's buttons from left to right.
    QList<TSpeedButton *> ToolButtonOrder() const;
    TSpeedButton *MakeButton(const QString &caption, const QString &hint, const QString &icon);
    KeyRouting *m_keyRouting = nullptr;
    // The form's focused widget while an engine dialog keeps the form disabled.
    QPointer<QWidget> m_focusBeforeEngineDialog;
    // This form's engine shows a dialog and the form is disabled for it. Each
    // form follows its own engine; WordDialogShown tells whether any does.
    bool m_engineDialogUp = false;
    void ForgetEngineDialog();
    bool m_created = false;
    // The zoom buttons were last reset for the document the part numbered
    // m_zoomButtonsFor (0: none).
    int m_zoomButtonsFor = -1;
    // Where the zoom of that document stands against its limits.
    ZoomLimit m_zoomLimit = ZoomLimit::None;
    // The screen state's inputs the form keeps itself (the rest it reads from
    // the part and its life): a load runs, the engine's connection is being
    // closed, the program holds the key watch or the mouse watch (a dialog
    // of the form's own is up).
    bool m_loading = false;
    bool m_engineLetGo = false;
    bool m_keysHeld = false;
    bool m_mouseHeld = false;
    bool m_mouseWatched = false;
    // The form's own dialogs on screen, and those of their windows that keep
    // the engine's shortcuts as the form's window does.
    OwnDialogs *m_ownDialogs = nullptr;
    QList<platform::WinId> m_dialogKeyWindows;
    // A kept key runs the form's command (the screen state's shortcuts).
    bool m_shortcuts = false;

    // ---- an engine that ended on its own (qvVaziVuLifecycle.cpp)
protected:
    // Called once the document has been opened again in a fresh engine after
    // the engine in use ended on its own: a deriving form writes back what its
    // own controls had put into the document.
    virtual void WordFileReopened() {}

private:
    // The engine in use ended without our asking (a crash, a kill, the
    // watchdog of a gate): its errors are told by the engine-lost path.
    bool EngineLost() { return m_life.engineLost(); }

    // ---- bounded loading
public:
    // How long a load may go without progress (milliseconds, 30 s unless
    // set): a load whose engine has stood still that long is ended with the
    // engine and the open fails with the standard error message.
    int wdfLoadBoundMs() const { return FwdfLoadBoundMs; }
    void setWdfLoadBoundMs(int ms) { FwdfLoadBoundMs = ms; }

private:
    int &FwdfLoadBoundMs = m_part->fields().FwdfLoadBoundMs;
    // The progress of a load, shown in the toolbar.
    class LoadProgress *m_loadProgress = nullptr; // made at the first load

private:
    // The folder the save dialog opens in (qvVaziVuSave.cpp).
    QString SaveDialogFolder() const;

    // ---- the form's state (FormLife.h; the port is the part's)
public:
    // The form's life with its engine: created; shown (the engine docked, the
    // first open not yet tried); opening; ready (with or without a document);
    // engine lost (its end being told, the reopen question); closing.
    using TFormState = TFormLifeState;
    TFormState FormState() const { return m_life.state(); }

protected:
    // The one way the state changes; it also sets the toolbar and the key
    // watch. document: whether a document is open from now on (kept when not
    // given).
    void SetFormState(TFormState next, std::optional<bool> document = std::nullopt)
    {
        m_life.setState(next, document);
    }

private:
    // ---- the form as the part's view (DocumentView.h)
    QObject *viewSender() override { return this; }
    bool viewShown() const override { return isVisible(); }
    void viewStateChanged(TFormLifeState state) override;
    void viewCommandsChanged() override { emit screenInputsChanged(); }
    void viewWatchKeys(bool on) override;
    void viewOpenBegins() override { repaint(); }
    void viewDockForLoad() override;
    void viewDockEngine() override { DockWordWindow(); }
    void viewDockAfterFailedOpen() override;
    void viewConnectionClosing() override;
    void viewConnectionClosed() override;
    void viewLockUpdates(bool locked) override { LockUpdates(locked); }
    void viewLoadBegins(const QString &fileName, const std::function<int()> &percent) override;
    void viewLoadEnds() override;
    void viewTitle(const QString &title) override { setWindowTitle(title); }
    void viewSettled() override;
    void viewKeysToEngine() override;
    bool viewQuestion(const QString &text, const QString &caption) override;
    void viewNotice(const QString &text, const QString &caption) override;
    void viewShowError(const QString &message) override;
    void viewDocumentReopened() override { WordFileReopened(); }
    void viewClose() override;
    void viewClosed() override;
    void viewCloseLater() override;
    // The form is not drawn while the engine is restarted and docked.
    void LockUpdates(bool locked);
    bool m_updatesLocked = false;
};

} // namespace wordhost
