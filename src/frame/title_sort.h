#pragma once
// Sorting a lookup by clicks on its column titles: a column clicked for the
// first time sorts one way (ascending unless told to start descending),
// clicking it again flips the order. The sorted column's title carries " ▲"
// (ascending) or " ▼" (descending).

#include <QString>

namespace orbel {

class TitleSort {
public:
    explicit TitleSort(bool startDescending = false) : startDescending_(startDescending) {}

    // The column just clicked; returns true when the order is now descending.
    bool click(int column);
    int column() const { return column_; }
    bool descending() const { return descending_; }
    QString caption(int column, const QString &title) const;
    void reset() { column_ = -1; }

private:
    bool startDescending_;
    int column_ = -1;
    bool descending_ = false;
};

}  // namespace orbel
