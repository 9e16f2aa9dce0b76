// The engine's own commands, run as its menus run them.
#include "engine/model/WordApplication.h"
#include "engine/uno/UnoSession.h"

#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>

namespace engine {

using namespace uno;
using namespace uno::css;

void TWordApplication::RunCommand(const QString &command)
{
    guarded([&] {
        // Not waited for: a command that opens a dialog would otherwise hold the
        // caller until the user closes it.
        Reference<frame::XDispatchProvider> provider(session().frame(), UNO_QUERY_THROW);
        frame::DispatchHelper::create(session().context())
            ->executeDispatch(provider, toOU(command), "", 0, seq<beans::PropertyValue>({prop("SynchronMode", Any(false))}));
    });
}

} // namespace engine
