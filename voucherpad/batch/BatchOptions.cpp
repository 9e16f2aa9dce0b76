/*
 * Turns a command line into checked batch options, settles how many processes a run uses and which
 * rows each takes, and turns options back into a command line for the workers. Parsing stops at
 * the first problem, so options are handed out only when the checks have passed. A worker's
 * command line goes through the same parser, so workerArguments must not build a combination that
 * the parser refuses. takesRow is the one rule for splitting the ledger: the run and its workers
 * each apply it on their own and have to arrive at the same rows.
 */
#include "BatchOptions.h"
#include "DocumentPart.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace voucherpad {

namespace {

// One engine with the transfer form open takes about this much.
constexpr qint64 EngineMemoryKiB = 400 * 1024;

// Returns 0 when the file cannot be opened or has no such line; defaultJobs takes 0 as "unknown",
// not as "no memory".
qint64 availableMemoryKiB()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // MultilineOption lets ^ match at the start of each line, since the whole file is searched as
    // one string.
    static const QRegularExpression line(
        QStringLiteral("^MemAvailable:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const auto m = line.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Reads "K/N" into k and n. Both may already have been overwritten when it returns false, so a
// caller must drop the options then.
bool parseShare(const QString &text, int *k, int *n)
{
    static const QRegularExpression share(QStringLiteral("^(\\d+)/(\\d+)$"));
    const auto m = share.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    *k = m.captured(1).toInt();
    *n = m.captured(2).toInt();
    // A number too large for int converts to 0 and is refused here too. "2/3" passes; "0/3" and
    // "4/3" do not.
    return *n >= 1 && *k >= 1 && *k <= *n;
}

} // namespace

// Used when no job count was given; BatchRun::start lowers the result further when there are fewer
// rows than jobs.
int defaultJobs(const BatchOptions &o)
{
    if (!o.printQueue.isEmpty())
        return 1;
    const int cores = std::max(1, QThread::idealThreadCount());
    const qint64 memory = availableMemoryKiB();
    // With 1000000 KiB free, 1000000 / 409600 gives 2 engines. Less than one engine's worth still
    // gives 1, and unknown memory leaves the processor count as the only limit.
    const int byMemory = memory > 0 ? int(std::max<qint64>(1, memory / EngineMemoryKiB)) : cores;
    return std::clamp(std::min(cores, byMemory), 1, 16);
}

// Depends only on the row number and the share, so separate processes agree without talking to
// each other. Refused rows are tested with the same rule.
bool takesRow(const BatchOptions &o, int number)
{
    // With shard 2 of 3, row 5 gives (5 - 1) % 3 = 1 = 2 - 1 and is taken; the share is rows 2, 5,
    // 8, 11 and so on.
    if ((number - 1) % o.shards != o.shard - 1)
        return false;
    // Without a worker split the whole shard belongs to the caller; this is how the parent counts
    // its rows.
    if (o.workers <= 0)
        return true;
    // The worker's part of the shard: every workers-th of the shard's rows.
    const int inShard = (number - 1) / o.shards;
    // Continuing with shard 2 of 3 and two workers: rows 2, 5, 8, 11 have positions 0, 1, 2, 3, so
    // worker 1 takes rows 2 and 8 and worker 2 takes 5 and 11.
    return inShard % o.workers == o.worker - 1;
}

// The first element of the arguments must be the program name, as QCommandLineParser expects. A
// result carries either options, an error, or exitNow with its text.
ParsedOptions parseBatchOptions(const QStringList &arguments)
{
    ParsedOptions parsed;
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("払込取扱票を表計算の CSV から一行ずつ作ります．\n"
                       "見出しは欄の名前（金額，加入者名，郵便番号，住所１，住所２，団体名，氏名，電話番号）です．"));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("この説明を出します．"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("版を出します．"));
    const QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("書き出すフォルダ（既定は文書フォルダ）．"), QStringLiteral("フォルダ"));
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("ファイルの形式：doc，docx，pdf（既定は doc）．"), QStringLiteral("形式"),
        QStringLiteral("doc"));
    const QCommandLineOption name(QStringLiteral("name"),
        QStringLiteral("ファイル名の型：{dated} 日付付きの名前，{row} 行の番号，{line} CSV の行，"
                       "{subscriber} 加入者名（既定は %1）．")
            .arg(DefaultNamePattern),
        QStringLiteral("型"), DefaultNamePattern);
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("同じ名前のファイルを上書きします．"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")},
        QStringLiteral("同時に使う文書エンジンの数（既定はプロセッサとメモリから）．"), QStringLiteral("N"));
    const QCommandLineOption shard(QStringLiteral("shard"),
        QStringLiteral("N 台で分けるときの K 台目の分（K/N）．行ごとの分け方は機械によりません．"),
        QStringLiteral("K/N"));
    const QCommandLineOption encoding(QStringLiteral("encoding"),
        QStringLiteral("CSV の文字コード：utf-8 か shift_jis（cp932）．既定は見分けます．"),
        QStringLiteral("文字コード"));
    const QCommandLineOption templ(QStringLiteral("template"),
        QStringLiteral("ひな形の文書（既定はプログラムの横の帳票入力の例.doc）．"), QStringLiteral("文書"));
    const QCommandLineOption combined(QStringLiteral("combined"),
        QStringLiteral("全部の行を一つの PDF にまとめて書きます（--out と --format は使いません）．"),
        QStringLiteral("ファイル"));
    const QCommandLineOption print(QStringLiteral("print"),
        QStringLiteral("ファイルに書かずに，このプリンタ（CUPS の名前）で印刷します．"), QStringLiteral("プリンタ"));
    const QCommandLineOption copies(
        QStringLiteral("copies"), QStringLiteral("印刷する部数（既定は 1）．"), QStringLiteral("N"));
    const QCommandLineOption drawing(
        QStringLiteral("drawing"), QStringLiteral("帳票元図も印刷します（既定は値だけ，印刷済みの用紙向け）．"));
    QCommandLineOption worker(QStringLiteral("worker"), QString(), QStringLiteral("K/N"));
    worker.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOptions({help, version, out, format, name, force, jobs, shard, encoding, templ, combined, print, copies,
        drawing, worker});
    p.addPositionalArgument(QStringLiteral("CSV"), QStringLiteral("表計算から書き出した CSV ファイル．"));
    // parse() reports failure to the caller, where process() would end the program itself.
    if (!p.parse(arguments)) {
        parsed.error = p.errorText();
        return parsed;
    }
    // Help and version are answered before the other checks, so they work without a CSV argument.
    if (p.isSet(help)) {
        parsed.text = p.helpText();
        parsed.exitNow = true;
        return parsed;
    }
    if (p.isSet(version)) {
        parsed.text = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
        parsed.exitNow = true;
        return parsed;
    }
    BatchOptions o;
    if (p.positionalArguments().size() != 1) {
        parsed.error = QStringLiteral("CSV ファイルを一つ指定してください．");
        return parsed;
    }
    o.ledger = p.positionalArguments().constFirst();
    const auto f = outputFormatNamed(p.value(format));
    if (!f) {
        parsed.error = QStringLiteral("形式「%1」は書けません（doc，docx，pdf のどれかです）．").arg(p.value(format));
        return parsed;
    }
    o.format = *f;
    o.namePattern = p.value(name);
    // Without a number in the name two rows could share one file: the second would be reported as
    // already there, or would overwrite the first under --force.
    if (!o.namePattern.contains(QStringLiteral("{row}")) && !o.namePattern.contains(QStringLiteral("{line}"))) {
        parsed.error
            = QStringLiteral("ファイル名の型には {row} か {line} を入れてください（行ごとに違う名前になるように）．");
        return parsed;
    }
    o.outFolder = p.isSet(out) ? p.value(out) : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    o.replace = p.isSet(force);
    o.encoding = p.value(encoding);
    if (p.isSet(jobs)) {
        bool ok = false;
        o.jobs = p.value(jobs).toInt(&ok);
        // Text that is not a number leaves ok false; leaving -j out keeps jobs at 0, which means
        // choose automatically.
        if (!ok || o.jobs < 1 || o.jobs > 64) {
            parsed.error = QStringLiteral("-j には 1 から 64 までの数を指定してください．");
            return parsed;
        }
    }
    // When the option is absent parseShare is not called and the default share 1/1, the whole
    // ledger, stays.
    if (p.isSet(shard) && !parseShare(p.value(shard), &o.shard, &o.shards)) {
        parsed.error = QStringLiteral("--shard は K/N の形で，1 ≦ K ≦ N です（例：2/3）．");
        return parsed;
    }
    if (p.isSet(worker) && !parseShare(p.value(worker), &o.worker, &o.workers)) {
        parsed.error = QStringLiteral("--worker は K/N の形です．");
        return parsed;
    }
    if (p.isSet(combined)) {
        // A format counts as a conflict only when given explicitly, because the default is doc and
        // would otherwise rule out every combined run. A shard is refused since it would join only
        // part of the rows.
        if (p.value(combined).isEmpty() || p.isSet(shard) || p.isSet(out)
            || (p.isSet(format) && o.format != OutputFormat::Pdf)) {
            parsed.error = QStringLiteral(
                "--combined にはファイル名を一つ指定し，--shard，--out，--format（pdf 以外）とは一緒に使えません．");
            return parsed;
        }
        o.combined = QFileInfo(p.value(combined)).absoluteFilePath();
        o.format = OutputFormat::Pdf;
    }
    // A print run writes no files, so options that name a destination or a format are refused with
    // it. workerArguments relies on this split and leaves them out.
    if (p.isSet(print)) {
        if (p.value(print).trimmed().isEmpty() || p.isSet(combined) || p.isSet(out) || p.isSet(format)) {
            parsed.error = QStringLiteral(
                "--print にはプリンタの名前を指定し，--combined，--out，--format とは一緒に使えません．");
            return parsed;
        }
        o.printQueue = p.value(print).trimmed();
    } else if (p.isSet(copies) || p.isSet(drawing)) {
        parsed.error = QStringLiteral("--copies と --drawing は --print と一緒に使います．");
        return parsed;
    }
    if (p.isSet(copies)) {
        bool ok = false;
        o.copies = p.value(copies).toInt(&ok);
        if (!ok || o.copies < 1 || o.copies > 9999) {
            parsed.error = QStringLiteral("--copies には 1 から 9999 までの数を指定してください．");
            return parsed;
        }
    }
    o.drawing = p.isSet(drawing);
    // The default template is looked up beside the program, not in the current folder.
    o.templatePath
        = p.isSet(templ) ? p.value(templ) : wordhost::DocumentPart::InProgramFolder(QStringLiteral("帳票入力の例.doc"));
    parsed.options = o;
    return parsed;
}

