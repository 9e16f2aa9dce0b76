/*
 * Converts between logical and physical table rows by plain arithmetic, without looking at a
 * table. Heading rows map to themselves.
 */
#include "LogicalRows.h"
#include "engine/model/WordTables.h"

#include <climits>
#include <cstdint>

namespace wordhost {

int physicalRowOf(int logicalRow, int innerRowCnt, int titleRowCnt)
{
    if (logicalRow <= titleRowCnt)
        return logicalRow;
    // With 2 heading rows and blocks of 3, logical row 4 starts at 2 + 1 * 3 + 1 = 6. The 64-bit
    // product cannot overflow before it is clamped.
    const std::int64_t p = std::int64_t(titleRowCnt) + (std::int64_t(logicalRow) - titleRowCnt - 1) * innerRowCnt + 1;
    if (p > INT_MAX)
        return INT_MAX;
    if (p < INT_MIN)
        return INT_MIN;
    return int(p);
}

int logicalRowOf(int physicalRow, int innerRowCnt, int titleRowCnt)
{
    if (physicalRow <= titleRowCnt)
        return physicalRow;
    // Keeps the division below from dividing by zero.
    const std::int64_t block = innerRowCnt < 1 ? 1 : innerRowCnt;
    // p > T, so the quotient is not negative and truncation rounds down.
    const std::int64_t l = (std::int64_t(physicalRow) - titleRowCnt - 1) / block + titleRowCnt + 1;
    return l > INT_MAX ? INT_MAX : int(l);
}

LogicalBlock logicalBlockOf(int logicalRow, int innerRowCnt, int titleRowCnt)
{
    if (logicalRow <= titleRowCnt)
        return {logicalRow, engine::Word::wdCell, 1};
    return {physicalRowOf(logicalRow, innerRowCnt, titleRowCnt), engine::Word::wdRow, innerRowCnt};
}

} // namespace wordhost
