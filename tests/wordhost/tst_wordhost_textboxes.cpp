// The host form's text-box methods on a document open in its docked engine.
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "ShapeFixture.h"
#include "engine/EngineError.h"
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using engine::Word::Range;

namespace {

// Makes the two state flags public for the tests; initTestCase waits for both before the first
// test starts.
class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::IsCMShowingChanged;
};

// Chooses between a method that takes a shape's index and its SP counterpart that takes a name.
// put, putEx and get branch on it, so one test body covers both.
enum class Way { Index, Name };

// Written into the boxes and compared with the name the engine reports, so the full-width and
// half-width letters must stay exactly as they are.
const QString Gothic = QStringLiteral("ＭＳ Ｐゴシック");

} // namespace

// Lets QtTest carry Way as a column type. It has to stand at global scope, after the enum and
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Way)

class TextBoxMethods : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Form *m_form = nullptr;
    ModalAnswerer *m_answerer = nullptr;

    // Shapes are counted from 1. The range is fetched anew on each call, so a check sees the
    // current text and order, independently of the form's own getters.
    Range rangeOf(int index) const { return m_form->wdfWordDoc()->document().Shapes().Item(index).TextFrame().TextRange(); }

    // A shape the form has not found itself, to tell "unchanged" from "set".
    engine::Word::Shape marker() const { return m_form->wdfWordDoc()->document().Shapes().Item(4); }

    // The caller passes both index and name but only one is used, so the two must denote the same
    // shape, as 2 and 線 do.
    bool put(Way way, int index, const QString &name, const QString &text)
    {
        return way == Way::Index ? m_form->wdfPutTextBox(index, text) : m_form->wdfPutTextBoxSP(name, text);
    }
    // The two 12s become the font size and the line pitch, both of which
    // formattedWriteSetsTypefaceSizeAlignmentAndPitch reads back.
    bool putEx(Way way, int index, const QString &name, int alignment, const QString &text)
    {
        return way == Way::Index ? m_form->wdfPutTextBoxEx(index, 12, 12, Gothic, alignment, text)
                                 : m_form->wdfPutTextBoxExSP(name, 12, 12, Gothic, alignment, text);
    }
    QString get(Way way, int index, const QString &name)
    {
        return way == Way::Index ? m_form->wdfGetTextBoxText(index) : m_form->wdfGetTextBoxTextSP(name);
    }

    // Must be called before a test adds further columns, because the rows give the way as their
    // first value.
    static void addWays()
    {
        QTest::addColumn<Way>("way");
    }

