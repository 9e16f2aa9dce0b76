// The Open and New buttons, and the form kept from drawing while its engine is
// restarted and docked.
#include "qvVaziVu.h"

namespace wordhost {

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
        // empty, in every UI language.
        if (OpenDialog1->nameFilters().isEmpty()) {
            if (FwdfWordVersionNo >= 12)
                OpenDialog1->setNameFilters({QStringLiteral("ワード文書 (*.doc *.docx)"), QStringLiteral("すべてのファイル (*)")});
            else
                OpenDialog1->setNameFilters({QStringLiteral("ワード文書 (*.doc)")});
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
