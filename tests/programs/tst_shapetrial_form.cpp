// ShapeTrial's drawing form on the blank document beside the program, driven
// with real clicks and keys: the test figure, the colour dialog, closing and
// showing again, and a run whose drawing fails.
#include "DocxXml.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "PageImage.h"
#include "ShapeTrialUnit.h"
#include "Unit1.h"
#include "XKeys.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace testsupport;
using shapetrial::TqvWordFormEx2;

namespace {

// An inch is 914400 EMU and 25.4 mm, which gives 36000 EMU to the millimetre. Offsets, sizes and
// line widths read from the saved file are all converted with it.
constexpr double EmuPerMm = 36000.0;
// Rendering the page and turning millimetres into pixels must use the same value, or the sampled
// points miss the ink. At 100 dpi a 1 mm line is about 4 pixels wide.
constexpr int Dpi = 100;

// The using-declarations make the two state flags readable from the test, which waits on them
// instead of sleeping.
class Form : public TqvWordFormEx2 {
public:
    using TqvWordFormEx2::TqvWordFormEx2;
    using TqvWordFormEx2::FwdfFileOpened;
    using TqvWordFormEx2::IsCMShowingChanged;
};

// Dividing by a double keeps the fraction: 1081800 EMU is 30.05 mm and passes for 30, 1085400 EMU
// is 30.15 mm and does not.
bool nearMm(qint64 emu, double mm)
{
    return std::abs(emu / EmuPerMm - mm) <= 0.1;
}

// The test figure as it must stand on the page: millimetres from the top left.
struct Figure {
    const char *geometry;
    double x, y, cx, cy;
    bool flipV;
    bool dotted, arrows, green;
};
// The order is that of the drawings in the saved file, since verifyFigure pairs them by index. The
// two diagonals share one box and differ only in flipV; the last line has no height and lies at
// half the box's height, 50 + 120 / 2 = 110.
const Figure TestFigure[] = {
    {"line", 30, 50, 150, 120, false, false, false, false},
    {"line", 30, 50, 150, 120, true, false, false, false},
    {"rect", 30, 50, 150, 120, false, true, false, false},
    {"ellipse", 30, 50, 150, 120, false, false, false, true},
    {"line", 30, 110, 150, 0, false, false, true, false},
};

} // namespace

