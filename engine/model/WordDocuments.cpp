#include "engine/model/WordDocuments.h"
#include "engine/EngineError.h"
#include "engine/process/LockFile.h"
#include "engine/process/SpareEngine.h"
#include "engine/uno/BackgroundEnds.h"
#include "engine/uno/DocumentAhead.h"
#include "engine/uno/DocumentImpl.h"
#include "engine/uno/DocumentLoad.h"
#include "engine/uno/UnoSession.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>

#include <QUrl>

namespace engine {

using namespace uno;
using namespace uno::css;

namespace {
std::shared_ptr<UnoSession> liveSession(const std::weak_ptr<UnoSession> &w)
{
    auto s = w.lock();
    if (!s)
        throw EngineError(QStringLiteral("ワードプロセッサに接続していません．"));
    return s;
}

// The engine refuses a file whose lock file names our own user and host, as the
// lock of an engine of ours still ending in the background does: a reopen of the
// same file hands the old engine off only after the checks before the open, so
// that engine is ended here, right before the load. A lock left by an engine
// that was killed goes the same way.
void releaseFromOurEndingEngines(const QString &fileName)
{
    uno::BackgroundEnds::release(fileName);
    LockFile::removeIfStale(fileName);
}

} // namespace

int Word::Documents::Count() const
{
    auto s = liveSession(m_s);
    return guarded([&] {
        int n = 0;
        Reference<container::XEnumeration> e = s->desktop()->getComponents()->createEnumeration();
        while (e->hasMoreElements()) {
            Reference<lang::XServiceInfo> info(e->nextElement(), UNO_QUERY);
            // A document loaded ahead is nobody's until an open claims it.
            if (info.is() && info->supportsService("com.sun.star.text.TextDocument")
                && Reference<frame::XModel>(info, UNO_QUERY) != s->aheadModel())
                ++n;
        }
        return n;
    });
}

Word::Document Word::Documents::Add(const std::optional<QString> &templatePath, bool, int, bool)
{
    auto s = liveSession(m_s);
    dropAhead(s);
    if (!templatePath)
        return loadDocument(s, QStringLiteral("private:factory/swriter"), false, QString(), s->loadBoundMs());
    releaseFromOurEndingEngines(*templatePath);
    return loadDocument(s, QUrl::fromLocalFile(*templatePath).toString(QUrl::FullyEncoded), true, *templatePath,
                        s->loadBoundMs());
}

Word::Document Word::Documents::Open(const QString &fileName)
{
    auto s = liveSession(m_s);
    if (auto ahead = claimAhead(s, fileName))
        return *ahead;
    releaseFromOurEndingEngines(fileName);
    const SpareEngine::OpenUnderWay spareLetsGo(fileName);
    return loadDocument(s, QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded), false, fileName, s->loadBoundMs());
}

} // namespace engine
