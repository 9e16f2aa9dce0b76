#include "Unit1.h"

#include "ExeName.h"
#include "FormIcon.h"
#include "ProcessListItem.h"
#include "ProcessTerminator.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace procreaper {

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("ワードの強制終了プログラム"));
    setWindowIcon(formIcon());
    QFont formFont(QStringLiteral("ＭＳ Ｐゴシック"));
    formFont.setPixelSize(12);
    setFont(formFont);
    setFixedSize(393, 230);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setFixedWidth(118);
    Button1 = new QPushButton(QStringLiteral("チェック開始"), Panel1);
    Button1->setGeometry(21, 16, 85, 27);
    Button2 = new QPushButton(QStringLiteral("終了"), Panel1);
    Button2->setGeometry(20, 45, 85, 27);

    Panel2 = new QFrame(this);
    Panel2->setFrameShape(QFrame::NoFrame);
    ListView1 = new QTreeWidget(Panel2);
    // What a screen reader says of the list: it has no caption on the form.
    ListView1->setAccessibleName(QStringLiteral("エンジンのプロセス一覧"));
    auto *panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(5, 5, 5, 5);
    panel2Layout->addWidget(ListView1);

    auto *formLayout = new QHBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(Panel1);
    formLayout->addWidget(Panel2, 1);

    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setHeaderLabels({QStringLiteral("アプリケーション"), QStringLiteral("プロセスID")});
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, 170);
    ListView1->setColumnWidth(1, 70);
    // Sorting stays on so a row whose caption changes moves to its place;
    // the caption order is the only one, so the headings do not re-sort.
    ListView1->setSortingEnabled(true);
    ListView1->sortByColumn(0, Qt::AscendingOrder);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setSortIndicatorShown(false);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    QGuiApplication::primaryScreen()->availableGeometry()));
}

// Takes effect at the next Button1Click(); endProcess() still checks against the live /proc.
void TForm1::setProcRoot(const QString &path)
{
    procRoot = path;
}

// A process the filter refuses is neither listed nor asked about.
void TForm1::setProcessFilter(ProcessFilter filter)
{
    processFilter = std::move(filter);
}

void TForm1::Button1Click()
{
    const auto snapshot = takeProcessSnapshot(procRoot, processFilter);
    // The list is cleared only after a good snapshot, so a failed one leaves the earlier rows
    // standing.
    if (!snapshot) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                        QStringLiteral("NoGetHandle"), QMessageBox::Ok, this);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
        return;
    }

    ListView1->clear();
    for (const ProcessRecord &record : *snapshot) {
        // Only the file name is judged and shown: "C:\Office\WINWORD.EXE" becomes "WINWORD.EXE",
        // and a folder of that name does not match.
        const QByteArray name = fileNamePart(record.exeName);
        if (CheckWordProcess(name, record.id))
            addRow(name, record.id.pid);
    }
}

void TForm1::Button2Click()
{
    close();
}

// Tells whether the process gets a row: true without a question for other names, and false only
// when the user chose OK and endProcess() succeeded.
bool TForm1::CheckWordProcess(const QByteArray &Name, const ProcessIdentity &ProcessId)
{
    bool result = true;
    if (!isWordProcessName(Name))
        return result;

    QMessageBox box(QMessageBox::Information, QStringLiteral("情報"),
                    QStringLiteral("ワードが起動中かプロセスが残っています．終了しますか．　　"),
                    QMessageBox::NoButton, this);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("OK"));
    // Escape or closing the box counts as this button, so the process is ended only on an explicit
    // OK.
    box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(ok);
    box.exec();

    // One that may not be ended, or is no longer the process that was asked
    // about, simply stays in the list.
    if (box.clickedButton() == ok && endProcess(ProcessId))
        result = false;
    return result;
}

void TForm1::addRow(const QByteArray &name, pid_t pid)
{
    // The name's bytes are in the system's own encoding.
    auto *item = new ProcessListItem(QStringList{QString::fromLocal8Bit(name), QString::number(pid)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The list sorts itself before its rows are next read or painted, once
    // for all rows added in the meantime.
    ListView1->addTopLevelItem(item);
}

} // namespace procreaper
