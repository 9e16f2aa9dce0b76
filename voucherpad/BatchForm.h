#pragma once
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voucherpad {

class BatchRun;

// The launcher's 一括作成: a ledger's rows written into files or printed by
// the same run as voucherpad-batch, its progress and outcome shown in this one
// window. Not modal: the launcher and the transfer form stay usable meanwhile.
class TBatchForm : public QDialog {
    Q_OBJECT
public:
    explicit TBatchForm(QWidget *parent = nullptr);
    ~TBatchForm() override;

    QLineEdit *EditLedger = nullptr;
    QPushButton *btnLedger = nullptr;
    QRadioButton *RadioFolder = nullptr;
    QLineEdit *EditFolder = nullptr;
    QPushButton *btnFolder = nullptr;
    QComboBox *ComboFormat = nullptr;
    QRadioButton *RadioPrinter = nullptr;
    QComboBox *ComboPrinter = nullptr;
    QSpinBox *SpinCopies = nullptr;
    QCheckBox *CheckDrawing = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Status = nullptr;
    // The run's summary, then every row it refused or could not write.
    QPlainTextEdit *Outcome = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClose = nullptr;

    bool running() const { return m_run != nullptr; }
    // The program whose worker mode does the rows: beside this program, else
    // on the PATH; empty when neither has it.
    static QString batchProgram();

signals:
    // The run has ended, however it ended.
    void runEnded(bool allWritten);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void start();
    void ended(bool allWritten);
    // Every control's enabled state, from whether a run is going and which
    // output is chosen.
    void updateControls();

    std::unique_ptr<BatchRun> m_run;
};

} // namespace voucherpad
