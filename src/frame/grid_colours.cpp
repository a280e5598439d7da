/*
 * Picks a grid row's colours by precedence and finds the first value in a column that starts with
 * a prefix, ignoring case.
 */
#include "frame/grid_colours.h"

namespace orbel {

RowColours gridRowColours(int recordNumber1Based, bool isCurrent, bool editableFocusedCell)
{
    // Focus in an editable cell beats being current. Otherwise record 3 is cream and record 4 is
    // white.
    if (editableFocusedCell) return {kGridWhite, kGridBlue};
    if (isCurrent) return {kGridBlue, kGridWhite};
    return {recordNumber1Based % 2 != 0 ? kGridCream : kGridWhite, kGridBlack};
}

int prefixSearch(const QStringList &columnValues, const QString &prefix)
{
    if (prefix.isEmpty()) return -1;
    for (qsizetype i = 0; i < columnValues.size(); ++i)
        if (columnValues[i].startsWith(prefix, Qt::CaseInsensitive)) return int(i);
    return -1;
}

}  // namespace orbel
