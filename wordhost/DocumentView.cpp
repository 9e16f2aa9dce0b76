// A part shown nowhere: nobody to ask, so every question is declined and every
// message goes to the log, where the program that runs the part reads it.
#include "DocumentView.h"
#include "ErrorText.h"
#include "HostLog.h"

namespace wordhost {

bool DocumentPartView::viewQuestion(const QString &text, const QString &caption)
{
    qCInfo(lcHost).noquote() << caption << text << "- declined, there is nobody to ask";
    return false;
}

void DocumentPartView::viewNotice(const QString &text, const QString &caption)
{
    qCWarning(lcHost).noquote() << caption << text;
}

void DocumentPartView::viewShowError(const QString &message)
{
    qCWarning(lcHost).noquote() << PlainText(message);
}

} // namespace wordhost
