#include "qvVaziVu.h"
#include "HostLog.h"
#include "KeyRouting.h"
#include "Messages.h"
#include "OwnDialogs.h"
#include "SavedStateHold.h"
#include "engine/EngineError.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordRange.h"
#include "engine/model/WordShapes.h"
#include "platform/OsInfo.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace wordhost {

TqvWordFormEx *ActiveWordForm = nullptr;
HWND WordWorkPaneWnd = 0;
std::uint32_t WordThreadID = 0;
std::uint32_t FormThreadID = 0;

namespace {
// The toolkit lists the system's queues only with a window system: a program
// with the form has one, and its parts print on the same list.
const bool PrinterListSet = [] {
    DocumentPart::setPrinterList([] { return QPrinterInfo::availablePrinterNames(); });
    return true;
}();
} // namespace

TqvWordFormEx::TqvWordFormEx(QWidget *owner)
    : QDialog(owner), m_part(new DocumentPart(static_cast<DocumentPartView *>(this), this))
{
    setObjectName(QStringLiteral("qvWordFormEx"));
    setWindowTitle(QStringLiteral("qvWordFormEx"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    setSizeGripEnabled(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    BuildControls();
    resize(726, 494);
    // The engine this form starts draws at the scale of the screen it shows on.
    engine::TWordApplication::SetScreenScale(devicePixelRatioF());
    connect(m_part, &DocumentPart::documentOpened, this, &TqvWordFormEx::documentOpened);
    connect(m_part, &DocumentPart::openFailed, this, &TqvWordFormEx::openFailed);
    connect(m_part, &DocumentPart::engineEnded, this, &TqvWordFormEx::engineEnded);
    connect(m_part, &DocumentPart::closed, this, &TqvWordFormEx::closed);
    connect(m_part, &DocumentPart::engineDialogsChanged, this,
        [this](bool open, quint64 window) { OnEngineDialogs(open, window); });
    connect(this, &TqvWordFormEx::screenInputsChanged, this, &TqvWordFormEx::UpdateToolButtons);
    // The deriving form's constructor has not run yet: its design is read once
    // it has.
    QMetaObject::invokeMethod(this, [this] { AfterConstruction(); }, Qt::QueuedConnection);
}

TqvWordFormEx::~TqvWordFormEx()
{
    // The engine's window must leave ours before ours is destroyed, or X takes it
    // down with us; and its process must not outlive the form.
    CloseConnection();
    // Its window goes now: its shortcuts are given back with it.
    ApplyWatches({});
    // The part outlives the form's widgets by a moment: it asks them nothing more.
    m_part->viewGone();
    FormDestroy(this);
    if (ActiveWordForm == this)
        ActiveWordForm = nullptr;
}

void TqvWordFormEx::AfterConstruction()
{
    if (m_created)
        return;
    m_created = true;
    FormCreate(this);
}

void TqvWordFormEx::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        AfterConstruction();
        ApplyDesign();
    }
    const bool was = isVisible();
    QDialog::setVisible(visible);
    if (isVisible() != was)
        emit screenInputsChanged();
}

void TqvWordFormEx::ApplyDesign()
{
    if (WindowState == TWindowState::wsMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // The designed coordinates: asking for the place the form already has
    // makes the window manager keep it.
    if (Position == TPosition::poDesigned)
        move(pos());
}

TSpeedButton *TqvWordFormEx::MakeButton(const QString &caption, const QString &hint, const QString &icon)
{
    return new TSpeedButton(CoolBar1, caption, hint, buttonGlyph(icon, caption));
}

void TqvWordFormEx::BuildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    CoolBar1 = new QFrame(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFixedHeight(54);
    CoolBar1->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(CoolBar1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    PanelLeft = new QFrame(this);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelLeft->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelLeft->setAutoFillBackground(true);
    QPalette pal = PanelLeft->palette();
    pal.setColor(QPalette::Window, QColor(0xD9, 0xD9, 0xD9));
    PanelLeft->setPalette(pal);
    // The engine's window becomes a child of this panel's own native window.
    PanelLeft->setAttribute(Qt::WA_NativeWindow);
    PanelLeft->setAttribute(Qt::WA_DontCreateNativeAncestors);
    PanelLeft->installEventFilter(this);
    body->addWidget(PanelLeft, 1);

    PanelRight = new QFrame(this);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelRight->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelRight->setFixedWidth(198);
    body->addWidget(PanelRight);
    m_keyRouting = new KeyRouting(
        PanelRight, PanelLeft, [this] { return KeyRouting::WinId(FwdfWordHandle); },
        [this] {
            const auto gate = EnterDocument();
            if (FwdfWordApp)
                FwdfWordApp->Activate();
        },
        [hold = m_part->savedStateHold(), self = QPointer<TqvWordFormEx>(this)](auto arrived) {
            // Told on the watch's thread: the mark is made on the form's.
            if (hold->userInput(arrived))
                QMetaObject::invokeMethod(
                    qApp,
                    [self] {
                        if (self)
                            self->m_part->MarkUserEdit();
                    },
                    Qt::QueuedConnection);
        });

    // A dialog of the form's own that comes or goes changes the windows its
    // keys are kept on.
    m_ownDialogs = new OwnDialogs(this, [this] { emit screenInputsChanged(); });

    btnPrint = MakeButton(QStringLiteral("印刷"), QStringLiteral("印刷"), QStringLiteral("document-print"));
    btnFileOpen = MakeButton(QStringLiteral("開く"), QStringLiteral("既存の文書を開く"), QStringLiteral("document-open"));
    btnOverWrite = MakeButton(QStringLiteral("上書き"), QStringLiteral("上書き保存"), QStringLiteral("document-save"));
    btnFileSave = MakeButton(QStringLiteral("保存"), QStringLiteral("名前を付けて保存"), QStringLiteral("document-save-as"));
    btnZoomDown = MakeButton(QStringLiteral("縮小"), QStringLiteral("縮小表示"), QStringLiteral("zoom-out"));
    btnZoomUp = MakeButton(QStringLiteral("拡大"), QStringLiteral("拡大表示"), QStringLiteral("zoom-in"));
    btnZoomPageWhole = MakeButton(QStringLiteral("頁全体"), QStringLiteral("頁全体を表示"), QStringLiteral("zoom-fit-best"));
    btnZoomPageWidth = MakeButton(QStringLiteral("頁幅"), QStringLiteral("横幅基準表示"), QStringLiteral("zoom-original"));
    btnHelp = MakeButton(QStringLiteral("ヘルプ"), QStringLiteral("ヘルプ"), QStringLiteral("help-browser"));
    btnInfo = MakeButton(QStringLiteral("情報"), QStringLiteral("各種情報"), QStringLiteral("dialog-information"));
    btnClose = MakeButton(QStringLiteral("閉じる"), QStringLiteral("閉じる"), QStringLiteral("window-close"));
    btnNewDoc = MakeButton(QStringLiteral("新規"), QStringLiteral("新規作成"), QStringLiteral("document-new"));
    btnHelp->setDesignVisible(false);
    btnInfo->setDesignVisible(false);
    btnNewDoc->setDesignVisible(false);
    // Designed places; ArrangeToolButtons moves the visible ones.
    int x = 0;
    for (auto *b : ToolButtonOrder()) {
        b->move(x, 0);
        x += 53;
    }

    auto bind = [this](TSpeedButton *b, void (TqvWordFormEx::*handler)(QObject *)) {
        // Each handler enters the document's gate where it acts on the document.
        connect(b, &QToolButton::clicked, this, [this, b, handler] {
            RunGuarded([&] {
                (this->*handler)(b);
                KeysBackToWord(b);
            });
        });
    };
    bind(btnPrint, &TqvWordFormEx::btnPrintClick);
    bind(btnFileOpen, &TqvWordFormEx::btnFileOpenClick);
    bind(btnOverWrite, &TqvWordFormEx::btnOverWriteClick);
    bind(btnFileSave, &TqvWordFormEx::btnFileSaveClick);
    bind(btnNewDoc, &TqvWordFormEx::btnNewDocClick);
    bind(btnHelp, &TqvWordFormEx::btnHelpClick);
    bind(btnInfo, &TqvWordFormEx::btnInfoClick);
    bind(btnClose, &TqvWordFormEx::btnCloseClick);
    bind(btnZoomDown, &TqvWordFormEx::btnZoomDownClick);
    bind(btnZoomUp, &TqvWordFormEx::btnZoomUpClick);
    bind(btnZoomPageWhole, &TqvWordFormEx::btnZoomPageWholeClick);
    bind(btnZoomPageWidth, &TqvWordFormEx::btnZoomPageWidthClick);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // The same dialog on every desktop, in the form's language.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setWindowTitle(QStringLiteral("名前を付けて保存"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setOption(QFileDialog::ReadOnly, false);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    // No filter until the form or a deriving form sets one: the toolkit's own
    // default is a text of the UI language, which no check should compare with.
    OpenDialog1->setNameFilters({});
    SaveDialog1->setNameFilters({});
    // A name typed without extension takes the chosen type's.
    connect(SaveDialog1, &QFileDialog::filterSelected, SaveDialog1, [this](const QString &filter) {
        static const QRegularExpression single(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
        const QRegularExpressionMatch m = single.match(filter);
        if (m.hasMatch())
            SaveDialog1->setDefaultSuffix(m.captured(1));
    });
    PrintDialog1 = nullptr; // made when printing; it needs a printer
}

QList<TSpeedButton *> TqvWordFormEx::ToolButtonOrder() const
{
    return {btnPrint, btnNewDoc, btnFileOpen, btnOverWrite, btnFileSave, btnZoomDown,
            btnZoomUp, btnZoomPageWhole, btnZoomPageWidth, btnHelp, btnInfo, btnClose};
}

void TqvWordFormEx::FormCreate(QObject *)
{
    FSelfWindowState = WindowState;
    if (FSelfWindowState == TWindowState::wsMaximized) {
        FSelfWindowState = TWindowState::wsNormal;
        Position = TPosition::poDesigned;
    }
    // Not the NT platform: OSVersionValueMajor and OSVersionValueMinor stay 0,
    // and IsOSBeforeVista False.
    FwdfHeaderFooterPrint = true;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const QString def = QPrinterInfo::defaultPrinterName();
    FwdfPrinterNo = -1;
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i].printerName() == def)
            FwdfPrinterNo = i;
    FwdfFileExt = QStringLiteral("doc");
    ArrangeToolButtons();
    SetFormState(TFormState::Created);
}

void TqvWordFormEx::ArrangeToolButtons()
{
    // From the designed sizes each time, so that running it again changes nothing.
    const bool themed = platform::themesEnabled();
    btnPrint->move(0, btnPrint->y());
    int x = 0;
    for (auto *b : ToolButtonOrder()) {
        if (!b->designVisible())
            continue;
        b->resize(TSpeedButton::DesignSize);
        b->move(x, 0);
        x = b->x() + b->width() + 1;
        if (themed)
            b->resize(b->width() + 3, b->height());
    }
}

ScreenInputs TqvWordFormEx::CurrentScreenInputs() const
{
    ScreenInputs in;
    in.toolbar = {FwdfWordHandle != 0, FwdfFileOpened && FwdfWordDoc && FwdfWordDoc->isConnected(), IsOverwritable,
        m_zoomLimit};
    in.life = m_life.state();
    in.shown = isVisible();
    in.engineLetGo = m_engineLetGo;
    in.loading = m_loading;
    in.formDialog = m_mouseHeld;
    in.engineDialog = m_engineDialogUp;
    in.keysHeld = m_keysHeld;
    return in;
}

void TqvWordFormEx::UpdateToolButtons()
{
    // A document that comes or goes starts the zoom free of its limits.
    const bool document = FwdfFileOpened && FwdfWordDoc && FwdfWordDoc->isConnected();
    const int zoomFor = document ? m_part->documentSerial() : 0;
    const bool zoomReset = zoomFor != m_zoomButtonsFor;
    if (zoomReset) {
        m_zoomButtonsFor = zoomFor;
        m_zoomLimit = ZoomLimit::None;
    }
    const ScreenInputs in = CurrentScreenInputs();
    const ScreenState screen = screenStateFor(in);
    ApplyWatches(screen);
    // The buttons keep their designed state until the form is shown.
    if (in.life == TFormLifeState::Created && !in.shown)
        return;
    const ToolbarState &s = screen.toolbar;
    wdfSetBtnEnabled(btnNewDoc, s.newDoc);
    wdfSetBtnEnabled(btnFileOpen, s.fileOpen);
    wdfSetBtnEnabled(btnPrint, s.print);
    wdfSetBtnEnabled(btnOverWrite, s.overWrite);
    wdfSetBtnEnabled(btnFileSave, s.fileSave);
    // A zoom step switches its buttons in place: they change places (with
    // themes) only when a document comes or goes.
    const QList<std::pair<TSpeedButton *, bool>> zoom{
        {btnZoomDown, s.zoomDown}, {btnZoomUp, s.zoomUp}, {btnZoomPageWhole, s.zoomPageWhole}, {btnZoomPageWidth, s.zoomPageWidth}};
    for (const auto &[button, on] : zoom) {
        if (zoomReset)
            wdfSetBtnEnabled(button, on);
        else
            button->setEnabled(on);
    }
}

void TqvWordFormEx::KeepKeysInPanelRight()
{
    m_keyRouting->keepKeysInPanel();
}

void TqvWordFormEx::wdfSetBtnEnabled(TSpeedButton *Btn, bool AEnable)
{
    if (!Btn || Btn->isEnabled() == AEnable)
        return;
    if (platform::themesEnabled()) {
        if (AEnable)
            Btn->raise();
        else
            Btn->lower();
    }
    Btn->setEnabled(AEnable);
}

void TqvWordFormEx::KeysBackToWord(QObject *Sender)
{
    if (FwdfWordHandle != 0 && Sender && FwdfDlgWordFocused)
        m_keyRouting->keysToEngine();
}

void TqvWordFormEx::btnHelpClick(QObject *)
{
    // No help of its own: a deriving form gives it.
}

void TqvWordFormEx::btnInfoClick(QObject *)
{
    // No information of its own: a deriving form gives it.
}

void TqvWordFormEx::btnCloseClick(QObject *)
{
    close();
}

bool TqvWordFormEx::WMNCLButtonDown(int hitTest)
{
    switch (hitTest) {
    case HTCLOSE:
        close();
        return true;
    case HTMINBUTTON:
        setWindowState(isMinimized() ? Qt::WindowNoState : Qt::WindowMinimized);
        return true;
    case HTMAXBUTTON:
        setWindowState(isMaximized() ? Qt::WindowNoState : Qt::WindowMaximized);
        return true;
    default:
        return false;
    }
}

void TqvWordFormEx::RunGuarded(const std::function<void()> &handler)
{
    m_life.runGuarded(handler);
}

engine::Word::Shape TqvWordFormEx::wdfShape() const
{
    return m_part->wdfShape();
}

void TqvWordFormEx::setWdfShape(const engine::Word::Shape &v)
{
    m_part->setWdfShape(v);
}

engine::Word::Range TqvWordFormEx::wdfRange() const
{
    return m_part->wdfRange();
}

void TqvWordFormEx::setWdfRange(const engine::Word::Range &v)
{
    m_part->setWdfRange(v);
}

} // namespace wordhost
