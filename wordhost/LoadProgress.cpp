/*
 * Shows the file name, a busy cursor and a percentage bar over the tool bar once a load has run
 * for a while. begin() only stores the callback and arms a single-shot timer; its timeout runs
 * appear(), which shows the frame and starts the repeating poll. end() undoes all of this from any
 * stage, so a load that ends before the timeout shows nothing.
 */
#include "LoadProgress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace wordhost {

namespace {
const QString Loading = QStringLiteral("「%1」を読み込んでいます…");
constexpr int PollMs = 200;
constexpr int Width = 300;
} // namespace

LoadProgress::LoadProgress(QWidget *toolBar) : QFrame(toolBar), m_bar(toolBar)
{
    setObjectName(QStringLiteral("LoadProgress"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(true);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    hide();
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &LoadProgress::appear);
    connect(&m_pollTimer, &QTimer::timeout, this, &LoadProgress::poll);
    toolBar->installEventFilter(this);
}

LoadProgress::~LoadProgress()
{
    // A frame destroyed in mid-load must not leave the busy cursor on the form.
    end();
}

void LoadProgress::begin(const QString &fileName, std::function<int()> percent)
{
    m_percent = std::move(percent);
    m_label->setText(Loading.arg(fileName));
    m_showTimer.start(ShowAfterMs);
}

void LoadProgress::end()
{
    m_showTimer.stop();
    m_pollTimer.stop();
    m_percent = nullptr;
    hide();
    // The pointer is null when appear() never ran, or when the window has been destroyed since.
    if (m_cursorOn)
        m_cursorOn->unsetCursor();
    m_cursorOn = nullptr;
}

QString LoadProgress::text() const
{
    return isVisible() ? m_label->text() : QString();
}

int LoadProgress::shownPercent() const
{
    return isVisible() && m_progress->isVisible() ? m_progress->value() : -1;
}

void LoadProgress::appear()
{
    // The whole form is busy, not only the bar: the user's input waits anyway.
    m_cursorOn = m_bar->window();
    m_cursorOn->setCursor(Qt::BusyCursor);
    place();
    // Polled before show(), so the bar's first appearance already has the right value, or is
    // hidden on -1.
    poll();
    show();
    raise();
    m_pollTimer.start(PollMs);
}

void LoadProgress::poll()
{
    const int p = m_percent ? m_percent() : -1;
    m_progress->setVisible(p >= 0);
    if (p >= 0)
        m_progress->setValue(p);
}

void LoadProgress::place()
{
    // A bar 1000 wide puts the frame at x = 700; one 200 wide is covered whole.
    const int w = qMin(Width, m_bar->width());
    setGeometry(m_bar->width() - w, 0, w, m_bar->height());
}

bool LoadProgress::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_bar && e->type() == QEvent::Resize)
        place();
    // False lets the tool bar handle its own resize as well.
    return false;
}

} // namespace wordhost
