#pragma once
#include <QObject>
#include <QList>
#include <QPointer>
#include <cstdint>
#include <functional>

class QWidget;

namespace wordhost {

// The dialogs of one form on screen: its open, save and print dialogs, a
// deriving form's own, and a message over any of them, each a window whose
// owner chain leads to the form. While watched, each one shown or hidden is
// told at once, and a dialog shown is told before its window is mapped, so
// that what the form applies to it holds from the dialog's first key.
class OwnDialogs : public QObject {
public:
    using WinId = std::uint64_t;
    OwnDialogs(QWidget *form, std::function<void()> changed);
    ~OwnDialogs() override;

    void setWatched(bool on);
    // The X windows of the form's dialogs shown now (none while not watched).
    QList<WinId> windows() const;
    bool contains(WinId window) const { return windows().contains(window); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool isOwn(const QWidget *w) const;

    QWidget *m_form;
    std::function<void()> m_changed;
    QList<QPointer<QWidget>> m_shown;
    bool m_watched = false;
};

} // namespace wordhost
