#include "ShapeTrialUnit.h"
#include "engine/model/WordApplication.h"
#include "HostLog.h"
#include "FormPlacement.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QShowEvent>
#include <QTimer>

namespace shapetrial {

TqvWordFormEx2 *qvWordFormEx2 = nullptr;

namespace {

// What the test run switches off, switched on again on every way out of it:
// each guard undoes its step when it goes out of scope, unless the normal path
// has already done so (where a failure may still reach the user).
class Restore {
public:
    explicit Restore(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~Restore()
    {
        if (!m_undo)
            return;
        try {
            m_undo();
        } catch (const std::exception &e) {
            // The error that brought us here is the one the user sees.
            qCWarning(wordhost::lcHost) << "restoring after the drawing run failed:" << e.what();
        }
    }
    void now()
    {
        auto undo = std::exchange(m_undo, nullptr);
        undo();
    }

private:
    std::function<void()> m_undo;
};

} // namespace

TqvWordFormEx2::TqvWordFormEx2(QWidget *owner) : TqvWordFormEx(owner)
{
    setObjectName(QStringLiteral("qvWordFormEx2"));
    setWindowTitle(QStringLiteral("qvWordFormEx2"));
    PanelRight->setFixedWidth(174);
    resize(776, 520);

    Button1 = new QPushButton(QStringLiteral("色設定"), PanelRight);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(54, 25, 70, 25);
    Button2 = new QPushButton(QStringLiteral("実\u3000行"), PanelRight);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(53, 52, 70, 25);
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(Button2); }); });

    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    // Our own dialog on every desktop, so that it can be placed.
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    ColorDialog1->installEventFilter(this);
}

void TqvWordFormEx2::showEvent(QShowEvent *e)
{
    if (!e->spontaneous())
        wordhost::CentreOverOwner(this);
    TqvWordFormEx::showEvent(e);
}

bool TqvWordFormEx2::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ColorDialog1 && e->type() == QEvent::Show) {
        ColorDialog1Show(ColorDialog1);
        // The window manager adds its frame after the first placement; place
        // the framed window again once it is known.
        QTimer::singleShot(100, ColorDialog1, [this] { ColorDialog1Show(ColorDialog1); });
    }
    return TqvWordFormEx::eventFilter(watched, e);
}

void TqvWordFormEx2::ColorDialog1Show(QObject *)
{
    if (!ColorDialog1->isVisible())
        return;
    // The dialog's top right corner on the run button's bottom right corner.
    const QPoint corner = Button2->mapToGlobal(QPoint(0, 0));
    const int width = ColorDialog1->frameGeometry().width();
    ColorDialog1->move(corner.x() + Button2->width() - width, corner.y() + Button2->height());
    ColorDialog1->update();
}

void TqvWordFormEx2::Button1Click(QObject *)
{
    ColorDialog1->setCurrentColor(m_dialogColor);
    wdfStopHook(true);
    const bool chosen = ColorDialog1->exec() == QDialog::Accepted;
    wdfStartHook();
    if (!chosen)
        return;
    m_dialogColor = ColorDialog1->selectedColor();
    LineColor = m_dialogColor;
}

void TqvWordFormEx2::Button2Click(QObject *)
{
    if (!FwdfWordApp || !FwdfWordApp->isConnected() || FwdfWordApp->Documents().Count() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Restore cursor([] { QApplication::restoreOverrideCursor(); });
    PanelLeft->setUpdatesEnabled(false);
    Restore updates([this] { PanelLeft->setUpdatesEnabled(true); });
    FwdfWordApp->setScreenUpdating(false);
    Restore screen([this] { FwdfWordApp->setScreenUpdating(true); });

    using wordhost::psDot;
    using wordhost::psSolid;
    wdfPutLine(300, 1800, 500, 1700, 10, psSolid, LineColor);
    wdfPutLine(300, 1800, 1700, 500, 10, psSolid, LineColor);
    wdfPutBox(300, 1800, 500, 1700, 10, psDot, LineColor);
    wdfPutCircle(300, 1800, 500, 1700, 10, psSolid, wordhost::clGreen);
    wdfPutArrow(300, 1800, 1100, 1100, 10, psSolid, LineColor, true, true);

    screen.now();
    updates.now();
    cursor.now();
    // The test figure is no work of the user's: closing asks nothing.
    FwdfWordDoc->setSaved(true);
}

QString TqvWordFormEx2::DefaultSaveName(const QDate &day)
{
    return DatedSaveName(QStringLiteral("図形描画テスト文書"), day);
}

void TqvWordFormEx2::btnFileSaveClick(QObject *Sender)
{
    setSaveDialogFileName(DefaultSaveName(QDate::currentDate()));
    TqvWordFormEx::btnFileSaveClick(Sender);
}

} // namespace shapetrial
