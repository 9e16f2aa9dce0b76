#pragma once
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <functional>

class QLabel;
class QProgressBar;

namespace wordhost {

// What the form shows while a document takes long to load: after a moment
// (a quick load shows nothing), the file's name with a busy cursor over the
// form, and the engine's own progress as a bar whenever the engine reports it.
// Sits at the right end of the tool bar, which the engine's window never covers.
class LoadProgress : public QFrame {
    Q_OBJECT
public:
    // How long a load runs before the form shows it.
    static constexpr int ShowAfterMs = 2000;

    explicit LoadProgress(QWidget *toolBar);
    ~LoadProgress() override;

    // percent: the engine's report, 0…100, or -1 when it has none; asked from
    // this thread while the load runs on another.
    void begin(const QString &fileName, std::function<int()> percent);
    void end();

    // What is shown, for those who watch the form: the text, and the bar's
    // value (-1 while it is hidden).
    QString text() const;
    int shownPercent() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void appear();
    void poll();
    void place();

    QWidget *m_bar;
    QLabel *m_label;
    QProgressBar *m_progress;
    QTimer m_showTimer;
    QTimer m_pollTimer;
    std::function<int()> m_percent;
    QPointer<QWidget> m_cursorOn;
};

} // namespace wordhost
