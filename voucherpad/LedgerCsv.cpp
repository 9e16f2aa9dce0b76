/*
 * Turns the bytes of a CSV file into numbered transfer rows. The encoding is named or detected,
 * the text is decoded and split into records, the header assigns columns to fields, and each row's
 * values go through the fields' own character rules. A fault that concerns the whole file sets the
 * error and returns before any row is read. A fault in one row puts a notice among the refused,
 * and reading goes on with the next row.
 */
#include "LedgerCsv.h"

#include <QScopeGuard>
#include <QStringDecoder>

namespace voucherpad {

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");

struct Record {
    int line = 0;
    QStringList cells;
    // A quoted cell ran to the end of the file.
    bool unclosed = false;
};

// RFC 4180 as spreadsheets write it: a quoted cell may hold commas, quotes
// (doubled) and line breaks; lines end in CRLF, LF or CR.
QList<Record> records(const QString &text)
{
    QList<Record> out;
    Record current{1, {}};
    QString cell;
    bool quoted = false;
    // Separates a cell that has begun from an untouched one. A quote opens a quoted cell only at
    // the very start, so a"b keeps its quote as text, and a last line holding nothing but "" still
    // counts as a record.
    bool cellStarted = false;
    int line = 1;
    const auto endCell = [&] {
        current.cells << cell;
        cell.clear();
        cellStarted = false;
    };
    // The pending cell is closed first, so an empty line becomes a record with one empty cell,
    // which readLedger later passes over as blank.
    const auto endRecord = [&](int nextLine) {
        endCell();
        out << current;
        current = {nextLine, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one character of text: "a""b" gives a"b. The
                // index skips the second quote, which would otherwise close the cell.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
                continue;
            }
            // Every kind of line break inside quotes is stored as a single LF. CRLF is taken as a
            // pair, or the line count would run ahead of the file.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                cell += QLatin1Char('\n');
                ++i;
                ++line;
                continue;
            }
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                cell += QLatin1Char('\n');
                ++line;
                continue;
            }
            cell += c;
            continue;
        }
        if (c == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == QLatin1Char(',')) {
            endCell();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord(line);
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // The last line may have no line break of its own.
    current.unclosed = quoted;
    // For a file ending in "a," the last cell is empty and not started, but the record already
    // holds one cell, so the empty one is still added. After a final line break nothing is pending
    // and no extra record appears.
    if (cellStarted || !current.cells.isEmpty() || !cell.isEmpty())
        endRecord(line);
    return out;
}

// The row number stays 0 here, which is right for the header; readLedger fills it in for refused
// rows.
LedgerNotice notice(int line, const QString &column, const QString &reason)
{
    LedgerNotice n;
    n.line = line;
    n.column = column;
    n.reason = reason;
    return n;
}

bool blank(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// Line breaks and the space are given by name, since they could not be seen between brackets.
QString shown(QChar c)
{
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        return QStringLiteral("改行");
    if (c == QLatin1Char(' '))
        return QStringLiteral("空白");
    return QStringLiteral("「%1」").arg(c);
}

// Why a field refuses a value, in the words of a form that refuses the character.
QString refusalReason(Field f, QChar c)
{
    // The wording has to agree with acceptsChar: the default covers the fields that refuse nothing
    // but line breaks.
    switch (f) {
    case Field::Amount:
        return QStringLiteral("%1は%2に入れられません（半角の数字だけです）．").arg(shown(c), labelOf(f));
    case Field::PostalCode:
    case Field::Telephone:
        return QStringLiteral("%1は%2に入れられません（半角の数字とハイフンだけです）．").arg(shown(c), labelOf(f));
    default: return QStringLiteral("%1は%2に入れられません．").arg(shown(c), labelOf(f));
    }
}

} // namespace

QString ledgerEncodingFor(const QString &name)
{
    // Case, hyphens and underscores do not count, so "Shift-JIS" and "shift_jis" both become
    // "shiftjis".
    const QString n = name.trimmed().toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (n == QLatin1String("utf8") || n == QLatin1String("utf8bom"))
        return QStringLiteral("UTF-8");
    if (n == QLatin1String("shiftjis") || n == QLatin1String("sjis") || n == QLatin1String("cp932")
        || n == QLatin1String("windows31j") || n == QLatin1String("ms932"))
        return QStringLiteral("Shift_JIS");
    return {};
}

QString detectLedgerEncoding(const QByteArray &data)
{
    if (data.startsWith(Utf8Mark))
        return QStringLiteral("UTF-8");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder decodes once its result is taken.
    const QString decoded = utf8(data);
    // Shift_JIS is only what remains when the bytes are not valid UTF-8; whether they can be read
    // as such shows when readLedger decodes them. Plain ASCII and empty data count as UTF-8.
    return utf8.hasError() ? QStringLiteral("Shift_JIS") : QStringLiteral("UTF-8");
}

