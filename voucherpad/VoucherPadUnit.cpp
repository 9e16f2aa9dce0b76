#include "VoucherPadUnit.h"
#include "FormPlacement.h"
#include "TransferFields.h"
#include "engine/model/WordApplication.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QValidator>

#include <algorithm>
#include <functional>

namespace voucherpad {

TqvWordFormEx2 *qvWordFormEx2 = nullptr;

namespace {

constexpr quint16 VK_RETURN = 13;
constexpr quint16 OtherKey = 0xFFFF; // any key the handlers do not look at
constexpr char16_t Backspace = 8;
constexpr char16_t CarriageReturn = 13;

// The field colours: a light cyan while an edit has the focus.
const QColor FocusedBackground(0xBF, 0xFD, 0xFF);
const QColor PlainBackground(Qt::white);

const QString Gothic = QStringLiteral("ＭＳ Ｐゴシック");

// Keeps out of an edit the characters its key filter drops, whichever way they
// come: an input method's commit and a paste do not pass the key filter.
class CharGuard : public QValidator {
public:
    CharGuard(QObject *parent, std::function<bool(QChar)> allowed) : QValidator(parent), m_allowed(std::move(allowed)) {}

    State validate(QString &input, int &pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (m_allowed(input[i]))
                kept += input[i];
            else if (i < pos)
                --newPos;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }

private:
    std::function<bool(QChar)> m_allowed;
};

} // namespace

TqvWordFormEx2::TqvWordFormEx2(QWidget *owner) : TqvWordFormEx(owner)
{
    setObjectName(QStringLiteral("qvWordFormEx2"));
    setWindowTitle(QStringLiteral("qvWordFormEx2"));
    PanelRight->setFixedWidth(286);
    resize(984, 613);
    BuildFields();
    Edit1->setFocus();
    // The defaults wait for the first open's outcome, whichever it is.
    connect(this, &TqvWordFormEx::documentOpened, this, [this] { DocumentSettled(); });
    connect(this, &TqvWordFormEx::openFailed, this, [this] { DocumentSettled(); });
}

QLabel *TqvWordFormEx2::MakeCaption(QWidget *parent, const QString &caption, const QRect &r)
{
    auto *l = new QLabel(caption, parent);
    l->setGeometry(r);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

QLineEdit *TqvWordFormEx2::MakeEdit(QWidget *parent, const QRect &r, const QString &family, bool imeOpen)
{
    auto *e = new QLineEdit(parent);
    e->setGeometry(r);
    QFont f(family);
    f.setPixelSize(13);
    e->setFont(f);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, PlainBackground);
    e->setPalette(p);
    // A closed input method: the keyboard's own characters go straight in.
    e->setAttribute(Qt::WA_InputMethodEnabled, imeOpen);
    if (!imeOpen)
        e->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    e->installEventFilter(this);
    return e;
}

void TqvWordFormEx2::BuildFields()
{
    const QString fieldGothic = QStringLiteral("ＭＳ ゴシック");

    CheckBox1 = new QCheckBox(QStringLiteral("帳票元図の印刷"), PanelRight);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(20, 48, 126, 17);

    Panel1 = MakeCaption(PanelRight, labelOf(Field::Amount), {9, 81, 64, 24});
    Edit1 = MakeEdit(PanelRight, {74, 82, 80, 21}, Gothic, false);
    Panel2 = MakeCaption(PanelRight, labelOf(Field::Subscriber), {9, 107, 64, 24});
    Edit2 = MakeEdit(PanelRight, {74, 108, 198, 21}, Gothic, true);

    GroupBox1 = new QGroupBox(QStringLiteral(" 払込人住所氏名 "), PanelRight);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(5, 142, 271, 193);
    Panel4 = MakeCaption(GroupBox1, labelOf(Field::PostalCode), {3, 25, 66, 24});
    Panel5 = MakeCaption(GroupBox1, labelOf(Field::Address1), {3, 51, 66, 24});
    Panel6 = MakeCaption(GroupBox1, labelOf(Field::Address2), {3, 76, 66, 24});
    Panel7 = MakeCaption(GroupBox1, labelOf(Field::Organisation), {3, 102, 66, 24});
    Panel8 = MakeCaption(GroupBox1, labelOf(Field::Name), {3, 127, 66, 24});
    Panel9 = MakeCaption(GroupBox1, labelOf(Field::Telephone), {3, 153, 66, 24});
    Edit3 = MakeEdit(GroupBox1, {70, 26, 80, 21}, fieldGothic, false);
    Edit4 = MakeEdit(GroupBox1, {70, 52, 197, 21}, fieldGothic, true);
    Edit5 = MakeEdit(GroupBox1, {70, 78, 197, 21}, fieldGothic, true);
    Edit6 = MakeEdit(GroupBox1, {70, 103, 196, 21}, fieldGothic, true);
    Edit7 = MakeEdit(GroupBox1, {70, 128, 158, 21}, fieldGothic, true);
    Edit8 = MakeEdit(GroupBox1, {70, 154, 110, 21}, fieldGothic, false);

    const QStringList names{QStringLiteral("Panel1"), QStringLiteral("Panel2"), QStringLiteral("Panel4"),
                            QStringLiteral("Panel5"), QStringLiteral("Panel6"), QStringLiteral("Panel7"),
                            QStringLiteral("Panel8"), QStringLiteral("Panel9")};
    const QList<QLabel *> captions{Panel1, Panel2, Panel4, Panel5, Panel6, Panel7, Panel8, Panel9};
    for (int i = 0; i < captions.size(); ++i)
        captions[i]->setObjectName(names[i]);

    const QList<QLineEdit *> edits = Edits();
    QWidget *previous = CheckBox1;
    for (int i = 0; i < edits.size(); ++i) {
        QLineEdit *e = edits[i];
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // A screen reader names each field by its caption: without it the six
        // payer fields would all be named after their group's title.
        captions[i]->setBuddy(e);
        e->setAccessibleName(labelOf(fieldAt(i)));
        QWidget::setTabOrder(previous, e);
        previous = e;
        if (e == Edit1 || e == Edit3 || e == Edit8)
            e->setValidator(new CharGuard(e, [this, e](QChar c) { return AcceptsChar(e, c); }));
        connect(e, &QLineEdit::textChanged, this, [this, e] { RunGuarded([&] { Edit1Change(e); }); });
    }
}

QList<QLineEdit *> TqvWordFormEx2::Edits() const
{
    return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
}

void TqvWordFormEx2::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        m_defaultsDue = true;
        m_documentSettled = false;
        wordhost::CentreOverOwner(this);
    }
    TqvWordFormEx::showEvent(e);
}

