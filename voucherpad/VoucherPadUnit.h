#pragma once
#include "qvVaziVu.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace voucherpad {

// The transfer form: the host form on the transfer-form template, with the
// fields whose every change is written into the template's text boxes.
class TqvWordFormEx2 : public wordhost::TqvWordFormEx {
    Q_OBJECT
public:
    explicit TqvWordFormEx2(QWidget *owner = nullptr);

    // ---- controls of the right panel, in tab order
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Panel2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Panel4 = nullptr;
    QLabel *Panel5 = nullptr;
    QLabel *Panel6 = nullptr;
    QLabel *Panel7 = nullptr;
    QLabel *Panel8 = nullptr;
    QLabel *Panel9 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;

    // ---- handlers shared by the eight edits; the sender tells them apart
    void Edit1Change(QObject *Sender);
    void Edit1Enter(QObject *Sender);
    void Edit1Exit(QObject *Sender);
    // Key is a virtual key code (13 for Enter); 0 afterwards means consumed.
    void Edit1KeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift);
    // Key is the typed character; 0 afterwards means dropped.
    void Edit1KeyPress(QObject *Sender, QChar &Key);
    // Offers the day's dated name for the transfer form.
    void btnFileSaveClick(QObject *Sender) override;
    // Prints with the form's drawing when CheckBox1 is ticked: pre-printed
    // forms take the values only.
    void btnPrintClick(QObject *Sender) override;

protected:
    void FormActivate(QObject *Sender) override;
    void WordFileReopened() override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildFields();
    QLabel *MakeCaption(QWidget *parent, const QString &caption, const QRect &r);
    QLineEdit *MakeEdit(QWidget *parent, const QRect &r, const QString &family, bool imeOpen);
    void PutDefaults();
    // Edit1Change's work: the sender's text into its boxes.
    void WriteField(QObject *Sender);
    void MoveInTabOrder(bool forward);
    void DocumentSettled();
    QList<QLineEdit *> Edits() const;
    // Whether `c` may be typed into `edit` (Enter never may).
    bool AcceptsChar(const QLineEdit *edit, QChar c) const;

    // The defaults are put in at the first activation after each showing, once
    // the document has had its chance to open.
    bool m_defaultsDue = true;
    bool m_documentSettled = false;
};

extern TqvWordFormEx2 *qvWordFormEx2;

} // namespace voucherpad