// Qt Test runs the slots in the order they are declared, and they build on each other through one
// form: the page goes from 0 to 5 to 10 shapes and back to 0 on reopening, and the colour chosen
// in one slot is expected in later ones. Moving a slot changes what the others find.
class DrawingForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    shapetrial::TForm1 *m_launcher = nullptr;
    Form *m_form = nullptr;
    ModalAnswerer *m_answerer = nullptr;

    // Asked for anew on each call, so it follows the form to the new document after a close and a
    // second showing.
    engine::Word::Document doc() const { return m_form->wdfWordDoc()->document(); }
    int shapeCount() const { return doc().Shapes().Count(); }

    // The path has to be set before the form is shown. Both flags must be up before a test touches
    // the document.
    bool showForm()
    {
        m_form->setWdfFileFullPath(QStringLiteral("白紙文書.doc"));
        m_form->show();
        return waitUntil([this] { return m_form->IsCMShowingChanged && m_form->FwdfFileOpened; }, 90000);
    }

    // Takes the total on the page afterwards, not the number added. The count is needed beside
    // Saved(), which can already be true before the click.
    bool run(int shapesAfter)
    {
        clickOn(m_form->Button2);
        return waitUntil([&] { return shapeCount() == shapesAfter && doc().Saved(); }, 30000);
    }

    // A run may change the cursor, the panel's repainting and Word's screen updating; all three
    // must be back to normal whether it succeeded or failed.
    void verifyRestored()
    {
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(m_form->PanelLeft->updatesEnabled());
        QVERIFY(m_form->wdfWordApp()->ScreenUpdating());
    }

    // One set of the figure, from the drawing at `first` on, read from the saved file.
    void verifyFigure(const QList<docxxml::Drawing> &all, int first, const QString &lineColor)
    {
        // Reads five drawings from `first` on, so callers check the list's size beforehand. With
        // first = 5 it covers indexes 5 to 9, the second run's figure.
        for (int i = 0; i < 5; ++i) {
            const Figure &f = TestFigure[i];
            const docxxml::Drawing &d = all.at(first + i);
            const QString where = QStringLiteral("figure %1").arg(i + 1);
            QVERIFY2(d.geometry == QLatin1String(f.geometry), qPrintable(where));
            // The expected offsets count from the page's corner; relative to a margin or paragraph
            // the same numbers would mean another place.
            QVERIFY2(d.relativeH == u"page" && d.relativeV == u"page", qPrintable(where));
            QVERIFY2(nearMm(d.x, f.x) && nearMm(d.y, f.y) && nearMm(d.cx, f.cx) && nearMm(d.cy, f.cy),
                     qPrintable(where + QStringLiteral(": %1, %2, %3 x %4 mm").arg(d.x / EmuPerMm).arg(d.y / EmuPerMm)
                                            .arg(d.cx / EmuPerMm).arg(d.cy / EmuPerMm)));
            QVERIFY2(d.flipV == f.flipV, qPrintable(where));
            QVERIFY2(nearMm(d.lineWidth, 1.0), qPrintable(where));
            // A solid line is expected to carry no dash value at all, hence the empty string; line
            // ends without arrows are treated likewise.
            QVERIFY2(d.dash == (f.dotted ? QStringLiteral("sysDot") : QString()), qPrintable(where + d.dash));
            QVERIFY2(d.headEnd == (f.arrows ? QStringLiteral("triangle") : QString()), qPrintable(where));
            QVERIFY2(d.tailEnd == (f.arrows ? QStringLiteral("triangle") : QString()), qPrintable(where));
            // The ellipse stays green whatever colour was chosen; `lineColor` applies to the other
            // four shapes.
            QVERIFY2(d.lineColor == (f.green ? QStringLiteral("008000") : lineColor), qPrintable(where + d.lineColor));
            if (QLatin1String(f.geometry) != u"line")
                QVERIFY2(d.fill == u"noFill", qPrintable(where));
        }
    }

    // Answers the colour dialog once it is up, as a user: the colour typed into
    // its HTML field and Enter, or Escape. Records where the dialog stood.
    void answerColourDialog(const QString &typed, QRect *dialogFrame, QPoint *buttonCorner, QColor *openedOn)
    {
        // Polls from the event loop, so it can act while the dialog is open. The results are
        // written on a later tick, so the caller's variables must live until the dialog is
        // answered.
        auto *timer = new QTimer(this);
        // The lambda captures by value; sharing these through pointers lets a change made on one
        // tick be seen on the next.
        auto done = std::make_shared<bool>(false);
        auto started = std::make_shared<QElapsedTimer>();
        timer->setInterval(100);
        connect(timer, &QTimer::timeout, this, [=, this] {
            QColorDialog *dlg = m_form->ColorDialog1;
            if (*done || !dlg->isVisible())
                return;
            // The first tick that sees the dialog notes its colour before anything is typed, and
            // starts the clock for the wait below.
            if (!started->isValid()) {
                started->start();
                *openedOn = dlg->currentColor();
                return;
            }
            if (started->elapsed() < 800) // placed again once the window manager has framed it
                return;
            *done = true;
            timer->stop();
            *dialogFrame = dlg->frameGeometry();
            *buttonCorner = m_form->Button2->mapToGlobal(QPoint(m_form->Button2->width(), m_form->Button2->height()));
            if (typed.isEmpty()) {
                pressKeys({QStringLiteral("Escape")});
            } else {
                // The HTML field is recognised by its text, which starts with '#'.
                QLineEdit *html = nullptr;
                for (QLineEdit *e : dlg->findChildren<QLineEdit *>())
                    if (e->text().startsWith(QLatin1Char('#')))
                        html = e;
                clickOn(html);
                pressKeys({QStringLiteral("ctrl+a")});
                typeText(typed, 12);
                pressKeys({QStringLiteral("Return")});
            }
            // Deleting the timer directly here would destroy the lambda while it is still running.
            timer->deleteLater();
        });
        timer->start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Made before the form, so a message box during opening is answered too. Whatever it
        // answers collects in `seen`, which later tests read.
        m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        m_launcher = new shapetrial::TForm1;
        m_launcher->show();
        m_form = new Form(m_launcher);
        shapetrial::qvWordFormEx2 = m_form;
        QVERIFY(showForm());
        QCOMPARE(shapeCount(), 0);
    }

    // The form closes first, and the wait at the end makes sure no engine process outlives the
    // test.
    void cleanupTestCase()
    {
        m_form->close();
        delete m_launcher;
        delete m_answerer;
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    void theFormIsLaidOutAsDesigned()
    {
        QCOMPARE(m_form->size(), QSize(776, 520));
        QCOMPARE(m_form->PanelRight->width(), 174);
        QCOMPARE(m_form->Button1->geometry(), QRect(54, 25, 70, 25));
        QCOMPARE(m_form->Button1->text(), QStringLiteral("色設定"));
        QCOMPARE(m_form->Button2->geometry(), QRect(53, 52, 70, 25));
        QCOMPARE(m_form->Button2->text(), QStringLiteral("実\u3000行"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("白紙文書"));
        QCOMPARE(m_launcher->size(), QSize(292, 110));
        QCOMPARE(m_launcher->Button1->geometry(), QRect(50, 35, 193, 30));
        QCOMPARE(m_launcher->Button1->text(), QStringLiteral("線と円，四角形等の描画テスト"));
        // A fixed date with one-digit month and day shows the zero padding: 3 April becomes
        // 04月03日.
        QCOMPARE(shapetrial::TqvWordFormEx2::DefaultSaveName(QDate(2021, 4, 3)),
                 QStringLiteral("2021年04月03日_図形描画テスト文書"));
    }

    void aRunWithoutAColourDrawsInBlackWithAGreenEllipse()
    {
        QVERIFY(run(5));
        verifyRestored();
        const QString file = m_dir.filePath(QStringLiteral("first.docx"));
        doc().SaveCopyAs(file, QStringLiteral("MS Word 2007 XML"));
        const auto all = docxxml::drawings(file);
        QCOMPARE(all.size(), 5);
        verifyFigure(all, 0, QStringLiteral("000000"));

        // On the printed page: ink at the diagonals' ends, green at the ellipse's
        // extreme points, and nothing inside that none of them crosses.
        using pageimage::at;
        const QImage page = pageimage::firstPage(doc(), m_dir.path(), Dpi);
        QVERIFY(!page.isNull());
        const QColor black(0, 0, 0), green(0, 0x80, 0), white(255, 255, 255);
        // The points lie 2 mm in from the box's sides. The diagonals fall 120 mm over 150 mm, so 2
        // mm across is 1.6 mm down: 50 + 1.6 = 51.6 and 170 - 1.6 = 168.4.
        for (const QPointF &end : {QPointF(32, 51.6), QPointF(178, 168.4), QPointF(32, 168.4), QPointF(178, 51.6)})
            QVERIFY2(pageimage::nearColour(page, at(end.x(), end.y(), Dpi), 2, black), qPrintable(QString::number(end.x())));
        for (const QPointF &extreme : {QPointF(30, 110), QPointF(180, 110), QPointF(105, 50), QPointF(105, 170)})
            QVERIFY2(pageimage::nearColour(page, at(extreme.x(), extreme.y(), Dpi), 2, green),
                     qPrintable(QStringLiteral("%1, %2").arg(extreme.x()).arg(extreme.y())));
        // At x = 100 the diagonals pass at 106 and 114 mm, so y = 70 is clear. At x = 60 the
        // nearest lines are at 74 and 110 mm, so y = 95 is clear too. Any fill would show here.
        QCOMPARE(page.pixelColor(at(100, 70, Dpi)), white);
        QCOMPARE(page.pixelColor(at(60, 95, Dpi)), white);
    }

    void theColourDialogHangsFromTheRunButtonAndReopensOnItsColour()
    {
        // The answerer of message boxes would close the colour dialog unanswered.
        const QList<SeenDialog> seen = m_answerer->seen;
        delete m_answerer;
        // Its destructor puts a new answerer in place on every way out, a failed check included,
        // and hands over the old list so that later checks still cover the whole run.
        struct Again {
            DrawingForm *t;
            QList<SeenDialog> seen;
            ~Again()
            {
                t->m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
                t->m_answerer->seen = seen;
            }
        } again{this, seen};
        // The dialog is placed from the button's corner on screen: the window
        // manager has moved the form before the button is pressed (the X
        // server is asked where the form is now).
        const QPoint before = m_form->mapToGlobal(QPoint(0, 0));
        m_form->move(m_form->pos() + QPoint(-120, 60));
        QVERIFY(waitUntil([&] { return m_form->mapToGlobal(QPoint(0, 0)) != before; }, 5000));
        QRect frame;
        QPoint corner;
        QColor openedOn;
        // Set up before the click, so the polling is already running when the dialog appears.
        answerColourDialog(QStringLiteral("#1e90ff"), &frame, &corner, &openedOn);
        clickOn(m_form->Button1);
        QVERIFY(waitUntil([this] { return m_form->LineColor == QColor(0x1e, 0x90, 0xff); }, 20000));
        QCOMPARE(openedOn, QColor(0, 0, 0));
        // QRect::right() is the last pixel inside, hence the added 1: a frame at x = 100, 500
        // wide, has right() 599 and ends at 600. The frame's upper right must meet the button's
        // lower right within 2 pixels.
        QVERIFY2((frame.topRight() + QPoint(1, 0) - corner).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("dialog %1,%2 button corner %3,%4")
                                .arg(frame.right() + 1).arg(frame.top()).arg(corner.x()).arg(corner.y())));

        // Cancelled: it opened on the last colour, and nothing changes.
        openedOn = QColor();
        // `openedOn` was made invalid because the wait below relies on it: before the dialog comes
        // up it is not visible either, and that alone would end the wait at once.
        answerColourDialog(QString(), &frame, &corner, &openedOn);
        clickOn(m_form->Button1);
        QVERIFY(waitUntil([&] { return openedOn.isValid() && !m_form->ColorDialog1->isVisible(); }, 20000));
        QCOMPARE(openedOn, QColor(0x1e, 0x90, 0xff));
        QCOMPARE(m_form->LineColor, QColor(0x1e, 0x90, 0xff));
    }

    void aSecondRunAddsAFigureInTheChosenColour()
    {
        QVERIFY(run(10));
        verifyRestored();
        const QString file = m_dir.filePath(QStringLiteral("second.docx"));
        doc().SaveCopyAs(file, QStringLiteral("MS Word 2007 XML"));
        const auto all = docxxml::drawings(file);
        QCOMPARE(all.size(), 10);
        // The first figure must still be black: a new colour applies to later runs and leaves
        // existing shapes alone.
        verifyFigure(all, 0, QStringLiteral("000000"));
        verifyFigure(all, 5, QStringLiteral("1e90ff"));
    }

    void closingAsksNothingAndTheNextShowingKeepsTheColour()
    {
        const QList<pid_t> before = enginePids();
        m_form->close();
        QVERIFY(!m_form->isVisible());
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
        // Nothing has been taken from the list so far, so this covers every message box since the
        // start, not just the closing.
        QVERIFY(m_answerer->seen.isEmpty());
        QVERIFY(showForm());
        QVERIFY(enginePids() != before);
        QCOMPARE(shapeCount(), 0);
        QCOMPARE(m_form->LineColor, QColor(0x1e, 0x90, 0xff));
    }

    // Last: the form's document is replaced behind its back.
    void aFailingRunRestoresEverythingAndReportsTheError()
    {
        m_form->wdfWordApp()->Documents().Add();
        clickOn(m_form->Button2);
        QVERIFY(waitUntil([this] { return !m_answerer->seen.isEmpty(); }, 20000));
        // Taking the entry out leaves the list free of this expected error.
        const SeenDialog error = m_answerer->seen.takeFirst();
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.title, QApplication::applicationName());
        QVERIFY(!error.text.isEmpty());
        // The box is recorded before the run has finished unwinding, so the cursor is waited for
        // before the other states are checked.
        QVERIFY(waitUntil([] { return !QApplication::overrideCursor(); }, 5000));
        verifyRestored();
        m_form->wdfWordApp()->ActiveDocument().setSaved(true);
    }
};

// The form lives in this process, so a full QApplication is needed here.
QTEST_MAIN(DrawingForm)
#include "tst_shapetrial_form.moc"
