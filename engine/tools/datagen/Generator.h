#pragma once
#include "FormLayout.h"
#include "LargeDocument.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

// The generator's whole job behind one engine-free interface, for its command
// line and its tests.
namespace datagen {

inline const QString kTransferFormFile = QStringLiteral("帳票入力の例.doc");
inline const QString kBlankFile = QStringLiteral("白紙文書.doc");
inline const QString kPlainFile = QStringLiteral("plain.doc");
inline const QString kPasswordFile = QStringLiteral("password.doc");
inline const QString kDamagedFile = QStringLiteral("damaged.doc");
inline const QString kTablesFile = QStringLiteral("tables.doc");
// Written on its own (--large): the tests and benchmarks of long loads use it.
inline const QString kLargeFile = QStringLiteral("large.docx");
inline constexpr int kLargePages = 1000;

class Generator {
public:
    enum class Kind { TransferForm, Blank, Plain, Password, Damaged, Tables, Large };

    Generator();  // starts a private headless engine; throws engine::EngineError
    ~Generator(); // ends it, whatever happened before
    Generator(const Generator &) = delete;
    Generator &operator=(const Generator &) = delete;

    // Writes the shipped documents into binDir and the fixtures into testDataDir.
    // Every file is loaded again and checked; only when all have passed are they
    // moved into place. Returns one line per file written.
    QStringList generate(const QString &binDir, const QString &testDataDir);
    // Throws engine::EngineError naming every fault found.
    void check(Kind kind, const QString &path);

    void writeTransferForm(const QString &path, const Drawing &drawing, const QList<Field> &fields);
    void writePreview(const QString &templatePath, const QString &pngPath, int width);
    // A long document of about `pages` pages with tables and pictures (.docx),
    // written beside path first and moved into place once it has passed its check.
    LargeDocumentShape writeLarge(const QString &path, int pages);

    pid_t enginePid() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace datagen
