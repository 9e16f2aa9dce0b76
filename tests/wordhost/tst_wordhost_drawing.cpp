// The host form's drawing methods: their conversions on their own, and the
// shapes they leave in a document open in the docked engine, read back from the
// document saved as .docx.
#include "DocxXml.h"
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "engine/EngineError.h"
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using namespace wordhost;
namespace Word = engine::Word;

namespace {

// The using-declarations make the inherited constructors and two state members public, so the
// tests can wait on the form's own flags.
class Form : public TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::IsCMShowingChanged;
};

constexpr double EmuPerMm = 36000.0;
// A tenth of a millimetre is 3600 EMU. Rounding to twips, about 0.018 mm each, fits well inside
// it.
constexpr double ToleranceMm = 0.1;

enum class Call { Line, Box, Circle, Arrow };

// x and y are the upper left corner and cx and cy the size, whichever way the shape was drawn; the
// direction of a line shows only in the flips. Strings use the forms of docxxml::Drawing, so an
// empty dash means a solid line.
struct Expected {
    double x, y, cx, cy; // millimetres from the page's top left corner
    QString geometry;
    bool flipH, flipV;
    QString dash, color, head, tail;
};

} // namespace

// QTest carries data columns as QVariant, so each of these types has to be declared before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(TPenStyle)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(TColor)

class DrawingMethods : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // One form and one open document serve the whole run. Shapes pile up from test to test, so
    // checks compare with a count taken beforehand instead of a fixed number.
    Form *m_form = nullptr;
    ModalAnswerer *m_answerer = nullptr;

    Word::Shapes shapes() const { return m_form->wdfWordDoc()->document().Shapes(); }

    // Reads the shapes from an exported copy, so a check covers what reaches the file and not just
    // what the engine's object model reports.
    QList<docxxml::Drawing> saved(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        m_form->wdfWordDoc()->document().SaveCopyAs(path, QStringLiteral("MS Word 2007 XML"));
        return docxxml::drawings(path);
    }

    // For 30 mm, 1083000 EMU (30.08 mm) passes and 1084000 EMU (30.11 mm) does not.
    static bool nearMm(qint64 emu, double mm) { return std::abs(emu / EmuPerMm - mm) <= ToleranceMm; }