private slots:
    // Opens a single document for the whole class. There is no init here, so each test finds what
    // earlier ones left, and QtTest runs them in the order of declaration.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString doc = m_dir.filePath(QStringLiteral("図形.odt"));
        shapefixture::writeShapeDocument(doc);
        // Nothing here should ask anything; a box that came up would be recorded.
        m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        m_form = new Form;
        m_form->setWdfFileFullPath(doc);
        m_form->show();
        // Start-up is asynchronous, so both flags are polled together for up to 90 seconds.
        QVERIFY(waitUntil([this] { return m_form->IsCMShowingChanged && m_form->FwdfFileOpened; }, 90000));
    }

    void cleanupTestCase()
    {
        // The tests leave the document modified; marking it as saved keeps closing from having
        // changes to ask about.
        m_form->wdfWordDoc()->setSaved(true);
        m_form->close();
        delete m_form;
        // Comes after closing and deleting the form, so that boxes raised during shutdown are
        // included.
        QVERIFY(m_answerer->seen.isEmpty());
        delete m_answerer;
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    // Has to run before the tests that write to box 1, because it finally expects the fixture's
    // original text there.
    void withoutADocumentNothingHappens()
    {
        Form idle;
        const auto before = marker();
        // A shape of the open document is planted as a known value, so that an assignment by any
        // of the idle calls would show.
        idle.setWdfShape(before);
        QVERIFY(!idle.wdfPutTextBox(1, QStringLiteral("x")));
        QVERIFY(!idle.wdfPutTextBoxSP(QStringLiteral("枠A"), QStringLiteral("x")));
        QVERIFY(!idle.wdfPutTextBoxEx(1, 12, 12, Gothic, 2, QStringLiteral("x")));
        QVERIFY(!idle.wdfPutTextBoxExSP(QStringLiteral("枠A"), 12, 12, Gothic, 2, QStringLiteral("x")));
        QCOMPARE(idle.wdfGetTextBoxText(1), QString());
        QCOMPARE(idle.wdfGetTextBoxTextSP(QStringLiteral("枠A")), QString());
        QVERIFY(idle.wdfShape() == before);
        // The engine's own range includes the closing paragraph mark, hence the "\r"; the form's
        // getters return text without it.
        QCOMPARE(rangeOf(1).Text(), QStringLiteral("あ\r"));
    }

    // The body holds shapes 1 to 5, so the indexes lie just outside and far outside that range.
    // Each name is looked up separately from the index in its row and must fail as well, the empty
    // one included.
    void noSuchBox_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("zero") << 0 << QStringLiteral("なし");
        QTest::newRow("negative") << -1 << QString();
        QTest::newRow("past the last") << 6 << QStringLiteral("見出し枠");   // a header object
        QTest::newRow("far past") << 1000 << QStringLiteral("フッター線"); // a footer object
    }

    void noSuchBox()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        // A failed lookup must leave the form's shape alone, unlike the next test, where the shape
        // is found but cannot hold text.
        const auto before = marker();
        m_form->setWdfShape(before);
        QVERIFY(!m_form->wdfPutTextBox(index, QStringLiteral("x")));
        QVERIFY(!m_form->wdfPutTextBoxEx(index, 12, 12, Gothic, 2, QStringLiteral("x")));
        QCOMPARE(m_form->wdfGetTextBoxText(index), QString());
        QVERIFY(!m_form->wdfPutTextBoxSP(name, QStringLiteral("x")));
        QVERIFY(!m_form->wdfPutTextBoxExSP(name, 12, 12, Gothic, 2, QStringLiteral("x")));
        QCOMPARE(m_form->wdfGetTextBoxTextSP(name), QString());
        QVERIFY(m_form->wdfShape() == before);
    }

    void aShapeThatHoldsNoText_data()
    {
        addWays();
        QTest::newRow("by index") << Way::Index;
        QTest::newRow("by name") << Way::Name;
    }

    // Finding the shape and using its text are separate steps: the form's shape moves to the line
    // although no text can be written or read. The marker is set again before each call, so each
    // name check speaks for that call alone.
    void aShapeThatHoldsNoText()
    {
        QFETCH(Way, way);
        // Index 2 and the name below denote the same line, so both ways must give the same result.
        const int line = 2;
        const QString name = QStringLiteral("線");
        m_form->setWdfShape(marker());
        QVERIFY(!put(way, line, name, QStringLiteral("x")));
        QCOMPARE(m_form->wdfShape().Name(), name);
        m_form->setWdfShape(marker());
        QCOMPARE(get(way, line, name), QString());
        QCOMPARE(m_form->wdfShape().Name(), name);
        // The formatted write gives the engine layer's error to the caller.
        m_form->setWdfShape(marker());
        // The plain write returned false, whereas this one throws. The check after it shows that
        // the shape was assigned before the error came up.
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, putEx(way, line, name, 2, QStringLiteral("x")));
        QCOMPARE(m_form->wdfShape().Name(), name);
    }

    // Pairs the form's alignment argument with the constant the engine must report. 1, 2, 3 and 5
    // have meanings of their own; 0, 4 and the values outside the range, here 6 and -1, all end up
    // justified.
    void alignmentArgument_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("word");
        QTest::newRow("0 justified") << 0 << int(engine::Word::wdAlignParagraphJustify);
        QTest::newRow("1 left") << 1 << int(engine::Word::wdAlignParagraphLeft);
        QTest::newRow("2 centred") << 2 << int(engine::Word::wdAlignParagraphCenter);
        QTest::newRow("3 right") << 3 << int(engine::Word::wdAlignParagraphRight);
        QTest::newRow("4 justified") << 4 << int(engine::Word::wdAlignParagraphJustify);
        QTest::newRow("5 distributed") << 5 << int(engine::Word::wdAlignParagraphDistribute);
        QTest::newRow("6 justified") << 6 << int(engine::Word::wdAlignParagraphJustify);
        QTest::newRow("-1 justified") << -1 << int(engine::Word::wdAlignParagraphJustify);
    }

    void alignmentArgument()
    {
        QFETCH(int, alignment);
        QFETCH(int, word);
        // From another alignment first, so that each row shows a change.
        QVERIFY(m_form->wdfPutTextBoxEx(1, 12, 12, Gothic, alignment == 2 ? 3 : 2, QStringLiteral("前")));
        // The write above used centred (2), or right (3) when this row is itself centred. Row 5
        // thus goes from centred to distributed, and row 2 from right to centred.
        QVERIFY(m_form->wdfPutTextBoxEx(1, 12, 12, Gothic, alignment, QStringLiteral("揃え")));
        QCOMPARE(rangeOf(1).ParagraphFormat().Alignment(), word);
        QCOMPARE(m_form->wdfShape().Name(), QStringLiteral("枠A"));
    }

    void formattedWriteSetsTypefaceSizeAlignmentAndPitch_data()
    {
        addWays();
        QTest::newRow("by index") << Way::Index;
        QTest::newRow("by name") << Way::Name;
    }

    void formattedWriteSetsTypefaceSizeAlignmentAndPitch()
    {
        QFETCH(Way, way);
        // The box starts out with two paragraphs in the engine's default format.
        rangeOf(3).setText(QStringLiteral("元\r元"));
        // A CR LF pair must become one paragraph mark, not two, which the paragraph count of 2
        // confirms further down.
        const QString text = QStringLiteral("株式会社\r\n見本");
        QVERIFY(way == Way::Index ? m_form->wdfPutTextBoxEx(3, 12, 12, Gothic, 2, text)
                                  : m_form->wdfPutTextBoxExSP(QStringLiteral("枠B"), 12, 12, Gothic, 2, text));
        const Range r = rangeOf(3);
        QCOMPARE(r.Text(), QStringLiteral("株式会社\r見本\r"));
        QCOMPARE(r.Font().Name(), Gothic);
        // The typeface for East Asian characters is a separate property; if only the general name
        // were set, this Japanese text could still appear in another font.
        QCOMPARE(r.Font().NameFarEast(), Gothic);
        QCOMPARE(r.Font().Size(), 12.0f);
        QCOMPARE(r.ParagraphFormat().Alignment(), int(engine::Word::wdAlignParagraphCenter));
        QCOMPARE(r.Paragraphs().Count(), 2);
        // The pitch is an exact line height of 12 points, so rule and value are checked together.
        QCOMPARE(r.Paragraphs().LineSpacingRule(), int(engine::Word::wdLineSpaceExactly));
        QCOMPARE(r.Paragraphs().LineSpacing(), 12.0f);
        // A later plain write keeps it all.
        QVERIFY(m_form->wdfPutTextBox(3, QStringLiteral("一\r\n二\r\n三")));
        // The plain write had three paragraphs where two were formatted, so the format must also
        // cover the added one.
        QCOMPARE(rangeOf(3).Font().Size(), 12.0f);
        QCOMPARE(rangeOf(3).Paragraphs().LineSpacing(), 12.0f);
        QCOMPARE(rangeOf(3).ParagraphFormat().Alignment(), int(engine::Word::wdAlignParagraphCenter));
    }

    // Four texts for each of the two ways give eight rows.
    void writtenTextReadsBack_data()
    {
        addWays();
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        for (Way w : {Way::Index, Way::Name}) {
            // Put in front of each row's name, so that the same text has a distinct name for each
            // way.
            const char *prefix = w == Way::Index ? "index: " : "name: ";
            QTest::addRow("%sone line", prefix) << w << QStringLiteral("一行だけ") << QStringLiteral("一行だけ");
            // Writing nothing must succeed and read back as empty, without the paragraph mark that
            // remains in the box.
            QTest::addRow("%sempty", prefix) << w << QString() << QString();
            QTest::addRow("%sCR LF lines", prefix) << w << QStringLiteral("上\r\n下") << QStringLiteral("上\r下");
            // Blanks at either end belong to the text, so neither writing nor reading may trim
            // them.
            QTest::addRow("%sblanks at the ends", prefix) << w << QStringLiteral(" 前後 ") << QStringLiteral(" 前後 ");
        }
    }

    void writtenTextReadsBack()
    {
        QFETCH(Way, way);
        QFETCH(QString, written);
        QFETCH(QString, read);
        // The rectangle, a drawing shape with room for text, and the frame.
        for (const auto &[index, name] : {std::pair{4, QStringLiteral("四角")}, std::pair{5, QStringLiteral("枠C")}}) {
            // Written and read in the same way; the name check then shows that an index led to the
            // same shape as the name.
            QVERIFY(put(way, index, name, written));
            QCOMPARE(get(way, index, name), read);
            QCOMPARE(m_form->wdfShape().Name(), name);
        }
    }

    // Last: it changes the order of the shapes.
    void aNameReachesItsBoxWhereverItIs()
    {
        QVERIFY(m_form->wdfPutTextBoxSP(QStringLiteral("枠C"), QStringLiteral("名前で")));
        // Written by name but read by index, which ties 枠C to place 5 before the order changes.
        QCOMPARE(m_form->wdfGetTextBoxText(5), QStringLiteral("名前で"));
        // Swaps the boxes directly in the document, bypassing the form. With 枠A gone from place 1,
        // 枠C moves from 5 to 4 and 枠E takes place 5.
        shapefixture::replaceFromOutside(m_form->wdfWordDoc()->document(), QStringLiteral("枠A"), QStringLiteral("枠E"));
        // 枠C moved up one place; the new frame is last.
        QCOMPARE(m_form->wdfGetTextBoxText(4), QStringLiteral("名前で"));
        QCOMPARE(m_form->wdfGetTextBoxTextSP(QStringLiteral("枠C")), QStringLiteral("名前で"));
        QCOMPARE(m_form->wdfGetTextBoxText(5), QStringLiteral("枠E"));
        // Writing by name after the move must reach place 4; a position remembered from the first
        // write would hit 枠E instead.
        QVERIFY(m_form->wdfPutTextBoxSP(QStringLiteral("枠C"), QStringLiteral("まだ届く")));
        QCOMPARE(m_form->wdfGetTextBoxText(4), QStringLiteral("まだ届く"));
        // The removed box's name must now fail like any unknown one.
        QVERIFY(!m_form->wdfPutTextBoxSP(QStringLiteral("枠A"), QStringLiteral("消えた")));
    }
};

QTEST_MAIN(TextBoxMethods)
#include "tst_wordhost_textboxes.moc"
