// Filling a document through its text: page jumps, placeholders, bookmarks and
// inserted files, on a document open in the form's docked engine.
#include "DocxXml.h"
#include "EngineProcesses.h"
#include "ModalAnswerer.h"
#include "TextFixture.h"
#include "engine/EngineError.h"
#include "engine/model/WordBookmarks.h"
#include "engine/model/WordSelection.h"
#include "engine/model/WordView.h"
#include "qvVaziVu.h"
#include "engine/model/WordApplication.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;
using namespace engine::Word;

namespace {

// The using declarations put the two state flags in a public section, so the tests can read them
// on any Form. initTestCase waits for both before touching the document, and init checks
// FwdfFileOpened again after each reopening.
class Form : public wordhost::TqvWordFormEx {
public:
    using TqvWordFormEx::TqvWordFormEx;
    using TqvWordFormEx::FwdfFileOpened;
    using TqvWordFormEx::IsCMShowingChanged;
};

// Has to match the fixture's text character for character, braces included.
// replaceEveryPlaceholderInTheMainText expects to find it twice.
const QString Placeholder = QStringLiteral("{氏名}");

} // namespace

// One form and one engine serve the whole run, while init opens a new copy of the document before
// each test function and each data row. Tests may therefore edit freely and need no particular
// order. They act through the form's wdf methods and check the result through the document model
// or a saved DOCX.
class TextMethods : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Paths of the two fixture files, written once in initTestCase. The first is the template init
    // copies from, so tests work on the copies; the second is what wdfInsertFile is given.
    QString m_five, m_insertable;
    // Shared by init and saveDocx and only ever counted up, so no file name comes back within a
    // run. QFile::copy refuses to overwrite, so a reused number would make init fail.
    int m_copies = 0;
    Form *m_form = nullptr;
    ModalAnswerer *m_answerer = nullptr;

    // Asked of the form anew on each call, because init changes the open document between tests.
    Document doc() const { return m_form->wdfWordDoc()->document(); }
    // Paragraphs end in "\r" here, which is why the tests put "\r" around a text to match a whole
    // paragraph.
    QString body() const { return doc().Content().Text(); }
    int page() const { return m_form->wdfWordApp()->Selection().Information(wdActiveEndPageNumber); }
    // Writes at the selection, to show where it is.
    void markSelection(const QString &marker) { m_form->wdfWordApp()->Selection().Range().InsertAfter(marker); }

    // Writes the current state to a new file on each call, so a test can save repeatedly and
    // compare successive states. The edited document itself is read back independently of the
    // form.
    QString saveDocx()
    {
        const QString path = m_dir.filePath(QStringLiteral("保存%1.docx").arg(++m_copies));
        doc().SaveCopyAs(path, QStringLiteral("MS Word 2007 XML"));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_five = m_dir.filePath(QStringLiteral("五頁.odt"));
        m_insertable = m_dir.filePath(QStringLiteral("挿入.odt"));
        textfixture::writeFivePages(m_five);
        textfixture::writeInsertable(m_insertable);
        // Nothing here may bring up a box, the engine's own included.
        m_answerer = new ModalAnswerer([](int, const SeenDialog &) { return QStringLiteral("OK"); });
        m_form = new Form;
        // The path is set before the form is shown; the wait below then covers both the form's
        // start-up and the opening of this file.
        m_form->setWdfFileFullPath(m_five);
        m_form->show();
        // Polls for up to 90 seconds, since engine and document come up asynchronously. Both flags
        // must hold in the same poll.
        QVERIFY(waitUntil([this] { return m_form->IsCMShowingChanged && m_form->FwdfFileOpened; }, 90000));
    }

    // Every test starts on a fresh copy of the five pages.
    void init()
    {
        const QString copy = m_dir.filePath(QStringLiteral("文書%1.odt").arg(++m_copies));
        QVERIFY(QFile::copy(m_five, copy));
        // Drops the previous test's edits. With the document still marked as modified, opening
        // another could bring up a question about saving, and any box seen fails cleanupTestCase.
        doc().setSaved(true);
        // An empty return value counts as a failed open.
        QVERIFY(!m_form->wdfWordFileOpen(copy, false).isEmpty());
        QVERIFY(m_form->FwdfFileOpened);
    }

    void cleanupTestCase()
    {
        // As in init, the last test's edits must not lead to a question while closing.
        doc().setSaved(true);
        m_form->close();
        delete m_form;
        // Checked only after the form is closed and deleted, so that a box raised during shutdown
        // counts too.
        QVERIFY(m_answerer->seen.isEmpty());
        delete m_answerer;
        // Engine processes may need a moment to end, so their absence is polled for up to 15
        // seconds instead of being tested once.
        QVERIFY(waitUntil([] { return enginePids().isEmpty(); }, 15000));
    }

    // A form that was never shown or given a file must ignore each call. The other form's document
    // stays open meanwhile and must not be touched either.
    void withoutADocumentNothingHappens()
    {
        Form idle;
        // A range borrowed from the open document serves as a known value: if an idle call
        // assigned the form's range, the comparison at the end would show it.
        const Range before = doc().Bookmarks().Item(QStringLiteral("宛名")).Range();
        idle.setWdfRange(before);
        const auto enabled = [&idle] {
            return QList<bool>{idle.btnZoomDown->isEnabled(), idle.btnZoomUp->isEnabled(),
                               idle.btnZoomPageWhole->isEnabled(), idle.btnZoomPageWidth->isEnabled()};
        };
        // Taken before the clicks, so the test demands only that the button states stay the same,
        // not which states they are.
        const auto buttons = enabled();
        idle.btnZoomDownClick(idle.btnZoomDown);
        idle.btnZoomUpClick(idle.btnZoomUp);
        idle.btnZoomPageWholeClick(idle.btnZoomPageWhole);
        idle.btnZoomPageWidthClick(idle.btnZoomPageWidth);
        idle.wdfJumpPage(3);
        idle.wdfReplaceString(Placeholder, QStringLiteral("x"));
        idle.wdfReplaceBookMark(QStringLiteral("宛名"), QStringLiteral("x"));
        QCOMPARE(idle.wdfGetBookMarkText(QStringLiteral("宛名")), QString());
        idle.wdfInsertFile(m_dir.filePath(QStringLiteral("ない.odt")), 1); // not even the missing file is noticed
        idle.wdfInsertFile(m_insertable, 1);
        QCOMPARE(enabled(), buttons);
        QVERIFY(idle.wdfRange() == before);
        // Still unmodified, so nothing done on the idle form reached the open document.
        QVERIFY(doc().Saved());
    }

    void jumpPage()
    {
        m_form->wdfJumpPage(3);
        QCOMPARE(page(), 3);
        markSelection(QStringLiteral("★"));
        // The marker stands between the previous paragraph's end and "頁3", so the jump put the
        // cursor at the very start of the page, not merely somewhere on it.
        QVERIFY(body().contains(QStringLiteral("\r★頁3\r")));

        // Page 1 is the very start, through the predefined bookmark.
        m_form->wdfJumpPage(1);
        QCOMPARE(page(), 1);
        // A different marker from the one on page 3, so the earlier insertion cannot satisfy the
        // next check.
        markSelection(QStringLiteral("☆"));
        QVERIFY(body().startsWith(QStringLiteral("☆頁1\r")));

        // Past the last page the engine goes to the last one; before the first it
        // stays where it is. Neither is an error.
        m_form->wdfJumpPage(99);
        QCOMPARE(page(), 5);
        // Starting from page 4 makes "stays" distinguishable: a jump to 0 that was clamped to the
        // first page would give 1, and one that went to the end would give 5.
        m_form->wdfJumpPage(4);
        m_form->wdfJumpPage(0);
        QCOMPARE(page(), 4);
        m_form->wdfJumpPage(-1);
        QCOMPARE(page(), 4);
        QVERIFY(m_answerer->seen.isEmpty());
    }

    void replaceEveryPlaceholderInTheMainText()
    {
        // The cursor between the two: replacing starts from the top all the same.
        m_form->wdfJumpPage(3);
        const Range marker = doc().Bookmarks().Item(QStringLiteral("宛名")).Range();
        // Planted as a known value; the last check shows that replacing text does not move the
        // form's own range.
        m_form->setWdfRange(marker);
        m_form->wdfReplaceString(Placeholder, QStringLiteral("佐藤花子"));
        const QString text = body();
        // Two hits prove that the search did not begin at the cursor and miss a placeholder above
        // it.
        QCOMPARE(text.count(QStringLiteral("佐藤花子")), 2);
        QVERIFY(!text.contains(Placeholder));
        QVERIFY(text.contains(QStringLiteral("山田太郎 様 佐藤花子\r")));
        QVERIFY(m_form->wdfRange() == marker);
    }

    // Each search text, apart from the absent one, has a special meaning in some pattern syntax.
    // Equal before and after columns mean that nothing may be replaced.
    void placeholdersAreLiteral_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString page2 = QStringLiteral("$NAME$ と a.b と axb と ^p");
        QTest::newRow("dollars") << QStringLiteral("$NAME$") << page2 << QStringLiteral("■ と a.b と axb と ^p");
        // Read as a regular expression, "a.b" would match "axb" as well, so the untouched "axb"
        // shows that the dot is taken literally.
        QTest::newRow("a dot") << QStringLiteral("a.b") << page2 << QStringLiteral("$NAME$ と ■ と axb と ^p");
        QTest::newRow("a caret sequence") << QStringLiteral("^p") << page2 << QStringLiteral("$NAME$ と a.b と axb と ■");
        // As a character class this would match each single 頁, a character the page headings
        // contain. Taken literally it occurs nowhere.
        QTest::newRow("brackets") << QStringLiteral("[頁]") << page2 << page2;
        QTest::newRow("not there") << QStringLiteral("存在しない") << page2 << page2;
    }

    void placeholdersAreLiteral()
    {
        QFETCH(QString, find);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString old = body();
        // Guards the expectation: if the fixture lacked this paragraph, the replacement in
        // expected would do nothing and the test would compare the wrong thing.
        QVERIFY(old.contains(QLatin1Char('\r') + before + QLatin1Char('\r')));
        m_form->wdfReplaceString(find, QStringLiteral("■"));
        QString expected = old;
        // Only this one paragraph is changed in the old text, so comparing the whole body also
        // catches a replacement made elsewhere.
        expected.replace(QLatin1Char('\r') + before + QLatin1Char('\r'), QLatin1Char('\r') + after + QLatin1Char('\r'));
        QCOMPARE(body(), expected);
        // Nothing found leaves the document unchanged, its modified flag included.
        QCOMPARE(doc().Saved(), before == after);
    }

    void bookmarkTextIsReadWhole()
    {
        QCOMPARE(m_form->wdfGetBookMarkText(QStringLiteral("宛名")), QStringLiteral("山田太郎"));
        // Reading a bookmark also leaves the form's range on it.
        QCOMPARE(m_form->wdfRange().Text(), QStringLiteral("山田太郎"));
        QCOMPARE(m_form->wdfGetBookMarkText(QStringLiteral("長文")), textfixture::longBookmarkText());
        QCOMPARE(*docxxml::bookmarkText(saveDocx(), QStringLiteral("長文")), textfixture::longBookmarkText());
    }

    void refillingABookmark()
    {
        const QString name = QStringLiteral("宛名");
        // Looks at one refill in three ways: the form's own reading, the line around the bookmark,
        // and the bookmark in a saved file. For 田中次郎 the line must be "宛名：田中次郎 様 {氏名}".
        const auto check = [&](const QString &text) {
            QCOMPARE(m_form->wdfGetBookMarkText(name), text);
            QVERIFY2(body().contains(QStringLiteral("\r宛名：%1 様 {氏名}\r").arg(text)), qPrintable(body()));
            // The optional keeps an empty bookmark apart from a missing one: after emptying, an
            // empty string is expected, not nullopt.
            QCOMPARE(docxxml::bookmarkText(saveDocx(), name), std::optional<QString>(text));
        };
        m_form->wdfReplaceBookMark(name, QStringLiteral("鈴木一郎"));
        QCOMPARE(m_form->wdfRange().Text(), QStringLiteral("鈴木一郎"));
        // This second refill can only work if the first left the bookmark around its new text.
        m_form->wdfReplaceBookMark(name, QStringLiteral("田中次郎"));
        QCOMPARE(m_form->wdfRange().Text(), QStringLiteral("田中次郎"));
        check(QStringLiteral("田中次郎"));
        QVERIFY(!body().contains(QStringLiteral("鈴木")));
        // Emptied, the bookmark stays, and nothing around it goes.
        m_form->wdfReplaceBookMark(name, QString());
        check(QString());
        m_form->wdfReplaceBookMark(name, QStringLiteral("高橋"));
        check(QStringLiteral("高橋"));
        // Over two paragraphs.
        m_form->wdfReplaceBookMark(name, QStringLiteral("上\r\n下"));
        // The CR LF pair arrives as a single paragraph mark, and the bookmark spans both
        // paragraphs.
        QCOMPARE(m_form->wdfGetBookMarkText(name), QStringLiteral("上\r下"));
        QCOMPARE(docxxml::bookmarkText(saveDocx(), name), std::optional<QString>(QStringLiteral("上\r下")));
    }

    void aMissingBookmarkChangesNothing()
    {
        const Range marker = doc().Bookmarks().Item(QStringLiteral("宛名")).Range();
        m_form->setWdfRange(marker);
        const QString old = body();
        m_form->wdfReplaceBookMark(QStringLiteral("ない"), QStringLiteral("x"));
        QCOMPARE(m_form->wdfGetBookMarkText(QStringLiteral("ない")), QString());
        QCOMPARE(body(), old);
        QVERIFY(doc().Saved());
        QVERIFY(m_form->wdfRange() == marker);
        // nullopt means that the failed replacement did not create the bookmark either.
        QCOMPARE(docxxml::bookmarkText(saveDocx(), QStringLiteral("ない")), std::nullopt);
    }

    void insertFileAfterABreak_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("0 continuous section") << 0;
        QTest::newRow("1 page break") << 1;
        QTest::newRow("2 next-page section") << 2;
    }

    // Inserts at the end of the document with each break type, then checks text, section and page
    // breaks in a saved copy. The fixture's four page breaks must remain, so type 1 gives five in
    // total and the section types still four.
    void insertFileAfterABreak()
    {
        QFETCH(int, type);
        // The insertion happens at the selection, so the cursor goes to the end of the document
        // first.
        doc().Bookmarks().Item(QStringLiteral("\\EndOfDoc")).Select();
        m_form->wdfInsertFile(m_insertable, type);
        // Read back from the saved file: the break, then the file's paragraphs.
        const auto ps = docxxml::bodyParagraphs(saveDocx());
        // -1 stands for "not found"; the check after the loop rejects it before either value is
        // used as an index.
        qsizetype last = -1, first = -1;
        for (qsizetype k = 0; k < ps.size(); ++k) {
            if (ps[k].text == QStringLiteral("終わり"))
                last = k;
            else if (ps[k].text == textfixture::insertableFirstParagraph())
                first = k;
        }
        // The last condition guarantees a paragraph after the first inserted one, which the next
        // line reads.
        QVERIFY(last >= 0 && first > last && first + 1 < ps.size());
        QCOMPARE(ps[first + 1].text, QStringLiteral("二段落目"));
        // A break may leave paragraphs of its own between the old text and the inserted text, but
        // they must be empty.
        for (qsizetype k = last + 1; k < first; ++k)
            QCOMPARE(ps[k].text, QString());
        switch (type) {
        case 0:
            // A higher section number shows that the inserted text begins in a new section, while
            // a plain page break has to stay in the same one.
            QVERIFY(ps[first].section > ps[last].section);
            QCOMPARE(ps[first].sectionType, QStringLiteral("continuous"));
            QVERIFY(!ps[first].pageBreak);
            break;
        case 1:
            QCOMPARE(ps[first].section, ps[last].section);
            QVERIFY(ps[first].pageBreak);
            break;
        default:
            QVERIFY(ps[first].section > ps[last].section);
            QCOMPARE(ps[first].sectionType, QStringLiteral("nextPage"));
            break;
        }
        // Every later page break of the fixture is still where it was.
        QCOMPARE(std::count_if(ps.begin(), ps.end(), [](const auto &p) { return p.pageBreak; }), type == 1 ? 5 : 4);
    }

    void aFileThatCannotBeReadChangesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("ない.odt"));
        QTest::newRow("a folder") << m_dir.path();
    }

    void aFileThatCannotBeReadChangesNothing()
    {
        QFETCH(QString, path);
        // With the cursor in the middle and a page break requested, a break inserted before the
        // file failed to load would show up in the body.
        m_form->wdfJumpPage(3);
        const QString old = body();
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, m_form->wdfInsertFile(path, 1));
        QCOMPARE(body(), old);
        QVERIFY(doc().Saved());
    }
};

QTEST_MAIN(TextMethods)
#include "tst_wordhost_text.moc"
