#pragma once
// Logical rows of a table: TitleRowCnt heading rows, each a row of its own, then
// blocks of InnerRowCnt physical rows, each one logical row.

namespace wordhost {

// Where a logical row lies, and how its range is grown from its first cell: a
// body block by whole rows (wdRow, the block size), a heading row by one more
// cell (wdCell, 1).
struct LogicalBlock {
    int firstRow; // physical, 1-based
    int unit; // engine::Word::wdRow or wdCell
    int count;
};

// The first physical row of logical row L (P(L) below the heading rows). Past
// the int range the result is INT_MAX, a row no table has.
int physicalRowOf(int logicalRow, int innerRowCnt, int titleRowCnt);
// The logical row of physical row p. A block size below 1 counts as 1, so that
// no value makes the conversion fail.
int logicalRowOf(int physicalRow, int innerRowCnt, int titleRowCnt);
// Heading or body: the range a clear or a delete of logical row L works on.
LogicalBlock logicalBlockOf(int logicalRow, int innerRowCnt, int titleRowCnt);

} // namespace wordhost
