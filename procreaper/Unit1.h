#pragma once

#include "ProcessSnapshot.h"

#include <QWidget>

class QFrame;
class QPushButton;
class QTreeWidget;

namespace procreaper {

// Lists the running processes and offers to end word processor processes that
// were left behind.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    QFrame *Panel1;
    QPushButton *Button1;
    QPushButton *Button2;
    QFrame *Panel2;
    QTreeWidget *ListView1;

    // Where the process list is read from and which of its processes count.
    // Tests narrow these down so they never see, or end, anyone else's
    // processes.
    void setProcRoot(const QString &path);
    void setProcessFilter(ProcessFilter filter);

    // True when the process is to be listed: it is no word processor, the user
    // chose to keep it, or it could not be ended.
    bool CheckWordProcess(const QByteArray &Name, const ProcessIdentity &ProcessId);

public slots:
    void Button1Click();
    void Button2Click();

private:
    void addRow(const QByteArray &name, pid_t pid);

    QString procRoot = QStringLiteral("/proc");
    ProcessFilter processFilter;
};

extern TForm1 *Form1;

} // namespace procreaper
