#pragma once
#include "qvVaziVu.h"

#include <QColorDialog>
#include <QPushButton>

namespace shapetrial {

// The drawing form: the host form on a blank document, with a colour button and
// a button that draws the test figure.
class TqvWordFormEx2 : public wordhost::TqvWordFormEx {
    Q_OBJECT
public:
    explicit TqvWordFormEx2(QWidget *owner = nullptr);

    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QColorDialog *ColorDialog1 = nullptr;

    // The colour of the figures, the ellipse excepted.
    QColor LineColor = QColor(0, 0, 0);

    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void ColorDialog1Show(QObject *Sender);

    // ---- save-as with the dated default name
    // The name is set here; the host form's own save-as runs after it once the
    // form has one (see the definition).
    static QString DefaultSaveName(const QDate &day);
    void btnFileSaveClick(QObject *Sender) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void CentreOverOwner();
    // The colour the dialog returned last; it opens on it again.
    QColor m_dialogColor = QColor(0, 0, 0);
};

extern TqvWordFormEx2 *qvWordFormEx2;

} // namespace shapetrial
