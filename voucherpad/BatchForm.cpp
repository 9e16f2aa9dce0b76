#include "BatchForm.h"
#include "BatchRun.h"
#include "DocumentPart.h"
#include "Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace voucherpad {

namespace {

const QString ProgramName = QStringLiteral("voucherpad-batch");

QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        layout->addWidget(w, qobject_cast<QLineEdit *>(w) ? 1 : 0);
    return box;
}

} // namespace

QString TBatchForm::batchProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(ProgramName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(ProgramName);
}

TBatchForm::TBatchForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(QStringLiteral("一括作成"));
    auto *form = new QFormLayout;

    EditLedger = new QLineEdit(this);
    EditLedger->setObjectName(QStringLiteral("EditLedger"));
    btnLedger = new QPushButton(QStringLiteral("参照…"), this);
    form->addRow(QStringLiteral("CSV ファイル(&C)"), row(this, {EditLedger, btnLedger}));
    connect(btnLedger, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("CSV ファイルを開く"),
            QFileInfo(EditLedger->text()).absolutePath(), QStringLiteral("CSV ファイル (*.csv);;すべてのファイル (*)"));
        if (!file.isEmpty())
            EditLedger->setText(file);
    });

    RadioFolder = new QRadioButton(QStringLiteral("フォルダ(&F)"), this);
    RadioFolder->setChecked(true);
    EditFolder = new QLineEdit(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), this);
    EditFolder->setObjectName(QStringLiteral("EditFolder"));
    EditFolder->setAccessibleName(QStringLiteral("書き出すフォルダ"));
    btnFolder = new QPushButton(QStringLiteral("参照…"), this);
    form->addRow(RadioFolder, row(this, {EditFolder, btnFolder}));
    connect(btnFolder, &QPushButton::clicked, this, [this] {
        const QString folder
            = QFileDialog::getExistingDirectory(this, QStringLiteral("書き出すフォルダ"), EditFolder->text());
        if (!folder.isEmpty())
            EditFolder->setText(folder);
    });
    ComboFormat = new QComboBox(this);
    ComboFormat->setObjectName(QStringLiteral("ComboFormat"));
    for (const OutputFormat f : {OutputFormat::Doc, OutputFormat::Docx, OutputFormat::Pdf})
        ComboFormat->addItem(QStringLiteral(".%1").arg(extensionOf(f)), int(f));
    form->addRow(QStringLiteral("形式(&K)"), ComboFormat);

    RadioPrinter = new QRadioButton(QStringLiteral("プリンタ(&P)"), this);
    ComboPrinter = new QComboBox(this);
    ComboPrinter->setObjectName(QStringLiteral("ComboPrinter"));
    ComboPrinter->setAccessibleName(QStringLiteral("印刷するプリンタ"));
    ComboPrinter->addItems(QPrinterInfo::availablePrinterNames());
    ComboPrinter->setCurrentText(QPrinterInfo::defaultPrinterName());
    form->addRow(RadioPrinter, ComboPrinter);
    SpinCopies = new QSpinBox(this);
    SpinCopies->setObjectName(QStringLiteral("SpinCopies"));
    SpinCopies->setRange(1, 9999);
    form->addRow(QStringLiteral("部数(&N)"), SpinCopies);
    CheckDrawing = new QCheckBox(QStringLiteral("帳票元図の印刷"), this);
    CheckDrawing->setObjectName(QStringLiteral("CheckDrawing"));
    form->addRow(QString(), CheckDrawing);
    auto *output = new QButtonGroup(this);
    output->addButton(RadioFolder);
    output->addButton(RadioPrinter);
    connect(output, &QButtonGroup::buttonToggled, this, [this] { updateControls(); });

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(QStringLiteral("進み具合"));
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Outcome = new QPlainTextEdit(this);
    Outcome->setObjectName(QStringLiteral("Outcome"));
    Outcome->setAccessibleName(QStringLiteral("結果"));
    Outcome->setReadOnly(true);

    btnStart = new QPushButton(QStringLiteral("作成(&S)"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取り消し"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnClose = new QPushButton(QStringLiteral("閉じる"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnStart, QDialogButtonBox::ActionRole);
    buttons->addButton(btnCancel, QDialogButtonBox::ActionRole);
    buttons->addButton(btnClose, QDialogButtonBox::RejectRole);
    connect(btnStart, &QPushButton::clicked, this, &TBatchForm::start);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run->cancel();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Progress);
    layout->addWidget(Status);
    layout->addWidget(Outcome, 1);
    layout->addWidget(buttons);
    resize(560, 420);
    updateControls();
}

