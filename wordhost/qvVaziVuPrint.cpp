// Printing.
#include "qvVaziVu.h"

namespace wordhost {

void TqvWordFormEx::btnPrintClick(QObject *)
{
    // Printing on the system's queues is not offered yet: the button and its
    // shortcut change nothing.
}

} // namespace wordhost