void TqvWordFormEx2::DocumentSettled()
{
    // The window may have become active while the document was still opening:
    // the activation's own steps then follow here, so the defaults reach it.
    if (m_documentSettled)
        return;
    m_documentSettled = true;
    if (isActiveWindow())
        RunGuarded([this] { FormActivate(this); });
}

void TqvWordFormEx2::FormActivate(QObject *Sender)
{
    TqvWordFormEx::FormActivate(Sender);
    // Shown modally, the form is the only one the user can activate: later
    // activations come back from its own message boxes and dialogs, from the
    // docked engine or from another program, and keep what was typed.
    if (!m_documentSettled || !m_defaultsDue)
        return;
    m_defaultsDue = false;
    PutDefaults();
    Edit1->setFocus();
    KeepKeysInPanelRight();
}

void TqvWordFormEx2::btnFileSaveClick(QObject *Sender)
{
    setSaveDialogFileName(DatedSaveName(QStringLiteral("帳票入力の例")));
    TqvWordFormEx::btnFileSaveClick(Sender);
}

void TqvWordFormEx2::btnPrintClick(QObject *Sender)
{
    FwdfHeaderFooterPrint = CheckBox1->isChecked();
    TqvWordFormEx::btnPrintClick(Sender);
}

void TqvWordFormEx2::PutDefaults()
{
    Edit1->setText(QStringLiteral("31500"));
    Edit2->setText(QStringLiteral("株式会社青葉システム"));
    Edit3->setText(QStringLiteral("150-0002"));
    Edit4->setText(QStringLiteral("東京都渋谷区渋谷2-15-1"));
    Edit5->setText(QStringLiteral("青葉ビル３階"));
    Edit6->setText(QStringLiteral("□□□□ソフト株式会社"));
    Edit7->setText(QStringLiteral("□□\u3000□"));
    Edit8->setText(QStringLiteral("03-1234-5678"));
}

void TqvWordFormEx2::Edit1Change(QObject *Sender)
{
    try {
        WriteField(Sender);
    } catch (const std::exception &) {
        // An engine that has just ended has no documents: the field keeps its
        // text, and the form tells of the end once, by itself.
        if (FwdfWordApp && FwdfWordApp->IsAlive())
            throw;
    }
}

void TqvWordFormEx2::WordFileReopened()
{
    // The document came back as it was opened: every field goes in again, the
    // four payer fields as one block.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit8})
        RunGuarded([&] { Edit1Change(e); });
}