TBatchForm::~TBatchForm() = default;

void TBatchForm::updateControls()
{
    const bool idle = !m_run;
    const bool toFolder = RadioFolder->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(EditLedger), static_cast<QWidget *>(btnLedger),
             static_cast<QWidget *>(RadioFolder), static_cast<QWidget *>(RadioPrinter)})
        w->setEnabled(idle);
    for (QWidget *w :
        {static_cast<QWidget *>(EditFolder), static_cast<QWidget *>(btnFolder), static_cast<QWidget *>(ComboFormat)})
        w->setEnabled(idle && toFolder);
    for (QWidget *w : {static_cast<QWidget *>(SpinCopies), static_cast<QWidget *>(CheckDrawing)})
        w->setEnabled(idle && !toFolder);
    ComboPrinter->setEnabled(idle && !toFolder && ComboPrinter->count() > 0);
    btnStart->setEnabled(idle);
    btnCancel->setEnabled(!idle);
}

void TBatchForm::start()
{
    const QString program = batchProgram();
    if (program.isEmpty()) {
        QMessageBox::warning(
            this, windowTitle(), QStringLiteral("一括作成のプログラム（%1）が見つかりません．　　").arg(ProgramName));
        return;
    }
    BatchOptions o;
    o.ledger = EditLedger->text().trimmed();
    if (o.ledger.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("CSV ファイルを指定してください．　　"));
        return;
    }
    if (RadioFolder->isChecked()) {
        o.outFolder = EditFolder->text().trimmed();
        o.format = OutputFormat(ComboFormat->currentData().toInt());
        if (o.outFolder.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("書き出すフォルダを指定してください．　　"));
            return;
        }
    } else {
        o.printQueue = ComboPrinter->currentText();
        o.copies = SpinCopies->value();
        o.drawing = CheckDrawing->isChecked();
        if (o.printQueue.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("プリンタがありません．　　"));
            return;
        }
    }
    o.templatePath = wordhost::DocumentPart::InProgramFolder(QStringLiteral("帳票入力の例.doc"));

    auto run = std::make_unique<BatchRun>(o);
    run->setProgram(program);
    if (!run->start()) {
        // The run's error is also the command's own line, which takes no padding.
        QMessageBox::warning(this, windowTitle(), wordhost::MessageText(run->error()));
        return;
    }
    Outcome->clear();
    for (const QString &note : run->ledgerNotes())
        Outcome->appendPlainText(note);
    Progress->setRange(0, std::max(1, run->total()));
    Progress->setValue(0);
    Status->setText(QStringLiteral("作成しています…"));
    BatchRun *r = run.get();
    const auto advanced = [this, r] {
        Progress->setValue(r->finishedRows());
        Status->setText(QStringLiteral("%1／%2 行").arg(r->finishedRows()).arg(r->total()));
    };
    connect(r, &BatchRun::rowWritten, this, advanced);
    connect(r, &BatchRun::rowFailed, this, [this, advanced](int, int line, const QString &reason) {
        Outcome->appendPlainText(BatchRun::told(line, {}, reason));
        advanced();
    });
    connect(r, &BatchRun::finished, this, &TBatchForm::ended, Qt::QueuedConnection);
    m_run = std::move(run);
    updateControls();
}

void TBatchForm::ended(bool allWritten)
{
    if (!m_run)
        return;
    Progress->setValue(Progress->maximum());
    QString said = m_run->summary();
    if (!m_run->notice().isEmpty())
        said += QLatin1Char('\n') + m_run->notice();
    Status->setText(said);
    // The rows not written stay listed below the summary.
    m_run.reset();
    updateControls();
    emit runEnded(allWritten);
}

void TBatchForm::closeEvent(QCloseEvent *e)
{
    // What was written stays; the rows not yet written are left for a rerun.
    if (m_run) {
        m_run->cancel();
        m_run.reset();
        updateControls();
    }
    QDialog::closeEvent(e);
}

} // namespace voucherpad