// Passes on the shard as well as the worker's number, because takesRow divides the shard first and
// then the shard's rows. The job count and the combined file are not passed: joining the parts
// stays with the parent, and a worker sees only an ordinary PDF run into the parts folder.
QStringList workerArguments(const BatchOptions &o, int worker, int workers)
{
    QStringList a{o.ledger, QStringLiteral("--shard"), QStringLiteral("%1/%2").arg(o.shard).arg(o.shards),
        QStringLiteral("--template"), o.templatePath, QStringLiteral("--worker"),
        QStringLiteral("%1/%2").arg(worker).arg(workers)};
    // Left out when empty, so that the worker detects the encoding itself.
    if (!o.encoding.isEmpty())
        a << QStringLiteral("--encoding") << o.encoding;
    // Returns early for printing, since --out or --format next to --print would make the worker's
    // parser fail.
    if (!o.printQueue.isEmpty()) {
        a << QStringLiteral("--print") << o.printQueue << QStringLiteral("--copies") << QString::number(o.copies);
        if (o.drawing)
            a << QStringLiteral("--drawing");
        return a;
    }
    a << QStringLiteral("--out") << o.outFolder << QStringLiteral("--format") << extensionOf(o.format)
      << QStringLiteral("--name") << o.namePattern;
    if (o.replace)
        a << QStringLiteral("--force");
    return a;
}

} // namespace voucherpad
