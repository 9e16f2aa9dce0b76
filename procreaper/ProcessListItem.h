#pragma once

#include <QTreeWidgetItem>

namespace procreaper {

// A row of the process list. Rows order by their caption the way the user's
// language sorts text, with letter case making a difference.
class ProcessListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override;
};

} // namespace procreaper
