// The toolbar's overwrite of the filled transfer form (the engine writes the
// ".doc" beside the file, which then takes the file's place) and its PDF
// export, against the stores a python-uno user would write for the same
// document on an engine of its own. Only the store is timed on both sides; the
// field change that gives each store something to write comes before the
// clock starts.
//
//   voucherpad_bench_overwrite [runs] [gap ms]
#include "Application.h"
#include "engine/model/WordApplication.h"
#include "Unit1.h"
#include "VoucherPadUnit.h"
#include "engine/process/EngineProfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include "Pacing.h"
#include "PythonPeer.h"
#include "SampleText.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace voucherpad;
using benchsupport::median;
using benchsupport::pause;
using benchsupport::waitFor;

namespace {

constexpr int Warmup = 2;

bool pdfHolds(const QString &pdf, const QString &text)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // The text comes out with spaces where the font changes ("会社 000").
    const auto bare = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    return p.waitForFinished(30000) && p.exitCode() == 0 && bare(QString::fromUtf8(p.readAllStandardOutput())).contains(bare(text));
}

} // namespace

int main(int argc, char **argv)
{
    wordhost::TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("voucherpad_bench_overwrite"));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const int gapMs = argc > 2 ? std::max(0, atoi(argv[2])) : 300;

    // The template beside the programs stays as it is: both sides save copies.
    QTemporaryDir work;
    const QString template_ = QCoreApplication::applicationDirPath() + QStringLiteral("/帳票入力の例.doc");
    const QString ourFile = work.filePath(QStringLiteral("帳票入力の例.doc"));
    const QString theirFile = work.filePath(QStringLiteral("peer/帳票入力の例.doc"));
    if (!work.isValid() || !QFile::copy(template_, ourFile)) {
        fprintf(stderr, "cannot copy the template %s\n", qPrintable(template_));
        return 1;
    }

    std::vector<double> ours, copies, pdfs;
    bool oursVerified = false, pdfVerified = true;
    qint64 ourSize = 0;
    {
        TForm1 launcher;
        launcher.show();
        auto *form = new TqvWordFormEx2(&launcher);
        form->setWdfFileFullPath(ourFile);
        form->show();
        if (!waitFor([&] { return !form->Edit8->text().isEmpty() && form->wdfGetTextBoxText(5) == form->Edit2->text(); }, 120000)) {
            fprintf(stderr, "the form did not fill the template\n");
            return 1;
        }
        pause(1000);
        QElapsedTimer t;
        try {
            for (int i = 0; i < Warmup + runs; ++i) {
                form->Edit2->setText(sampleText(i));
                pause(gapMs);
                t.start();
                form->btnOverWriteClick(form->btnOverWrite);
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (i >= Warmup)
                    ours.push_back(ms);
                pause(gapMs);
            }
            // The engine layer's store alone, to a file beside it: what the overwrite adds around it.
            const auto doc = form->wdfWordDoc()->document();
            const QString copy = work.filePath(QStringLiteral("copy.doc"));
            for (int i = 0; i < Warmup + runs; ++i) {
                form->Edit2->setText(sampleText(i));
                pause(gapMs);
                t.start();
                doc.SaveCopyAs(copy, doc.FileFormatFor(copy));
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (i >= Warmup)
                    copies.push_back(ms);
                pause(gapMs);
            }
            // The PDF export, each file read back for the name just written.
            const QString pdf = work.filePath(QStringLiteral("export.pdf"));
            for (int i = 0; i < Warmup + runs; ++i) {
                form->Edit2->setText(sampleText(i));
                pause(gapMs);
                t.start();
                const bool exported = form->wdfWordFileExportPdf(pdf);
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (i >= Warmup)
                    pdfs.push_back(ms);
                pdfVerified = pdfVerified && exported && pdfHolds(pdf, sampleText(i));
                pause(gapMs);
            }
            form->Edit2->setText(sampleText(Warmup + runs - 1));
            form->btnOverWriteClick(form->btnOverWrite);
        } catch (const std::exception &e) {
            fprintf(stderr, "the overwrite failed: %s\n", e.what());
            return 1;
        }
        oursVerified = form->wdfWordDoc()->Saved() && QFileInfo(work.path()).dir().entryList({QStringLiteral("_qvVaziVu_Temp_*")}).isEmpty();
        form->close();
        delete form;
    }
    // The file holds the last change, and the peer starts from this very file.
    ourSize = QFileInfo(ourFile).size();
    QDir(work.path()).mkdir(QStringLiteral("peer"));
    QFile::copy(ourFile, theirFile);

    const benchsupport::PeerResult peer = benchsupport::runPythonPeer(QStringLiteral(VOUCHERPAD_BENCH_DIR "/overwrite.py"),
        {QStringLiteral("--document"), theirFile,
              QStringLiteral("--profile"), engine::preparedProfileDir(),
              QStringLiteral("--subscriber"), sampleText(Warmup + runs - 1),
              QStringLiteral("--runs"), QString::number(runs),
              QStringLiteral("--warmup"), QString::number(Warmup),
              QStringLiteral("--gap-ms"), QString::number(gapMs)});
    if (!peer.ran) {
        fprintf(stderr, "the python-uno side failed\n");
        return 1;
    }
    const std::vector<double> &theirs = peer.samples;
    const bool theirsVerified = peer.verified;
    const auto series = [&](const char *name) {
        std::vector<double> v;
        for (const auto &x : peer.output.value(QLatin1String(name)).toArray())
            v.push_back(x.toDouble());
        return v;
    };
    const std::vector<double> theirPdfs = series("pdf_samples"), theirFontPdfs = series("pdf_fonts_samples");
    const bool theirPdfsVerified = peer.output.value(QStringLiteral("pdf_verified")).toBool();

    const double a = median(ours), b = median(theirs);
    printf("Overwrite of the filled transfer form (.doc, MS Word 97), %d saves after %d warm-up\n", runs, Warmup);
    printf("%-40s %10s %10s\n", "", "median", "file");
    printf("%-40s %8.1f ms %7lld B   %s\n", "VoucherPad 上書き (btnOverWriteClick)", a, ourSize,
           oursVerified ? "verified" : "NOT VERIFIED");
    printf("%-40s %8.1f ms\n", "engine layer's store alone (SaveCopyAs)", median(copies));
    printf("%-40s %8.1f ms %7lld B   %s\n", "python-uno storeToURL", b,
           static_cast<long long>(peer.output.value(QStringLiteral("size")).toDouble()), theirsVerified ? "verified" : "NOT VERIFIED");
    printf("%-40s %10.2f\n", "ratio VoucherPad / python-uno", a / b);
    const double c = median(pdfs), e = median(theirPdfs), f = median(theirFontPdfs);
    printf("\nPDF export (wdfWordFileExportPdf), %d exports after %d warm-up\n", runs, Warmup);
    printf("%-40s %8.1f ms   %s\n", "VoucherPad wdfWordFileExportPdf", c, pdfVerified ? "verified" : "NOT VERIFIED");
    printf("%-40s %8.1f ms   %s\n", "python-uno storeToURL writer_pdf_Export", e,
           theirPdfsVerified ? "verified" : "NOT VERIFIED");
    printf("%-40s %8.1f ms\n", "  the same with EmbedStandardFonts", f);
    printf("%-40s %10.2f\n", "ratio VoucherPad / python-uno", c / e);
    printf("%-40s %10.2f\n", "ratio to the peer embedding the fonts", c / f);
    return oursVerified && theirsVerified && pdfVerified && theirPdfsVerified ? 0 : 1;
}
