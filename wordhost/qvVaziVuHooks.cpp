// The input hooks: switched on while a document is shown.
#include "qvVaziVu.h"

namespace wordhost {

void TqvWordFormEx::wdfStartHook()
{
    KeyHookReciveOK = true;
}

void TqvWordFormEx::wdfStopHook(bool MouseHookOnly)
{
    if (!MouseHookOnly)
        KeyHookReciveOK = false;
}

} // namespace wordhost
