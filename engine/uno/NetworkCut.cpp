/*
 * Opens two parts of the engine's configuration in turn, one that governs links from documents and
 * one that holds the proxy settings, and rewrites them so that requests end at a loopback port
 * held by this process. Each part is committed on its own, so a failure in the second leaves the
 * first in force. The port is chosen once per process and shared by all callers.
 */
#include "engine/uno/NetworkCut.h"
#include "engine/EngineLog.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::uno {

using namespace css;

int refusingLocalPort()
{
    // Concurrent first callers wait here until the port is set, so the plain int can be read
    // afterwards without a lock.
    static std::once_flag once;
    static int port = 0;
    std::call_once(once, [] {
        // The socket stays open, unlistened, until the program ends: no other
        // program can take the port meanwhile, and a connection to it is refused.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port field stays zero, so bind lets the system pick a free port and getsockname
        // reads back which one. It comes in network byte order: the bytes 0x9C 0x40 give 40000.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        else
            port = 9; // the discard port: closed on any machine that does not serve it
    });
    return port;
}

namespace {
Reference<beans::XPropertySet> updateAccess(const Reference<XComponentContext> &ctx, const char *path)
{
    auto provider = configuration::theDefaultProvider::get(ctx);
    auto args = seq<uno::Any>({uno::Any(beans::NamedValue("nodepath", uno::Any(rtl::OUString::createFromAscii(path))))});
    return Reference<beans::XPropertySet>(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess", args), UNO_QUERY_THROW);
}

// Values set on an update node are only pending; without this they are lost when the node is
// released.
void commit(const Reference<beans::XPropertySet> &node)
{
    Reference<util::XChangesBatch>(node, UNO_QUERY_THROW)->commitChanges();
}
} // namespace

void cutNetwork(const Reference<XComponentContext> &ctx)
{
    auto security = updateAccess(ctx, "/org.openoffice.Office.Common/Security/Scripting");
    security->setPropertyValue("BlockUntrustedRefererLinks", uno::Any(true));
    commit(security);

    const rtl::OUString host("127.0.0.1");
    const sal_Int32 port = refusingLocalPort();
    auto inet = updateAccess(ctx, "/org.openoffice.Inet/Settings");
    inet->setPropertyValue("ooInetProxyType", uno::Any(sal_Int32(2))); // manual
    for (const char *scheme : {"HTTP", "HTTPS", "FTP"}) {
        // For "HTTP" the two names become ooInetHTTPProxyName and ooInetHTTPProxyPort.
        inet->setPropertyValue("ooInet" + rtl::OUString::createFromAscii(scheme) + "ProxyName", uno::Any(host));
        inet->setPropertyValue("ooInet" + rtl::OUString::createFromAscii(scheme) + "ProxyPort", uno::Any(port));
    }
    inet->setPropertyValue("ooInetNoProxy", uno::Any(rtl::OUString()));
    commit(inet);
    qCDebug(lcEngine) << "the engine's network requests go to the refusing port" << port;
}

} // namespace engine::uno