private slots:
    // The form opens a copy in the temporary directory, so the source document is left alone. The
    // answerer is in place before the form exists, to catch dialogs from the first moment. The
    // tests need both flags up, as they draw into the opened document.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString doc = m_dir.filePath(QStringLiteral("白紙.doc"));
        QVERIFY(QFile::copy(binDir() + QStringLiteral("/白紙文書.doc"), doc));
        m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        m_form = new Form;
        m_form->setWdfFileFullPath(doc);
        m_form->show();
        QVERIFY(waitUntil([this] { return m_form->IsCMShowingChanged && m_form->FwdfFileOpened; }, 90000));
    }

    // The answerer outlives the form so that a dialog raised while closing is recorded too; a
    // single dialog anywhere in the run fails the check. The engine's processes get 15 seconds to
    // end once the form is gone.
    void cleanupTestCase()
    {
        m_form->close();
        delete m_form;
        QVERIFY(m_answerer->seen.isEmpty());
        delete m_answerer;
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    void cornersMakeTheSameRectangleInAnyOrder_data()
    {
        QTest::addColumn<QList<int>>("corners"); // Xb, Xe, Yb, Ye
        QTest::addColumn<TTenthsRect>("rect");
        // The rectangle is left, top, width, height: 1800 - 300 = 1500 wide and 1700 - 500 = 1200
        // high.
        const TTenthsRect r{300, 500, 1500, 1200};
        QTest::newRow("top left first") << QList<int>{300, 1800, 500, 1700} << r;
        QTest::newRow("x reversed") << QList<int>{1800, 300, 500, 1700} << r;
        QTest::newRow("y reversed") << QList<int>{300, 1800, 1700, 500} << r;
        QTest::newRow("both reversed") << QList<int>{1800, 300, 1700, 500} << r;
        QTest::newRow("a point") << QList<int>{40, 40, 70, 70} << TTenthsRect{40, 70, 0, 0};
        // The smaller value becomes the corner on each axis: y from 50 to -50 gives top -50 and
        // height 100.
        QTest::newRow("negative") << QList<int>{-100, 100, 50, -50} << TTenthsRect{-100, -50, 200, 100};
        // The width here is 4294967295, too large for an int, so the subtraction has to be done in
        // 64 bits.
        QTest::newRow("full range") << QList<int>{INT_MIN, INT_MAX, 0, 0}
                                    << TTenthsRect{INT_MIN, 0, qint64(INT_MAX) - INT_MIN, 0};
    }

    void cornersMakeTheSameRectangleInAnyOrder()
    {
        QFETCH(QList<int>, corners);
        QFETCH(TTenthsRect, rect);
        QCOMPARE(NormalizeCorners(corners[0], corners[1], corners[2], corners[3]), rect);
    }

    void lengthsAndPensConvert()
    {
        // Compared in hundredths of a point to avoid testing floating-point values for equality:
        // 300 tenths are 30 mm, or 30 / 25.4 * 72 = 85.04 points.
        QCOMPARE(qRound(TenthsToPoints(300) * 100), 8504);
        QCOMPARE(qRound(TenthsToPoints(1800) * 100), 51024);
        QCOMPARE(qRound(TenthsToPoints(10) * 100), 283);
        // Through the single-precision points Word's interface takes, every whole
        // tenth of a millimetre reaches the engine exact.
        for (int tenths = -20000; tenths <= 20000; ++tenths)
            QCOMPARE(Word::PointsToHundredthsMm(TenthsToPoints(tenths)), tenths * 10);
        // Only the dotted pen has a dash style of its own; the other pens, psClear among them,
        // come out solid.
        for (TPenStyle pen : {psSolid, psDash, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate})
            QCOMPARE(WordDashStyle(pen), int(Word::msoLineSolid));
        QCOMPARE(WordDashStyle(psDot), int(Word::msoLineRoundDot));
    }

    void coloursTakeTheirValueAtTheCall()
    {
        QCOMPARE(WordRGB(clGreen), 0x008000);
        QCOMPARE(WordRGB(clBlack), 0);
        // Red sits in the lowest byte, so 0x11, 0x22, 0x33 reads back to front as 0x332211.
        QCOMPARE(WordRGB(QColor(0x11, 0x22, 0x33)), 0x332211);
        QCOMPARE(WordRGB(QColor(Qt::white)), 0xFFFFFF);
        // The palette belongs to the whole application, so it is kept here and put back at the end
        // for the tests that follow.
        const QPalette original = QApplication::palette();
        QPalette p = original;
        p.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
        QApplication::setPalette(p);
        // The system colour is looked up in the palette at each call: the same constant gives
        // another value once the palette has changed.
        QCOMPARE(WordRGB(clWindowText), 0x563412);
        p.setColor(QPalette::WindowText, QColor(0xAB, 0, 0));
        QApplication::setPalette(p);
        QCOMPARE(WordRGB(clWindowText), 0x0000AB);
        QApplication::setPalette(original);
    }

    // The idle form is never shown and has no document. The marker shows that the calls leave its
    // current shape alone, and the count shows that nothing strayed into the document of the other
    // form.
    void withoutADocumentNothingHappens()
    {
        Form idle;
        const int before = shapes().Count();
        const Word::Shape marker = before ? shapes().Item(1) : Word::Shape();
        idle.setWdfShape(marker);
        idle.wdfPutLine(0, 100, 0, 100, 10, psSolid, clBlack);
        idle.wdfPutBox(0, 100, 0, 100, 10, psSolid, clBlack);
        idle.wdfPutCircle(0, 100, 0, 100, 10, psSolid, clBlack);
        idle.wdfPutArrow(0, 100, 0, 100, 10, psSolid, clBlack, true, true);
        QVERIFY(!idle.wdfPutShape(0, 0, 100, 100, QStringLiteral("/nonexistent.png")));
        QVERIFY(idle.wdfShape() == marker);
        QCOMPARE(shapes().Count(), before);
    }

    // Points are tenths of a millimetre and expectations are millimetres, so 300 to 1800 becomes x
    // = 30 and cx = 150.
    void shapesLandWhereAsked_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QList<int>>("points"); // Xb, Xe, Yb, Ye
        QTest::addColumn<TPenStyle>("pen");
        QTest::addColumn<TColor>("color");
        QTest::addColumn<bool>("begin");
        QTest::addColumn<bool>("end");
        QTest::addColumn<Expected>("expected");
        const QList<int> box{300, 1800, 500, 1700};
        QTest::newRow("line falling") << Call::Line << box << psSolid << TColor(QColor(0x20, 0x40, 0x60)) << false
                                      << false << Expected{30, 50, 150, 120, "line", false, false, "", "204060", "", ""};
        // Drawn from bottom left to top right: the frame is the same as for the falling line and
        // only flipV differs.
        QTest::newRow("line rising") << Call::Line << QList<int>{300, 1800, 1700, 500} << psSolid << clBlack << false
                                     << false << Expected{30, 50, 150, 120, "line", false, true, "", "000000", "", ""};
        QTest::newRow("dotted line") << Call::Line << QList<int>{100, 100, 100, 900} << psDot << clBlack << false
                                     << false << Expected{10, 10, 0, 80, "line", false, false, "sysDot", "000000", "", ""};
        // A rectangle looks the same from either corner, so reversed corners must leave no flip
        // behind.
        QTest::newRow("box, corners reversed") << Call::Box << QList<int>{1800, 300, 1700, 500} << psDot << clBlack
                                               << false << false
                                               << Expected{30, 50, 150, 120, "rect", false, false, "sysDot", "000000", "", ""};
        QTest::newRow("dashed pen draws solid") << Call::Circle << box << psDash << clGreen << false << false
                                                << Expected{30, 50, 150, 120, "ellipse", false, false, "", "008000", "", ""};
        QTest::newRow("arrow both ends") << Call::Arrow << QList<int>{300, 1800, 1100, 1100} << psSolid << clBlack
                                         << true << true
                                         << Expected{30, 110, 150, 0, "line", false, false, "", "000000", "triangle", "triangle"};
        QTest::newRow("arrow without heads") << Call::Arrow << QList<int>{300, 1800, 1200, 1200} << psSolid << clBlack
                                             << false << false
                                             << Expected{30, 120, 150, 0, "line", false, false, "", "000000", "", ""};
        // Begin lies to the right of end, which sets flipH. The head stays with the begin point
        // and is not moved to the left end.
        QTest::newRow("arrow back, head at begin") << Call::Arrow << QList<int>{1800, 300, 1300, 1300} << psSolid
                                                   << clBlack << true << false
                                                   << Expected{30, 130, 150, 0, "line", true, false, "", "000000", "triangle", ""};
    }

    void shapesLandWhereAsked()
    {
        QFETCH(Call, call);
        QFETCH(QList<int>, points);
        QFETCH(TPenStyle, pen);
        QFETCH(TColor, color);
        QFETCH(bool, begin);
        QFETCH(bool, end);
        QFETCH(Expected, expected);
        const int before = shapes().Count();
        // The order is both x values, then both y values, as the drawing methods take them.
        const auto [xb, xe, yb, ye] = std::tuple{points[0], points[1], points[2], points[3]};
        switch (call) {
        case Call::Line: m_form->wdfPutLine(xb, xe, yb, ye, 10, pen, color); break;
        case Call::Box: m_form->wdfPutBox(xb, xe, yb, ye, 10, pen, color); break;
        case Call::Circle: m_form->wdfPutCircle(xb, xe, yb, ye, 10, pen, color); break;
        // Only the arrow takes the two head flags; the other rows carry false for both.
        case Call::Arrow: m_form->wdfPutArrow(xb, xe, yb, ye, 10, pen, color, begin, end); break;
        }
        QCOMPARE(shapes().Count(), before + 1);
        // The form must now hold the shape just added. The collection counts from 1, so that is
        // item before + 1.
        const Word::Shape shape = m_form->wdfShape();
        QCOMPARE(shape.Name(), shapes().Item(before + 1).Name());
        QCOMPARE(shape.RelativeVerticalPosition(), int(Word::wdRelativeVerticalPositionPage));
        QCOMPARE(shape.Line().Style(), int(Word::msoLineSingle));
        // The engine lays lines out in twips: 1 mm comes back as 1.01 mm.
        QVERIFY(std::abs(shape.Line().Weight() * 25.4 / 72 - 1.0) <= ToleranceMm);
        // Boxes and circles are outlines: a fully transparent fill keeps the text below them
        // readable, and the file states it as noFill.
        if (call == Call::Box || call == Call::Circle)
            QCOMPARE(shape.Fill().Transparency(), 1.0f);

        const QList<docxxml::Drawing> all = saved(QStringLiteral("shapes.docx"));
        // Equal counts mean that each shape in the document reached the file as one drawing; the
        // newest is then taken from the end of the list.
        QCOMPARE(all.size(), before + 1);
        const docxxml::Drawing d = all.last();
        QCOMPARE(d.relativeH, QStringLiteral("page"));
        QCOMPARE(d.relativeV, QStringLiteral("page"));
        QVERIFY2(nearMm(d.x, expected.x) && nearMm(d.y, expected.y),
                 qPrintable(QStringLiteral("at %1, %2 mm").arg(d.x / EmuPerMm).arg(d.y / EmuPerMm)));
        QVERIFY2(nearMm(d.cx, expected.cx) && nearMm(d.cy, expected.cy),
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(d.cx / EmuPerMm).arg(d.cy / EmuPerMm)));
        QVERIFY(!d.behindText);
        QCOMPARE(d.geometry, expected.geometry);
        QCOMPARE(d.flipH, expected.flipH);
        QCOMPARE(d.flipV, expected.flipV);
        // The width passed was 10 tenths, so 1 mm or 36000 EMU. A drawing without a line reports
        // -1 and fails here.
        QVERIFY2(nearMm(d.lineWidth, 1.0), qPrintable(QString::number(d.lineWidth / EmuPerMm)));
        QCOMPARE(d.dash, expected.dash);
        // Dotted lines are saved with round caps, while solid ones state no cap at all.
        QCOMPARE(d.cap, expected.dash.isEmpty() ? QString() : QStringLiteral("rnd"));
        QCOMPARE(d.lineColor, expected.color);
        QCOMPARE(d.headEnd, expected.head);
        QCOMPARE(d.tailEnd, expected.tail);
        if (call == Call::Box || call == Call::Circle)
            QCOMPARE(d.fill, QStringLiteral("noFill"));
    }

    void aPictureIsPlacedOrNothingIsAdded()
    {
        QImage png(40, 20, QImage::Format_RGB32);
        png.fill(Qt::red);
        const QString picture = m_dir.filePath(QStringLiteral("赤.png"));
        QVERIFY(png.save(picture));
        QFile notAPicture(m_dir.filePath(QStringLiteral("text.png")));
        QVERIFY(notAPicture.open(QIODevice::WriteOnly));
        notAPicture.write("this is no picture\n");
        notAPicture.close();

        const int before = shapes().Count();
        const Word::Shape previous = m_form->wdfShape();
        // Three ways to fail: a missing file, a text file with a picture's name, and a directory.
        // Each must return false, add no shape and keep the form's previous one.
        for (const QString &bad : {m_dir.filePath(QStringLiteral("none.png")), notAPicture.fileName(), m_dir.path()}) {
            QVERIFY(!m_form->wdfPutShape(200, 1900, 400, 200, bad));
            QCOMPARE(shapes().Count(), before);
            QVERIFY(m_form->wdfShape() == previous);
        }

        // Unlike the line methods, this one takes left, top, width and height: 200, 1900, 400, 200
        // land at 20 and 190 mm, 40 by 20 mm in size.
        QVERIFY(m_form->wdfPutShape(200, 1900, 400, 200, picture));
        QCOMPARE(shapes().Count(), before + 1);
        QCOMPARE(m_form->wdfShape().Name(), shapes().Item(before + 1).Name());
        QCOMPARE(m_form->wdfShape().WrapFormat().Type(), int(Word::wdWrapNone));
        const docxxml::Drawing d = saved(QStringLiteral("picture.docx")).last();
        QCOMPARE(d.geometry, QStringLiteral("picture"));
        QCOMPARE(d.relativeH, QStringLiteral("page"));
        QCOMPARE(d.relativeV, QStringLiteral("page"));
        QVERIFY(nearMm(d.x, 20) && nearMm(d.y, 190));
        QVERIFY(nearMm(d.cx, 40) && nearMm(d.cy, 20));
        QCOMPARE(d.wrap, QStringLiteral("wrapNone"));
        QVERIFY(!d.behindText);
    }

    // Last: the form's document is replaced behind its back.
    void engineErrorsReachTheCaller()
    {
        // The engine loads a new document into its window: the form's one is gone.
        m_form->wdfWordApp()->Documents().Add();
        // Lines and boxes pass the engine's error on as an exception, whereas the picture method
        // reports it by returning false.
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, m_form->wdfPutLine(0, 100, 0, 100, 10, psSolid, clBlack));
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, m_form->wdfPutBox(0, 100, 0, 100, 10, psSolid, clBlack));
        // The picture was written by the test before this one and is valid, so the refusal comes
        // from the lost document and not from the file.
        QVERIFY(!m_form->wdfPutShape(0, 0, 100, 100, m_dir.filePath(QStringLiteral("赤.png"))));
        // Marking the new document as saved keeps the engine from having changes to ask about on
        // closing; cleanupTestCase fails if any dialog was seen.
        m_form->wdfWordApp()->ActiveDocument().setSaved(true);
    }
};

// The form is a widget and the colour test sets the application's palette, so this test needs a
// full QApplication.
QTEST_MAIN(DrawingMethods)
#include "tst_wordhost_drawing.moc"