Ledger readLedger(const QByteArray &data, const QString &encoding)
{
    Ledger ledger;
    ledger.encoding = encoding.isEmpty() ? detectLedgerEncoding(data) : ledgerEncodingFor(encoding);
    if (ledger.encoding.isEmpty()) {
        ledger.error = QStringLiteral("文字コード「%1」は読めません（UTF-8 か Shift_JIS です）．").arg(encoding);
        return ledger;
    }
    QStringDecoder decode(
        ledger.encoding == QLatin1String("UTF-8") ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("Shift_JIS"));
    const QByteArray body = data.startsWith(Utf8Mark) ? data.mid(Utf8Mark.size()) : data;
    const QString text = decode(body);
    if (decode.hasError()) {
        ledger.error
            = QStringLiteral("%1 として読めない文字があります．文字コードを確かめてください．").arg(ledger.encoding);
        return ledger;
    }
    const QList<Record> all = records(text);
    if (all.isEmpty() || blank(all.first().cells)) {
        ledger.error = QStringLiteral("1行目に見出しがありません．");
        return ledger;
    }

    // Column by column, the field it fills (-1: none).
    const QStringList header = all.first().cells;
    QList<int> fieldOfColumn;
    std::array<int, FieldCount> columnOfField;
    // A field without a column keeps -1. For the header 氏名,金額 the entry of Amount becomes 1 and
    // that of Name 0.
    columnOfField.fill(-1);
    for (int col = 0; col < header.size(); ++col) {
        const auto f = fieldForLabel(header[col]);
        fieldOfColumn << (f ? indexOf(*f) : -1);
        if (!f) {
            if (!header[col].trimmed().isEmpty())
                ledger.remarks << notice(
                    1, header[col], QStringLiteral("どの欄の名前でもないので，この列は読みません．"));
            continue;
        }
        // Captions are compared as fields, not as text, so 住所1 beside 住所１ is also a duplicate and
        // stops the whole file.
        if (columnOfField[indexOf(*f)] >= 0) {
            ledger.error = QStringLiteral("1行目：「%1」の列が二つあります．").arg(labelOf(*f));
            return ledger;
        }
        columnOfField[indexOf(*f)] = col;
    }
    if (std::ranges::all_of(columnOfField, [](int c) { return c < 0; })) {
        ledger.error = QStringLiteral("1行目の見出しに欄の名前（%1 など）がありません．").arg(labelOf(Field::Amount));
        return ledger;
    }
    for (int i = 0; i < FieldCount; ++i)
        if (columnOfField[i] < 0)
            ledger.remarks << notice(1, labelOf(fieldAt(i)), QStringLiteral("この欄の列がないので，空けておきます．"));

    int number = 0;
    for (qsizetype r = 1; r < all.size(); ++r) {
        const Record &rec = all[r];
        // A spreadsheet's empty lines are no transfers.
        if (blank(rec.cells))
            continue;
        ++number;
        const qsizetype refusedBefore = ledger.refused.size();
        // Runs whenever this pass of the loop ends, by continue too, and gives the row's number to
        // the notices added during it.
        const auto numbered = qScopeGuard([&] {
            for (qsizetype i = refusedBefore; i < ledger.refused.size(); ++i)
                ledger.refused[i].number = number;
        });
        // Tested before the cell count, because the open quote has swallowed the rest of the file
        // and the count would say nothing useful.
        if (rec.unclosed) {
            ledger.refused << notice(
                rec.line, {}, QStringLiteral("引用符（\"）が閉じていないので，この行から終わりまでを読めません．"));
            continue;
        }
        // From here on a row has a cell for every header column, which the lookup by columnOfField
        // relies on.
        if (rec.cells.size() < header.size()) {
            ledger.refused << notice(rec.line, {},
                QStringLiteral("列が足りません（見出しは%1列，この行は%2列）．")
                    .arg(header.size())
                    .arg(rec.cells.size()));
            continue;
        }
        // Surplus cells are tolerated while blank: under three captions "a,b,c,," passes and
        // "a,b,c,d" is refused.
        bool extra = false;
        for (qsizetype col = header.size(); col < rec.cells.size(); ++col)
            extra = extra || !rec.cells[col].trimmed().isEmpty();
        if (extra) {
            ledger.refused << notice(rec.line, {},
                QStringLiteral("列が多すぎます（見出しは%1列，この行は%2列）．")
                    .arg(header.size())
                    .arg(rec.cells.size()));
            continue;
        }
        LedgerRow row{rec.line, number, {}};
        bool ok = true;
        // The first refused character ends the row, so a row gets at most one notice. Values are
        // not trimmed: an amount with a leading space is refused for that space.
        for (int i = 0; i < FieldCount && ok; ++i) {
            if (columnOfField[i] < 0)
                continue;
            const QString value = rec.cells[columnOfField[i]];
            const qsizetype bad = firstRefused(fieldAt(i), value);
            if (bad >= 0) {
                ledger.refused << notice(rec.line, labelOf(fieldAt(i)), refusalReason(fieldAt(i), value[bad]));
                ok = false;
            }
            row.values[i] = value;
        }
        if (ok)
            ledger.rows << row;
    }
    // Each counted row ended either in rows or in refused, so this equals the sizes of both
    // together.
    ledger.rowCount = number;
    return ledger;
}

} // namespace voucherpad
