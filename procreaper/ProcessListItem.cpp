#include "ProcessListItem.h"

#include <QCollator>

namespace procreaper {

namespace {

const QCollator &captionCollator()
{
    // Building a collator is costly and the locale does not change while the
    // program runs, so one serves every comparison.
    static const QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator;
}

} // namespace

bool ProcessListItem::operator<(const QTreeWidgetItem &other) const
{
    return captionCollator().compare(text(0), other.text(0)) < 0;
}

} // namespace procreaper
