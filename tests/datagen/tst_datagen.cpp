// The generated documents against the real engine: the files the build put in
// place pass their checks, and the template check finds the faults that would
// make the host program write into the wrong box.
#include "Generator.h"

#include "engine/EngineError.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>

using namespace datagen;

namespace {

// One deliberate mistake in an otherwise sound template. apply changes the drawing or the fields
// in place; reported ties the row to that mistake, so a check that fails for another reason does
// not pass the test.
struct Fault {
    const char *name;
    void (*apply)(Drawing &, QList<Field> &);
    const char *reported; // a part of the check's message
};

// The lambdas capture nothing, which lets them convert to plain function pointers. They pick boxes
// by position, up to f[6], so reordering transferFormFields() changes which box a row spoils.
const Fault kFaults[] = {
    {"first and last box swapped", [](Drawing &, QList<Field> &f) { f.swapItemsAt(0, f.size() - 1); }, "位置・大きさ"},
    {"a box missing", [](Drawing &, QList<Field> &f) { f.removeLast(); }, "本文のオブジェクトが 8 個"},
    {"a box two millimetres off", [](Drawing &, QList<Field> &f) { f[3].r.x += 2; }, "（加入者名1）の位置"},
    {"a box in another type size", [](Drawing &, QList<Field> &f) { f[1].pt = 10; }, "文字の大きさ"},
    {"a box in another face", [](Drawing &, QList<Field> &f) { f[6].face = Face::Gothic; }, "フォント"},
    {"the note box emptied", [](Drawing &, QList<Field> &f) { f[2].initial.clear(); }, "文字列"},
    {"drawing without its captions", [](Drawing &d, QList<Field> &) { d.captions.clear(); }, "ヘッダーの図形が"},
};

bool alive(pid_t pid)
{
    // Signal 0 delivers nothing and only tests for the process. EPERM means it exists but belongs
    // to someone else. The guard is needed because 0 and negative numbers address groups of
    // processes.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace

class DataGen : public QObject {
    Q_OBJECT
    std::unique_ptr<Generator> m_generator;

private slots:
    // One generator serves all the check and template rows; cleanupTestCase() destroys it after
    // the last test.
    void initTestCase() { m_generator = std::make_unique<Generator>(); }
    void cleanupTestCase() { m_generator.reset(); }

    void shippedFilesPassTheirChecks_data()
    {
        // The kind travels as an int and is cast back in the test, so the enum needs no metatype
        // of its own.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        // Both macros must expand to string literals, or the slash cannot be joined to them at
        // compile time.
        const QString bin = QStringLiteral(DATAGEN_BIN_DIR "/"), data = QStringLiteral(DATAGEN_TESTDATA_DIR "/");
        QTest::newRow("template") << int(Generator::Kind::TransferForm) << bin + kTransferFormFile;
        QTest::newRow("blank") << int(Generator::Kind::Blank) << bin + kBlankFile;
        QTest::newRow("plain") << int(Generator::Kind::Plain) << data + kPlainFile;
        QTest::newRow("password") << int(Generator::Kind::Password) << data + kPasswordFile;
        QTest::newRow("damaged") << int(Generator::Kind::Damaged) << data + kDamagedFile;
        QTest::newRow("tables") << int(Generator::Kind::Tables) << data + kTablesFile;
        QTest::newRow("large") << int(Generator::Kind::Large) << data + kLargeFile;
    }

    void shippedFilesPassTheirChecks()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        // Tested first, so that a file the build did not put in place is reported by its path and
        // not as an engine error.
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        try {
            m_generator->check(Generator::Kind(kind), path);
        } catch (const engine::EngineError &e) {
            // check() tells of a mismatch by throwing; catching it here puts the engine layer's
            // message into the test report.
            QFAIL(qPrintable(e.message()));
        }
    }

    // A fixture that loads when it should not (or the other way round) fails its check.
    void fixtureChecksAreNotInterchangeable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        const QString bin = QStringLiteral(DATAGEN_BIN_DIR "/"), data = QStringLiteral(DATAGEN_TESTDATA_DIR "/");
        QTest::newRow("plain as password") << int(Generator::Kind::Password) << data + kPlainFile;
        QTest::newRow("plain as damaged") << int(Generator::Kind::Damaged) << data + kPlainFile;
        QTest::newRow("password as plain") << int(Generator::Kind::Plain) << data + kPasswordFile;
        QTest::newRow("damaged as password") << int(Generator::Kind::Password) << data + kDamagedFile;
        QTest::newRow("blank as template") << int(Generator::Kind::TransferForm) << bin + kBlankFile;
        QTest::newRow("template as blank") << int(Generator::Kind::Blank) << bin + kTransferFormFile;
        QTest::newRow("plain as tables") << int(Generator::Kind::Tables) << data + kPlainFile;
        QTest::newRow("tables as large") << int(Generator::Kind::Large) << data + kTablesFile;
    }

    void fixtureChecksAreNotInterchangeable()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        // A row passes only on an EngineError: a check that returns normally, or throws another
        // type, fails it.
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, m_generator->check(Generator::Kind(kind), path));
    }

    void templateCheckFindsTheFault_data()
    {
        QTest::addColumn<int>("fault");
        // The row carries just the index into kFaults, so a new entry there becomes a test without
        // further changes.
        for (int i = 0; i < int(std::size(kFaults)); ++i)
            QTest::newRow(kFaults[i].name) << i;
    }

    void templateCheckFindsTheFault()
    {
        QFETCH(int, fault);
        // Built anew for each row, so one row's fault cannot carry over into the next.
        Drawing drawing = transferFormDrawing();
        QList<Field> fields = transferFormFields();
        kFaults[fault].apply(drawing, fields);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("faulty.doc"));
        // Kept outside the try block: an error while writing must not be taken for the check
        // finding the fault.
        m_generator->writeTransferForm(path, drawing, fields);
        try {
            m_generator->check(Generator::Kind::TransferForm, path);
            // Reached only when check() did not throw. The failure is no EngineError, so the
            // handler below cannot mistake it for a finding.
            QFAIL("the check passed");
        } catch (const engine::EngineError &e) {
            // For the box two millimetres off, f[3].r.x was raised by 2 and the message must
            // contain "（加入者名1）の位置".
            QVERIFY2(e.message().contains(QString::fromUtf8(kFaults[fault].reported)), qPrintable(e.message()));
        }
    }

    void engineEndsWithTheGenerator()
    {
        // Declared outside the block, since the pid is needed after the generator is gone.
        pid_t pid = -1;
        {
            Generator g;
            pid = g.enginePid();
            QVERIFY(alive(pid));
        }
        // The destructor has just run and nothing waits here, so it must return only once the
        // engine has ended. An ended child not yet reaped would still count as alive.
        QVERIFY(!alive(pid));
    }
};

QTEST_GUILESS_MAIN(DataGen)
#include "tst_datagen.moc"
