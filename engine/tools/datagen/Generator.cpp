/*
 * Writes the transfer form's template and the test documents with one engine session, which starts
 * and ends with the Generator. generate puts every document into a Staging folder, checks it
 * there, and moves the files to their destinations only after the last check. writeLarge stages
 * its single document too, while writeTransferForm and writePreview hand the given path straight
 * to the writers.
 */
#include "Generator.h"
#include "Fixtures.h"
#include "Preview.h"
#include "TransferForm.h"

#include "engine/EngineError.h"
#include "engine/uno/UnoSession.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>

namespace datagen {

using engine::EngineError;

namespace {

constexpr int kWorkBoundMs = 5 * 60 * 1000; // a hung engine is killed past this

// Files are written into a folder beside their destination and moved into place
// only when every one has passed its check: a failed run leaves the old files (or
// none), never a half-made one that looks up to date to the build.
class Staging {
public:
    // The destination must already exist, which is why generate and writeLarge run mkpath first.
    // The folder is made inside it so that both lie on one file system, where rename can move a
    // file in one step.
    explicit Staging(const QString &destination)
        : m_destination(destination), m_dir(QDir(destination).filePath(QStringLiteral(".datagen-XXXXXX")))
    {
        if (!m_dir.isValid())
            throw EngineError(QStringLiteral("%1 に作業用フォルダーを作れません").arg(destination));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void add(const QString &name, const QString &what) { m_files.append({name, what}); }
    // Call it once, after the last add. An existing target is replaced, a file gets its report
    // line only when it is in place, and the first failure throws.
    void commit(QStringList &report)
    {
        for (const auto &[name, what] : m_files) {
            const QString target = QDir(m_destination).filePath(name);
            std::error_code ec;
            std::filesystem::rename(path(name).toStdString(), target.toStdString(), ec);
            if (ec)
                throw EngineError(QStringLiteral("%1 を置けません：%2").arg(target, QString::fromStdString(ec.message())));
            report << QStringLiteral("wrote %1 — %2").arg(target, what);
        }
    }

private:
    QString m_destination;
    // Deletes the folder with whatever is left in it when Staging goes out of scope, also while an
    // exception passes through.
    QTemporaryDir m_dir;
    QList<std::pair<QString, QString>> m_files;
};

} // namespace

struct Generator::Impl {
    engine::uno::UnoSession session;
};

Generator::Generator() : d(std::make_unique<Impl>())
{
    // If start or arm throws, the destructor below does not run; only Impl is destroyed.
    d->session.start(true);
    d->session.arm(kWorkBoundMs);
}

Generator::~Generator()
{
    d->session.quit();
}

pid_t Generator::enginePid() const
{
    return d->session.pid();
}

void Generator::writeTransferForm(const QString &path, const Drawing &drawing, const QList<Field> &fields)
{
    // The namespace must be named: inside the class the plain name finds the member, which takes
    // no session, and the call would not compile.
    datagen::writeTransferForm(d->session, path, drawing, fields);
}

void Generator::writePreview(const QString &templatePath, const QString &pngPath, int width)
{
    datagen::writePreview(d->session, templatePath, pngPath, width);
}

LargeDocumentShape Generator::writeLarge(const QString &path, int pages)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw EngineError(QStringLiteral("%1 を作れません").arg(target.absolutePath()));
    Staging staging(target.absolutePath());
    const LargeDocumentShape shape = datagen::writeLargeDocument(d->session, staging.path(target.fileName()), pages);
    staging.add(target.fileName(), QStringLiteral("%1 頁、表 %2 個、図 %3 個の長い文書").arg(shape.pages).arg(shape.tables).arg(shape.pictures));
    QStringList report;
    staging.commit(report);
    return shape;
}

void Generator::check(Kind kind, const QString &path)
{
    auto &s = d->session;
    // There is no default label, so the compiler can warn when a Kind is added without a case.
    switch (kind) {
    case Kind::TransferForm: return checkTransferForm(s, path);
    case Kind::Blank: return checkBlankDocument(s, path);
    case Kind::Plain: return checkPlainDocument(s, path);
    case Kind::Password: return checkPasswordDocument(s, path);
    case Kind::Damaged: return checkDamagedDocument(s, path);
    case Kind::Tables: return checkTablesDocument(s, path);
    // Multiplied before dividing, because 9 / 10 in whole numbers would be 0.
    case Kind::Large: checkLargeDocument(s, path, kLargePages * 9 / 10); return;
    }
}

QStringList Generator::generate(const QString &binDir, const QString &testDataDir)
{
    for (const QString &dir : {binDir, testDataDir})
        if (!QDir().mkpath(dir))
            throw EngineError(QStringLiteral("%1 を作れません").arg(dir));
    // Both folders are made before the first document is written, so a destination that refuses
    // them fails early.
    Staging bin(binDir), tests(testDataDir);
    auto &s = d->session;

    writeTransferForm(bin.path(kTransferFormFile), transferFormDrawing(), transferFormFields());
    check(Kind::TransferForm, bin.path(kTransferFormFile));
    bin.add(kTransferFormFile, QStringLiteral("払込取扱票の雛形：本文にテキストボックス %1 個、ヘッダーに用紙の図形 %2 個")
                                   .arg(transferFormFields().size())
                                   .arg(transferFormDrawing().shapeCount()));

    writeBlankDocument(s, bin.path(kBlankFile));
    check(Kind::Blank, bin.path(kBlankFile));
    bin.add(kBlankFile, QStringLiteral("空の A4 縦の文書"));

    writePlainDocument(s, tests.path(kPlainFile));
    check(Kind::Plain, tests.path(kPlainFile));
    tests.add(kPlainFile, QStringLiteral("本文が一段落の普通の文書"));

    writePasswordDocument(s, tests.path(kPasswordFile));
    check(Kind::Password, tests.path(kPasswordFile));
    tests.add(kPasswordFile, QStringLiteral("読み込むとパスワードを尋ねられる文書（パスワード %1）").arg(kFixturePassword));

    // Reads the plain document from the staging folder, so it has to follow writePlainDocument and
    // precede commit, which moves that file away.
    writeDamagedDocument(tests.path(kPlainFile), tests.path(kDamagedFile));
    check(Kind::Damaged, tests.path(kDamagedFile));
    tests.add(kDamagedFile, QStringLiteral("途中で切れた複合ファイル：読み込みは拒まれる"));

    writeTablesDocument(s, tests.path(kTablesFile));
    check(Kind::Tables, tests.path(kTablesFile));
    tests.add(kTablesFile, QStringLiteral("本文に表が三つ（普通の表、見出しと二行ずつの表、結合したセルの表）と枠の中の表"));

    QStringList report;
    // Up to here neither destination holds a new document, so an exception from any step above
    // leaves the earlier files as they were.
    bin.commit(report);
    tests.commit(report);
    return report;
}

} // namespace datagen