void TqvWordFormEx2::WriteField(QObject *Sender)
{
    // Written on the form's queue: typing never waits on the engine, while a
    // write runs only the newest text of each box waits for it, and changes made
    // through the fields never count as unsaved work.
    if (!FwdfWordApp || !FwdfWordApp->IsAlive() || !FwdfFileOpened)
        return;
    const QList<QLineEdit *> edits = Edits();
    const qsizetype field = edits.indexOf(qobject_cast<QLineEdit *>(Sender));
    if (field < 0)
        return;
    TransferValues values;
    for (int i = 0; i < FieldCount; ++i)
        values[i] = edits[i]->text();
    // One change: a formatted write that fails skips the change's later boxes,
    // as an error raised out of the handler would.
    wdfQueueTextBoxChange([&] {
        for (const BoxWrite &w : boxWritesFor(fieldAt(int(field)), values)) {
            if (w.formatted)
                wdfQueueTextBoxEx(w.box, w.lineSpace, w.fontSize, w.fontName, w.alignment, w.text);
            else
                wdfQueueTextBox(w.box, w.text);
        }
    });
}

void TqvWordFormEx2::Edit1Enter(QObject *Sender)
{
    if (auto *e = qobject_cast<QLineEdit *>(Sender)) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, FocusedBackground);
        e->setPalette(p);
    }
}

void TqvWordFormEx2::Edit1Exit(QObject *Sender)
{
    if (auto *e = qobject_cast<QLineEdit *>(Sender)) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, PlainBackground);
        e->setPalette(p);
    }
}

void TqvWordFormEx2::Edit1KeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift)
{
    if (Key != VK_RETURN)
        return;
    const bool back = Shift.testFlag(Qt::ShiftModifier);
    if (Sender == Edit1 && back)
        Edit8->setFocus(Qt::BacktabFocusReason);
    else if (Sender == Edit8 && back)
        Edit7->setFocus(Qt::BacktabFocusReason);
    else if (Sender == Edit8)
        Edit1->setFocus(Qt::TabFocusReason);
    else
        MoveInTabOrder(!back);
    Key = 0;
}

void TqvWordFormEx2::MoveInTabOrder(bool forward)
{
    // As Tab or Shift+Tab would, passing over whatever is no field (the check box).
    const QList<QLineEdit *> edits = Edits();
    for (int guard = 0; guard < 64; ++guard) {
        if (!focusNextPrevChild(forward))
            return;
        if (edits.contains(qobject_cast<QLineEdit *>(focusWidget())))
            return;
    }
}

bool TqvWordFormEx2::AcceptsChar(const QLineEdit *edit, QChar c) const
{
    if (c == QChar(Backspace))
        return true;
    const qsizetype field = Edits().indexOf(const_cast<QLineEdit *>(edit));
    return field < 0 ? c != QChar(CarriageReturn) : acceptsChar(fieldAt(int(field)), c);
}

void TqvWordFormEx2::Edit1KeyPress(QObject *Sender, QChar &Key)
{
    if (!AcceptsChar(qobject_cast<QLineEdit *>(Sender), Key))
        Key = QChar(0);
}

bool TqvWordFormEx2::eventFilter(QObject *watched, QEvent *e)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const bool field = edit && Edits().contains(edit);
    if (!field)
        return TqvWordFormEx::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        Edit1Enter(edit);
        break;
    case QEvent::FocusOut:
        Edit1Exit(edit);
        break;
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(e);
        quint16 key = (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) ? VK_RETURN : OtherKey;
        Edit1KeyDown(edit, key, ke->modifiers());
        if (key == 0)
            return true;
        // The characters a key types, as the key filter sees them: printable
        // ones and backspace. Delete, Escape and the editing shortcuts are keys,
        // not characters; what a paste brings is kept out by the field's guard.
        const QString text = ke->text();
        bool typed = !text.isEmpty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        for (QChar c : text)
            typed = typed && (c.unicode() >= 0x20 ? c.unicode() != 0x7F : c == QChar(Backspace));
        if (!typed)
            break;
        QString passed;
        for (QChar c : text) {
            Edit1KeyPress(edit, c);
            if (!c.isNull())
                passed += c;
        }
        if (passed == text)
            break;
        if (!passed.isEmpty())
            edit->insert(passed);
        return true;
    }
    default:
        break;
    }
    return TqvWordFormEx::eventFilter(watched, e);
}

} // namespace voucherpad
