#pragma once
#include "TransferFields.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace voucherpad {

// A ledger: a CSV a spreadsheet exported, one transfer per row, headed by the
// form's captions. Lines are counted as in the file, the header being line 1;
// a row whose quoted cells hold line breaks is known by the line it starts on.
struct LedgerRow {
    int line = 0;
    // Its number among the ledger's rows (empty lines are none), refused
    // rows counted too: the same in every run of the same file.
    int number = 0;
    TransferValues values;
};

// A row that is not written, or a remark on the header; column is the header's
// name for it (empty when the whole line is meant).
struct LedgerNotice {
    int line = 0;
    QString column;
    QString reason;
    // The refused row's number (as LedgerRow's); 0 for the header.
    int number = 0;
};

struct Ledger {
    // The encoding the text was read in: "UTF-8" or "Shift_JIS".
    QString encoding;
    QList<LedgerRow> rows;
    // How many rows the ledger has, refused ones too.
    int rowCount = 0;
    // Rows not written, with why; the other rows are.
    QList<LedgerNotice> refused;
    // Remarks that cost no row: a column no field is named by.
    QList<LedgerNotice> remarks;
    // Set when nothing of the file can be read (no header, an unknown
    // encoding, two columns for one field): then there are no rows.
    QString error;
};

// The encoding names --encoding takes, as the reader calls them: "UTF-8" or
// "Shift_JIS" (CP932, as Japanese spreadsheets write it); empty when unknown.
QString ledgerEncodingFor(const QString &name);
// UTF-8 when the bytes begin with its mark or are valid UTF-8, Shift_JIS otherwise.
QString detectLedgerEncoding(const QByteArray &data);
// Reads a whole ledger; `encoding` empty detects it.
Ledger readLedger(const QByteArray &data, const QString &encoding = {});

} // namespace voucherpad
