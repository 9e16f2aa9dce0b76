#include "engine/uno/DocumentAhead.h"
#include "engine/EngineLog.h"
#include "engine/process/LockFile.h"
#include "engine/uno/Access.h"
#include "engine/uno/DocumentLoad.h"

#include <com/sun/star/util/XModifiable.hpp>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sys/stat.h>

namespace engine::uno {

using namespace css;

namespace {

// The file as it is now: which file it is and when it last changed, in any way
// (its contents, its name, its rights).
QByteArray fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QByteArray stamp;
    for (const long long v : {(long long)st.st_dev, (long long)st.st_ino, (long long)st.st_size,
                              (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec,
                              (long long)st.st_ctim.tv_sec, (long long)st.st_ctim.tv_nsec})
        stamp += QByteArray::number(v) + ' ';
    return stamp;
}

bool modified(const Reference<frame::XModel> &model)
{
    Reference<util::XModifiable> m(model, UNO_QUERY);
    return !m.is() || m->isModified();
}

bool lockOwn(const UnoSession &s, const QString &path)
{
    return LockFile::holderOf(path, s.profileDir()) == LockFile::Holder::Own;
}

} // namespace

void loadAhead(const std::shared_ptr<UnoSession> &s, const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    const LockFile::Holder holder = LockFile::holderOf(canonical);
    if (holder != LockFile::Holder::None && holder != LockFile::Holder::Stale)
        return; // in use: the open that comes later says so itself
    if (holder == LockFile::Holder::Stale)
        QFile::remove(LockFile::pathFor(canonical));
    const QByteArray stamp = fileStamp(canonical);
    try {
        const Word::Document doc = loadDocument(s, QUrl::fromLocalFile(canonical).toString(QUrl::FullyEncoded), false,
                                                canonical, s->loadBoundMs(), true);
        s->setAhead({canonical, stamp, lockOwn(*s, canonical), Access::d(doc)->model});
        // A file changed while it loaded may have been read half old, half new.
        if (fileStamp(canonical) != stamp)
            dropAhead(s);
    } catch (const std::exception &e) {
        qCInfo(lcEngine) << "the spare engine did not load its document ahead:" << e.what();
    }
}

std::optional<Word::Document> claimAhead(const std::shared_ptr<UnoSession> &s, const QString &path)
{
    const UnoSession::Ahead a = s->takeAhead();
    if (!a.model.is())
        return std::nullopt;
    bool same = false;
    try {
        same = s->frame().is() && QFileInfo(path).canonicalFilePath() == a.path && fileStamp(a.path) == a.stamp
            && lockOwn(*s, a.path) == a.lockOwn && !modified(a.model)
            && s->frame()->getController().is() && s->frame()->getController()->getModel() == a.model;
    } catch (const uno::Exception &e) {
        qCInfo(lcEngine) << "the document loaded ahead cannot be checked:" << toQ(e.Message);
    }
    if (!same) {
        closeInFrame(*s, a.model);
        return std::nullopt;
    }
    qCInfo(lcEngine) << "the document loaded ahead is shown:" << a.path;
    // Shown as a load shows it. A document that stays hidden is not closed when
    // the engine ends: its lock file would stay behind.
    s->window()->setVisible(true);
    return makeDocument(s, a.model);
}

void dropAhead(const std::shared_ptr<UnoSession> &s)
{
    if (const UnoSession::Ahead a = s->takeAhead(); a.model.is())
        closeInFrame(*s, a.model);
}

void releaseAheadLock(const UnoSession &s, const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && lockOwn(s, canonical))
        QFile::remove(LockFile::pathFor(canonical));
}

} // namespace engine::uno
