// The conversion between logical rows (heading rows, then blocks of rows) and
// the table's physical rows.
#include "LogicalRows.h"
#include "engine/model/WordTables.h"

#include <QtTest>
#include <climits>

using namespace wordhost;

// Checks the arithmetic that turns a physical table row into a logical one and back, with no
// engine involved. Heading rows count one by one, and a later logical row stands for a block of
// physical rows. Two data-driven tests pin single values, including the edges of int; a round trip
// joins both directions; the last test checks the first row, unit and count that logicalBlockOf
// returns.
class LogicalRows : public QObject {
    Q_OBJECT
private slots:
    void physicalToLogical_data()
    {
        QTest::addColumn<int>("physical");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("logical");
        // One heading row, blocks of two: 1 | 2 3 | 4 5.
        QTest::newRow("heading") << 1 << 2 << 1 << 1;
        QTest::newRow("first block, top") << 2 << 2 << 1 << 2;
        QTest::newRow("first block, bottom") << 3 << 2 << 1 << 2;
        QTest::newRow("second block, top") << 4 << 2 << 1 << 3;
        QTest::newRow("second block, bottom") << 5 << 2 << 1 << 3;
        QTest::newRow("no headings, single rows") << 7 << 1 << 0 << 7;
        // Row 10 is the 7th after three headings. Blocks of three put it in the third block, so
        // the logical row is 3 + 3 = 6.
        QTest::newRow("three headings, blocks of three") << 10 << 3 << 3 << 6;
        QTest::newRow("row 0 stays") << 0 << 2 << 0 << 0;
        QTest::newRow("a block size below 1 counts as 1") << 5 << 0 << 1 << 5;
        QTest::newRow("negative block size") << 5 << -3 << 1 << 5;
        QTest::newRow("largest row") << INT_MAX << 1 << 0 << INT_MAX;
        // INT_MAX minus -5 does not fit an int, so a negative heading count must not enter the sum
        // as it stands.
        QTest::newRow("largest row, negative headings") << INT_MAX << 1 << -5 << INT_MAX;
    }

    void physicalToLogical()
    {
        QFETCH(int, physical);
        QFETCH(int, inner);
        QFETCH(int, title);
        QFETCH(int, logical);
        QCOMPARE(logicalRowOf(physical, inner, title), logical);
    }

    void logicalToPhysical_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("physical");
        QTest::newRow("heading") << 1 << 2 << 1 << 1;
        QTest::newRow("first block") << 2 << 2 << 1 << 2;
        QTest::newRow("second block") << 3 << 2 << 1 << 4;
        QTest::newRow("third block") << 4 << 2 << 1 << 6;
        QTest::newRow("identity") << 9 << 1 << 0 << 9;
        // This block would start at (INT_MAX - 1) * 3 + 1, far beyond int, so the result stops at
        // INT_MAX.
        QTest::newRow("past the int range") << INT_MAX << 3 << 0 << INT_MAX;
    }

    void logicalToPhysical()
    {
        QFETCH(int, logical);
        QFETCH(int, inner);
        QFETCH(int, title);
        QFETCH(int, physical);
        QCOMPARE(physicalRowOf(logical, inner, title), physical);
    }

    // Every physical row of a block maps back to the block's logical row.
    void roundTrip()
    {
        for (int title = 0; title <= 3; ++title)
            for (int inner = 1; inner <= 4; ++inner)
                for (int l = 1; l <= 20; ++l) {
                    const int p = physicalRowOf(l, inner, title);
                    // A heading is one physical row whatever the block size. With title 1 and
                    // inner 2, logical row 3 gives p = 4, and rows 4 and 5 must both map back to
                    // 3.
                    const int rows = l <= title ? 1 : inner;
                    for (int k = 0; k < rows; ++k)
                        QCOMPARE(logicalRowOf(p + k, inner, title), l);
                }
    }

    void headingOrBody()
    {
        const LogicalBlock heading = logicalBlockOf(1, 2, 1);
        QCOMPARE(heading.firstRow, 1);
        QCOMPARE(heading.unit, int(engine::Word::wdCell));
        QCOMPARE(heading.count, 1);
        const LogicalBlock body = logicalBlockOf(3, 2, 1);
        QCOMPARE(body.firstRow, 4);
        QCOMPARE(body.unit, int(engine::Word::wdRow));
        QCOMPARE(body.count, 2);
    }
};

QTEST_APPLESS_MAIN(LogicalRows)
#include "tst_wordhost_logicalrows.moc"
