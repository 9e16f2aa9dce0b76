// The Open and New buttons, and the form kept from drawing while its engine is
// restarted and docked.
#include "qvVaziVu.h"

namespace wordhost {

namespace {

// The file types offered, each under its label as written ("*.doc;*.docx")
// and matching what the label says: the toolkit reads a filter's patterns
// from its last parentheses, separated by spaces, so each label is followed
// by the patterns themselves, which the dialog is told not to show.
QStringList openFilters(int versionNo)
{
    const auto entry = [](const QString &label, const QString &patterns) {
        return label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    };
    if (versionNo < 12)
        return {entry(QStringLiteral("ワード文書 (*.doc)"), QStringLiteral("*.doc"))};
    return {entry(QStringLiteral("ワード文書 (*.doc;*.docx)"), QStringLiteral("*.doc *.docx")),
        entry(QStringLiteral("ワード文書 (*.doc)"), QStringLiteral("*.doc")),
        entry(QStringLiteral("ワード文書 (*.docx)"), QStringLiteral("*.docx")),
        entry(QStringLiteral("すべてのファイル (*)"), QStringLiteral("*"))};
}

} // namespace

void TqvWordFormEx::LockUpdates(bool locked)
{
    if (locked == m_updatesLocked)
        return;
    m_updatesLocked = locked;
    setUpdatesEnabled(!locked);
}

void TqvWordFormEx::btnFileOpenClick(QObject *)
{
    if (wdfCheckNoFileSaved()) {
        // The dialog starts without filters (see BuildControls): none set means
        // empty, in every UI language. Filters a deriving form set stay as
        // they are, shown as it gave them.
        if (OpenDialog1->nameFilters().isEmpty()) {
            OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);
            OpenDialog1->setNameFilters(openFilters(FwdfWordVersionNo));
        }
        wdfStopHook(true);
        if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
            const QString chosen = OpenDialog1->selectedFiles().constFirst();
            QString r;
            try {
                r = wdfWordFileOpen(chosen, false);
            } catch (const std::exception &) {
                FwdfFileFullPath.clear();
                wdfStartHook();
                throw;
            }
            FwdfFileFullPath = r;
        }
        wdfStartHook();
    }
}

void TqvWordFormEx::btnNewDocClick(QObject *)
{
    // Hidden unless a deriving form shows it and gives it its work.
}

} // namespace wordhost
