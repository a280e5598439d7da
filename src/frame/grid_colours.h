#pragma once
// How the colour grid paints a cell and finds a row, apart from the widgets.

#include "frame/session.h"

#include <QStringList>

namespace orbel {

struct RowColours {
    Rgb background;
    Rgb text;
    bool operator==(const RowColours &) const = default;
};

inline constexpr Rgb kGridCream{255, 251, 240};
inline constexpr Rgb kGridWhite{255, 255, 255};
inline constexpr Rgb kGridBlue{0, 68, 255};
inline constexpr Rgb kGridBlack{0, 0, 0};
inline constexpr Rgb kGridSilver{192, 192, 192};     // the line under and right of each cell
inline constexpr Rgb kGridMoneyGreen{192, 220, 192};  // column and row titles
inline constexpr Rgb kGridGrey{212, 208, 200};        // the grid beyond its cells

// Odd records cream, even white, black text; the current record blue with
// white text; in an editable grid the focused cell white with blue text, so
// the cell being typed into stands out of its blue row.
RowColours gridRowColours(int recordNumber1Based, bool isCurrent, bool editableFocusedCell);

// The first value (from the top) that starts with prefix, letter case
// ignored; -1 when none does. An empty prefix finds nothing: the user typed
// nothing to look for, so the position stays.
int prefixSearch(const QStringList &columnValues, const QString &prefix);

}  // namespace orbel
