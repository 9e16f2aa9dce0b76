// A ledger a spreadsheet exported, read into transfers with the form's own
// rules: both encodings Japanese spreadsheets write, quoted cells, the
// captions as headers, and the rows the form's fields would refuse.
#include "LedgerCsv.h"

#include <QFile>
#include <QtTest>

using namespace voucherpad;

namespace {

// LEDGERS is a string literal set by the build and joined to the slash at compile time. A file
// that cannot be opened gives empty data, so the test fails at its first comparison rather than
// here.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(LEDGERS "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Eight captions, so a complete row in the tests below has seven commas. It is kept as UTF-8 bytes
// so that rows can be appended directly.
const QByteArray Header = QStringLiteral("金額,加入者名,郵便番号,住所１,住所２,団体名,氏名,電話番号\r\n").toUtf8();

// One notice per line as "line:column:reason". A notice about a whole row has an empty column and
// reads like "2::reason". Column and reason are filled in by one arg call, so a percent sign in
// the first cannot be taken for a placeholder.
QString notices(const QList<LedgerNotice> &list)
{
    QStringList out;
    for (const auto &n : list)
        out << QStringLiteral("%1:%2:%3").arg(n.line).arg(n.column, n.reason);
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Drives readLedger with whole byte arrays and checks the Ledger it returns: encoding, error,
// rows, refused lines and remarks. An error means nothing was read, whereas refused lines leave
// the other rows in place. Slots ending in _data supply the table for the slot of the same name,
// which runs once per table row.
class LedgerCsvTest : public QObject {
    Q_OBJECT
private slots:
    // The same twelve transfers, once as UTF-8 with its mark and once as CP932.
    void bothEncodingsGiveTheSameRows()
    {
        const Ledger utf8 = readLedger(fixture(QStringLiteral("transfers12-utf8bom.csv")));
        const Ledger cp932 = readLedger(fixture(QStringLiteral("transfers12-cp932.csv")));
        QCOMPARE(utf8.encoding, QStringLiteral("UTF-8"));
        QCOMPARE(cp932.encoding, QStringLiteral("Shift_JIS"));
        QVERIFY2(utf8.error.isEmpty() && cp932.error.isEmpty(), qPrintable(utf8.error + cp932.error));
        // Compared as text before the row count, so a failure prints which lines were refused and
        // why.
        QCOMPARE(notices(utf8.refused), QString());
        QCOMPARE(utf8.rows.size(), 12);
        QCOMPARE(cp932.rows.size(), 12);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(cp932.rows[i].line, i + 2);
            QCOMPARE(cp932.rows[i].number, i + 1);
            QCOMPARE(cp932.rows[i].values, utf8.rows[i].values);
        }
        // Characters only CP932 has, and the first row as the form's defaults hold it.
        QCOMPARE(cp932.rows[9].values[indexOf(Field::Subscriber)], QStringLiteral("髙橋商店"));
        QCOMPARE(cp932.rows[7].values[indexOf(Field::Address2)], QStringLiteral("丸の内ビル①号館"));
        QCOMPARE(cp932.rows[7].values[indexOf(Field::Subscriber)], QStringLiteral("株式会社　～波～"));
        // Compares the whole list, which also fixes the order of the fields in values.
        QCOMPARE(cp932.rows[0].values,
            (TransferValues{QStringLiteral("31500"), QStringLiteral("株式会社青葉システム"), QStringLiteral("150-0002"),
                QStringLiteral("東京都渋谷区渋谷2-15-1"), QStringLiteral("青葉ビル３階"),
                QStringLiteral("□□□□ソフト株式会社"), QStringLiteral("□□\u3000□"), QStringLiteral("03-1234-5678")}));
    }

    void theEncodingIsDetectedOrNamed_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("read");
        const QByteArray body = Header + QStringLiteral("100,東西商事,,,,,,\r\n").toUtf8();
        // The same text in other bytes, so both encodings must give the same subscriber.
        const QByteArray sjis = QStringEncoder("Shift_JIS")(QString::fromUtf8(body));
        QTest::newRow("UTF-8 without its mark") << body << QString() << QStringLiteral("UTF-8") << true;
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF") + body << QString() << QStringLiteral("UTF-8") << true;
        QTest::newRow("Shift_JIS") << sjis << QString() << QStringLiteral("Shift_JIS") << true;
        // The names cp932 and SJIS both have to be reported as Shift_JIS, whatever their letter
        // case.
        QTest::newRow("named cp932") << sjis << QStringLiteral("cp932") << QStringLiteral("Shift_JIS") << true;
        QTest::newRow("named sjis") << sjis << QStringLiteral("SJIS") << QStringLiteral("Shift_JIS") << true;
        // A named encoding is not overruled by detection: these bytes are no valid UTF-8, so the
        // read fails, yet the encoding reported is still the one asked for.
        QTest::newRow("named utf-8, but Shift_JIS")
            << sjis << QStringLiteral("utf-8") << QStringLiteral("UTF-8") << false;
        // An unknown name fails even though the data itself is readable, and leaves the encoding
        // empty.
        QTest::newRow("an unknown name") << body << QStringLiteral("latin9") << QString() << false;
    }
    void theEncodingIsDetectedOrNamed()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, named);
        QFETCH(QString, encoding);
        QFETCH(bool, read);
        const Ledger l = readLedger(data, named);
        QCOMPARE(l.encoding, encoding);
        QCOMPARE(l.error.isEmpty(), read);
        if (read) {
            QCOMPARE(l.rows.size(), 1);
            QCOMPARE(l.rows[0].values[indexOf(Field::Subscriber)], QStringLiteral("東西商事"));
        } else {
            // A failed read must give no rows at all, not those decoded before the trouble.
            QVERIFY(l.rows.isEmpty());
            QVERIFY(!l.error.isEmpty());
        }
    }

    // Each bad line is refused with its line and reason, or read as meant; the
    // good row after it is always written.
    void badRows_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("refused"); // "line:column:part of the reason", or empty
        QTest::addColumn<QStringList>("subscribers"); // of the rows read, in order
        // Follows the bad line in most cases, to show that reading carries on after a refusal.
        const QString good = QStringLiteral("200,良い行,100-0001,,,,,03-0000-0000\r\n");
        QTest::newRow("a letter in the amount")
            << QStringLiteral("31a00,甲,,,,,,\r\n") + good << QStringLiteral("2:金額:「a」は金額に入れられません")
            << QStringList{QStringLiteral("良い行")};
        // Full-width digits are refused, not converted, and the reason names the first one.
        QTest::newRow("a full-width digit in the amount") << QStringLiteral("３１５００,甲,,,,,,\r\n")
                + good << QStringLiteral("2:金額:「３」") << QStringList{QStringLiteral("良い行")};
        QTest::newRow("a letter in the telephone")
            << QStringLiteral("1,甲,,,,,,03-ABCD\r\n") + good << QStringLiteral("2:電話番号:「A」")
            << QStringList{QStringLiteral("良い行")};
        // 300 characters pass uncut: length is no reason to refuse a value.
        QTest::newRow("a long value") << QStringLiteral("1,%1,,,,,,\r\n").arg(QString(300, QChar(u'長'))) + good
                                      << QString() << QStringList{QString(300, QChar(u'長')), QStringLiteral("良い行")};
        // Six commas make seven cells, one short. The notice concerns the row, so its column is
        // empty.
        QTest::newRow("a missing column")
            << QStringLiteral("1,甲,,,,,\r\n") + good << QStringLiteral("2::列が足りません")
            << QStringList{QStringLiteral("良い行")};
        // Eight commas make nine cells.
        QTest::newRow("a column too many")
            << QStringLiteral("1,甲,,,,,,,余り\r\n") + good << QStringLiteral("2::列が多すぎます")
            << QStringList{QStringLiteral("良い行")};
        // A blank line is skipped silently: neither a row nor a notice comes of it. The next case
        // asks the same of a line with only empty cells.
        QTest::newRow("an empty line") << QStringLiteral("\r\n") + good << QString()
                                       << QStringList{QStringLiteral("良い行")};
        QTest::newRow("a line of empty cells")
            << QStringLiteral(",,,,,,,\r\n") + good << QString() << QStringList{QStringLiteral("良い行")};
        // Inside quotes a comma is text and a doubled quote stands for one, so the cell reads
        // 甲,乙"丙".
        QTest::newRow("a quoted comma and quote") << QStringLiteral("1,\"甲,乙\"\"丙\"\"\",,,,,,\r\n")
                + good << QString() << QStringList{QStringLiteral("甲,乙\"丙\""), QStringLiteral("良い行")};
        // A field holds one line; the row after it keeps its own line number.
        QTest::newRow("a quoted line break")
            << QStringLiteral("1,\"甲\r\n乙\",,,,,,\r\n1,x\r\n") + good
            << QStringLiteral("2:加入者名:改行は加入者名に入れられません\n4::列が足りません")
            << QStringList{QStringLiteral("良い行")};
        QTest::newRow("a quote left open") << good + QStringLiteral("1,\"甲,,,,,,\r\n") + good
                                           << QStringLiteral("3::引用符") << QStringList{QStringLiteral("良い行")};
        // trimmed() removes the final line break; the last row must count without it.
        QTest::newRow("no line break at the end")
            << good.trimmed() << QString() << QStringList{QStringLiteral("良い行")};
    }
    void badRows()
    {
        QFETCH(QString, lines);
        QFETCH(QString, refused);
        QFETCH(QStringList, subscribers);
        const Ledger l = readLedger(Header + lines.toUtf8());
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        // Splitting an empty string gives one empty item, not an empty list, which would upset the
        // count below.
        const QStringList want = refused.isEmpty() ? QStringList() : refused.split(QLatin1Char('\n'));
        const QStringList got
            = notices(l.refused).isEmpty() ? QStringList() : notices(l.refused).split(QLatin1Char('\n'));
        QCOMPARE(got.size(), want.size());
        // The line and column must match exactly, the reason only in part. For "2:金額:「a」は…" the
        // notice must start with "2:金額:" and contain the rest; for "4::列が足りません" it must start with
        // "4::".
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(got[i].startsWith(want[i].section(QLatin1Char(':'), 0, 1) + QLatin1Char(':'))
                    && got[i].contains(want[i].section(QLatin1Char(':'), 2)),
                qPrintable(got[i] + QStringLiteral(" / want ") + want[i]));
        QStringList read;
        for (const auto &r : l.rows)
            read << r.values[indexOf(Field::Subscriber)];
        // Order counts as well as content, so a row lost, doubled or moved shows up.
        QCOMPARE(read, subscribers);
    }

    void theHeader_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("error"); // part of it; empty when the rows are read
        QTest::addColumn<QString>("remarks");
        // The data row holds 1 to 8 from left to right, so this value tells which column was taken
        // for the field.
        QTest::addColumn<QString>("address1"); // of the one row
        // The captions with half-width digits must match the full-width ones; 住所1 is the fourth
        // column, hence "4".
        QTest::newRow("half-width digits") << QStringLiteral("金額,加入者名,郵便番号,住所1,住所2,団体名,氏名,電話番号")
                                           << QString() << QString() << QStringLiteral("4");
        // Columns are found by caption and not by position, and blanks around a caption are
        // ignored. 住所１ is fifth here, so its value is "5".
        QTest::newRow("other order, blanks")
            << QStringLiteral("電話番号, 氏名 ,団体名,住所２,住所１,郵便番号,加入者名,金額") << QString() << QString()
            << QStringLiteral("5");
        // 電話 is not a caption, which gives two remarks: the column belongs to no field, and the
        // field 電話番号 has no column. The row is read all the same.
        QTest::newRow("a header no field is named by")
            << QStringLiteral("金額,加入者名,郵便番号,住所１,住所２,団体名,氏名,電話") << QString()
            << QStringLiteral("1:電話:どの欄の名前でもない\n1:電話番号:この欄の列がない") << QStringLiteral("4");
        // With no caption recognised there is nothing to map, so this is an error and not a list
        // of remarks.
        QTest::newRow("no caption at all")
            << QStringLiteral("a,b,c,d,e,f,g,h") << QStringLiteral("見出しに欄の名前") << QString() << QString();
        // Two columns for one field would leave its value ambiguous, so the whole ledger is
        // rejected.
        QTest::newRow("a caption twice") << QStringLiteral("金額,金額,郵便番号,住所１,住所２,団体名,氏名,電話番号")
                                         << QStringLiteral("「金額」の列が二つ") << QString() << QString();
    }
    void theHeader()
    {
        QFETCH(QString, header);
        QFETCH(QString, error);
        QFETCH(QString, remarks);
        QFETCH(QString, address1);
        // Plain digits suit the amount and telephone fields too, so the row is not refused in
        // whatever order the columns come.
        const Ledger l = readLedger((header + QStringLiteral("\r\n1,2,3,4,5,6,7,8\r\n")).toUtf8());
        if (!error.isEmpty()) {
            QVERIFY2(l.error.contains(error), qPrintable(l.error));
            QVERIFY(l.rows.isEmpty());
            return;
        }
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        const QStringList want = remarks.isEmpty() ? QStringList() : remarks.split(QLatin1Char('\n'));
        const QString got = notices(l.remarks);
        // Each wanted remark may occur anywhere in the joined text; their order is not checked.
        for (const QString &w : want)
            QVERIFY2(got.contains(w), qPrintable(got));
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(l.rows[0].values[indexOf(Field::Address1)], address1);
    }
};

// Starts a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(LedgerCsvTest)
#include "tst_ledger_csv.moc"
