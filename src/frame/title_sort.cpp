/*
 * Keeps which title was last clicked and its order; a repeat click flips the order, and after
 * reset no title is marked.
 */
#include "frame/title_sort.h"

namespace orbel {

bool TitleSort::click(int column)
{
    descending_ = column == column_ ? !descending_ : startDescending_;
    column_ = column;
    return descending_;
}

QString TitleSort::caption(int column, const QString &title) const
{
    if (column != column_ || column_ < 0) return title;
    return title + (descending_ ? QStringLiteral(" ▼") : QStringLiteral(" ▲"));
}

}  // namespace orbel
