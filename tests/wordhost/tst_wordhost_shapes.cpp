// The engine layer's shapes, text frames and ranges against the real engine.
#include "DocxXml.h"
#include "EngineProcesses.h"
#include "ShapeFixture.h"
#include "engine/EngineError.h"
#include "engine/model/WordApplication.h"
#include "engine/model/WordShapes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace engine;
using engine::Word::Range;

namespace {
// Drives a running engine through the model classes and checks the shapes of a document, their
// order, their texts and their formats. initTestCase writes one fixture file and connects the
// application that the tests share. A test then opens a copy through open() or openOncePerTest()
// and reaches a text box by name through rangeOf(). Values are read back through the same model,
// and some tests also save a copy as docx or doc and check what that file says. cleanupTestCase
// drops the document before it quits the engine.
const QString Mincho = QStringLiteral("ＭＳ 明朝");
const QString Gothic = QStringLiteral("ＭＳ Ｐゴシック");
} // namespace

class WordShapes : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_fixture;
    TWordApplication m_app;
    Word::Document m_doc;
    // The test function for which openOncePerTest() last opened the document; open() itself does
    // not set it.
    QString m_openedFor;

    // A fresh copy of the fixture, open in the engine.
    Word::Document open()
    {
        const QString copy = m_dir.filePath(QStringLiteral("図形.odt"));
        // QFile::copy does not overwrite an existing file, so from the second call on the old copy
        // has to go first.
        QFile::remove(copy);
        QFile::copy(m_fixture, copy);
        m_doc = m_app.Documents().Open(copy);
        return m_doc;
    }

    // The fixture, opened once for all rows of a data-driven test.
    Word::Document openOncePerTest()
    {
        // The rows of one test function share its name, so the first row opens the file and later
        // rows get the same document, with the changes earlier rows made. A test that uses this
        // must set everything its checks depend on.
        if (m_openedFor != QLatin1String(QTest::currentTestFunction())) {
            m_openedFor = QLatin1String(QTest::currentTestFunction());
            open();
        }
        return m_doc;
    }

    // Fetches the shape and its range anew on each call. An unknown name, or a shape that gives no
    // text range, ends in an EngineError, as the first test checks.
    static Range rangeOf(const Word::Document &doc, const QString &name)
    {
        return doc.Shapes().Item(name).TextFrame().TextRange();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixture = m_dir.filePath(QStringLiteral("fixture.odt"));
        shapefixture::writeShapeDocument(m_fixture);
        m_app.Connect();
    }

    void cleanupTestCase()
    {
        m_doc = {};
        m_app.Quit();
        // There is no waiting here: Quit() has to return with the engine's processes already gone.
        QVERIFY(testsupport::enginePids().isEmpty());
    }

    void theBodysShapesInDrawingOrderWithoutHeaderAndFooter()
    {
        Word::Document doc = open();
        const auto expected = shapefixture::bodyShapes();
        const Word::Shapes shapes = doc.Shapes();
        QCOMPARE(shapes.Count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const Word::Shape s = shapes.Item(i + 1);
            QCOMPARE(s.Name(), expected[i].name);
            QCOMPARE(s.HasTextFrame(), expected[i].holdsText);
            QCOMPARE(shapes.Item(expected[i].name).Name(), expected[i].name);
        }
        // Items count from 1, so 0 and one past the count are the nearest values outside on either
        // side.
        for (int bad : {0, -1, int(expected.size()) + 1})
            QVERIFY_THROWS_EXCEPTION(EngineError, shapes.Item(bad));
        for (const QString &name : shapefixture::headerAndFooterShapes())
            QVERIFY_THROWS_EXCEPTION(EngineError, shapes.Item(name));
        QVERIFY_THROWS_EXCEPTION(EngineError, shapes.Item(QStringLiteral("なし")));
        // This name exists, as orderFollowsChanges shows, so here the refusal has to come from
        // asking for its text.
        QVERIFY_THROWS_EXCEPTION(EngineError, shapes.Item(QStringLiteral("線")).TextFrame().TextRange());
        // Each paragraph ends in \r, the last one included: two lines give two marks.
        QCOMPARE(rangeOf(doc, QStringLiteral("枠B")).Text(), QStringLiteral("一行目\r二行目\r"));
    }

    void orderFollowsChanges()
    {
        Word::Document doc = open();
        QCOMPARE(doc.Shapes().Item(2).Name(), QStringLiteral("線"));
        rangeOf(doc, QStringLiteral("枠A")).setText(QStringLiteral("書いた"));
        // A change made in the engine, not through this program, that keeps the
        // number of objects: only the engine's notice tells of it.
        shapefixture::replaceFromOutside(doc, QStringLiteral("線"), QStringLiteral("枠D"));
        // The replaced shape was second. Its replacement is expected at the end, so 枠B moves up to
        // second place and the count is five.
        const QStringList expected{QStringLiteral("枠A"), QStringLiteral("枠B"), QStringLiteral("四角"),
                                   QStringLiteral("枠C"), QStringLiteral("枠D")};
        QCOMPARE(doc.Shapes().Count(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(doc.Shapes().Item(i + 1).Name(), expected[i]);
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("paragraphs");
        QTest::newRow("one line") << QStringLiteral("一行") << QStringLiteral("一行\r") << 1;
        // A text box keeps at least one paragraph, so no text reads back as a lone paragraph mark.
        QTest::newRow("empty") << QString() << QStringLiteral("\r") << 1;
        QTest::newRow("CR LF") << QStringLiteral("上\r\n下") << QStringLiteral("上\r下\r") << 2;
        QTest::newRow("CR") << QStringLiteral("上\r下") << QStringLiteral("上\r下\r") << 2;
        QTest::newRow("LF") << QStringLiteral("上\n下") << QStringLiteral("上\r下\r") << 2;
        QTest::newRow("empty line") << QStringLiteral("上\r\n\r\n下") << QStringLiteral("上\r\r下\r") << 3;
        // The break opens a second, empty paragraph with a mark of its own, hence two \r in a row.
        QTest::newRow("trailing break") << QStringLiteral("上\r\n") << QStringLiteral("上\r\r") << 2;
        // A vertical tab breaks the line inside its paragraph, so the count stays at 1.
        QTest::newRow("line break") << QStringLiteral("上\v下") << QStringLiteral("上\v下\r") << 1;
        QTest::newRow("blanks kept") << QStringLiteral("\u3000\u3000 名") << QStringLiteral("\u3000\u3000 名\r") << 1;
    }

    void textRoundTrip()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        QFETCH(int, paragraphs);
        Range r = rangeOf(openOncePerTest(), QStringLiteral("枠B"));
        r.setText(written);
        QCOMPARE(r.Text(), read);
        QCOMPARE(r.Paragraphs().Count(), paragraphs);
    }

    void formatHoldsOnNewText()
    {
        Word::Document doc = open();
        const QString tmpDocx = m_dir.filePath(QStringLiteral("書式.docx"));
        // The two-paragraph box, and the empty one whose format sits on its
        // paragraph mark alone.
        for (const QString &box : {QStringLiteral("枠B"), QStringLiteral("枠C")}) {
            Range before = rangeOf(doc, box);
            before.Font().setName(Mincho);
            before.Font().setSize(8);
            before.ParagraphFormat().setAlignment(Word::wdAlignParagraphCenter);
            before.Paragraphs().setLineSpacingRule(Word::wdLineSpaceExactly);
            before.Paragraphs().setLineSpacing(10);
            // Three paragraphs, then none, then one. The empty text leaves nothing but a paragraph
            // mark to hold the format, and the text after it has to take its format from there.
            for (const QString &text : {QStringLiteral("一\r\n二\r\n三"), QString(), QStringLiteral("後")}) {
                Range r = rangeOf(doc, box);
                r.setText(text);
                QCOMPARE(r.Font().Name(), Mincho);
                QCOMPARE(r.Font().NameFarEast(), Mincho);
                QCOMPARE(r.Font().Size(), 8.0f);
                QCOMPARE(r.ParagraphFormat().Alignment(), int(Word::wdAlignParagraphCenter));
                QCOMPARE(r.Paragraphs().LineSpacingRule(), int(Word::wdLineSpaceExactly));
                QCOMPARE(r.Paragraphs().LineSpacing(), 10.0f);
            }
            rangeOf(doc, box).setText(QStringLiteral("一\r\n二"));
        }

        // What the engine writes out says the same, for every paragraph.
        doc.SaveCopyAs(tmpDocx, QStringLiteral("MS Word 2007 XML"));
        const auto boxes = docxxml::textBoxes(tmpDocx);
        for (const QString &box : {QStringLiteral("枠B"), QStringLiteral("枠C")}) {
            const auto paragraphs = boxes.value(box);
            QCOMPARE(paragraphs.size(), 2);
            for (const auto &p : paragraphs) {
                QCOMPARE(p.ascii, Mincho);
                QCOMPARE(p.eastAsia, Mincho);
                // The docx format counts font size in half points: 8 points are 16.
                QCOMPARE(p.sz, QStringLiteral("16"));
                QCOMPARE(p.jc, QStringLiteral("center"));
                QCOMPARE(p.lineRule, QStringLiteral("exact"));
                // An exact line height is stored in twentieths of a point: 10 points are 200.
                QCOMPARE(p.line, QStringLiteral("200"));
            }
            QCOMPARE(paragraphs[0].text, QStringLiteral("一"));
            QCOMPARE(paragraphs[1].text, QStringLiteral("二"));
        }
    }

    void alignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("docxJc");
        QTest::newRow("left") << int(Word::wdAlignParagraphLeft) << QStringLiteral("left");
        QTest::newRow("centre") << int(Word::wdAlignParagraphCenter) << QStringLiteral("center");
        QTest::newRow("right") << int(Word::wdAlignParagraphRight) << QStringLiteral("right");
        QTest::newRow("justify") << int(Word::wdAlignParagraphJustify) << QStringLiteral("both");
        QTest::newRow("distribute") << int(Word::wdAlignParagraphDistribute) << QStringLiteral("distribute");
    }

    void alignment()
    {
        QFETCH(int, alignment);
        QFETCH(QString, docxJc);
        Word::Document doc = open();
        Range r = rangeOf(doc, QStringLiteral("枠B"));
        // From distributed to anything else, and back, the last line follows.
        r.ParagraphFormat().setAlignment(Word::wdAlignParagraphDistribute);
        r.ParagraphFormat().setAlignment(alignment);
        // Written after the alignment is set, so both new paragraphs have to take it over.
        r.setText(QStringLiteral("一\r二"));
        QCOMPARE(r.ParagraphFormat().Alignment(), alignment);
        const QString docx = m_dir.filePath(QStringLiteral("揃え.docx"));
        doc.SaveCopyAs(docx, QStringLiteral("MS Word 2007 XML"));
        const auto paragraphs = docxxml::textBoxes(docx).value(QStringLiteral("枠B"));
        QCOMPARE(paragraphs.size(), 2);
        for (const auto &p : paragraphs) {
            // Left is the default: written as "left", "start" or not at all.
            const QString jc = p.jc.isEmpty() || p.jc == QLatin1String("start") ? QStringLiteral("left") : p.jc;
            QCOMPARE(jc, docxJc);
        }
    }

    void lineSpacingRules_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<float>("points");
        QTest::addColumn<int>("ruleAfter");
        QTest::addColumn<float>("pointsAfter");
        // Each rule first, then a pitch in points on top of it.
        QTest::newRow("single") << int(Word::wdLineSpaceSingle) << 12.0f << int(Word::wdLineSpaceSingle) << 12.0f;
        QTest::newRow("one and a half") << int(Word::wdLineSpace1pt5) << 18.0f << int(Word::wdLineSpace1pt5) << 18.0f;
        QTest::newRow("double") << int(Word::wdLineSpaceDouble) << 24.0f << int(Word::wdLineSpaceDouble) << 24.0f;
        QTest::newRow("at least") << int(Word::wdLineSpaceAtLeast) << 15.0f << int(Word::wdLineSpaceAtLeast) << 15.0f;
        QTest::newRow("exactly") << int(Word::wdLineSpaceExactly) << 9.5f << int(Word::wdLineSpaceExactly) << 9.5f;
        // Single, one and a half and double are 12, 18 and 24 points, so 12 points make one line
        // and 30 make 2.5 lines. None of those three rules fits that, and the rule turns into a
        // multiple.
        QTest::newRow("points on single make a multiple") << int(Word::wdLineSpaceSingle) << 30.0f
                                                          << int(Word::wdLineSpaceMultiple) << 30.0f;
    }

    void lineSpacingRules()
    {
        QFETCH(int, rule);
        QFETCH(float, points);
        QFETCH(int, ruleAfter);
        QFETCH(float, pointsAfter);
        Range r = rangeOf(openOncePerTest(), QStringLiteral("枠B"));
        // The rows share one document, so each starts from single spacing and not from what the
        // row before it left.
        r.Paragraphs().setLineSpacingRule(Word::wdLineSpaceSingle);
        r.Paragraphs().setLineSpacingRule(rule);
        r.Paragraphs().setLineSpacing(points);
        QCOMPARE(r.Paragraphs().LineSpacingRule(), ruleAfter);
        QCOMPARE(r.Paragraphs().LineSpacing(), pointsAfter);
    }

    void valuesTheEngineRefuses()
    {
        Word::Document doc = open();
        Range r = rangeOf(doc, QStringLiteral("枠A"));
        // Word's largest font size is 1638 points, so 1639 is the first whole number beyond it.
        for (float size : {0.0f, -3.0f, 1639.0f})
            QVERIFY_THROWS_EXCEPTION(EngineError, r.Font().setSize(size));
        // The alignments in alignment_data have the numbers 0 to 4, so -1 and 5 lie right outside
        // them.
        for (int alignment : {-1, 5, 9})
            QVERIFY_THROWS_EXCEPTION(EngineError, r.ParagraphFormat().setAlignment(alignment));
        for (int rule : {-1, 6})
            QVERIFY_THROWS_EXCEPTION(EngineError, r.Paragraphs().setLineSpacingRule(rule));
        // Under the exact rule the points are a fixed height. The refused values below must leave
        // this rule in place.
        r.Paragraphs().setLineSpacingRule(Word::wdLineSpaceExactly);
        for (float points : {0.0f, -1.0f, 1000.0f})
            QVERIFY_THROWS_EXCEPTION(EngineError, r.Paragraphs().setLineSpacing(points));
        // What was there before stays.
        QCOMPARE(r.Text(), QStringLiteral("あ\r"));
        QCOMPARE(r.Paragraphs().LineSpacingRule(), int(Word::wdLineSpaceExactly));
    }

    void aWordFileKeepsTheOrderAndTheTexts()
    {
        Word::Document doc = open();
        const auto body = shapefixture::bodyShapes();
        // The number in each text is the shape's place in the order, so a text that lands in
        // another place after reopening is noticed.
        for (int i = 0; i < body.size(); ++i)
            if (body[i].holdsText)
                doc.Shapes().Item(i + 1).TextFrame().TextRange().setText(QStringLiteral("箱%1").arg(i + 1));
        // Marks the document as changed, so the check after saving shows that writing a copy does
        // not clear the flag.
        doc.setSaved(false);
        const QString dotDoc = m_dir.filePath(QStringLiteral("往復.doc"));
        doc.SaveCopyAs(dotDoc, QStringLiteral("MS Word 97"));
        // A copy: the document stays where it was, unsaved changes and all.
        QVERIFY(doc.FullName().endsWith(QStringLiteral("図形.odt")));
        QVERIFY(!doc.Saved());

        const Word::Document again = m_app.Documents().Open(dotDoc);
        QCOMPARE(again.Shapes().Count(), body.size());
        for (int i = 0; i < body.size(); ++i) {
            const Word::Shape s = again.Shapes().Item(i + 1);
            QCOMPARE(s.HasTextFrame(), body[i].holdsText);
            if (body[i].holdsText)
                QCOMPARE(s.TextFrame().TextRange().Text(), QStringLiteral("箱%1\r").arg(i + 1));
        }
        m_doc = again;
    }
};

// Gives the tests a QCoreApplication, which has an event loop but no GUI.
QTEST_GUILESS_MAIN(WordShapes)
#include "tst_wordhost_shapes.moc"
