#pragma once
// The line columns the document form works with, for the form and the
// windows built on it.

#include <QString>

namespace orbel::formline {

inline const QString ItemNo = QStringLiteral("item_no");
inline const QString ItemName = QStringLiteral("item_name");
inline const QString ListPrice = QStringLiteral("item_p0");
inline const QString Discount = QStringLiteral("item_dis");
inline const QString Price = QStringLiteral("item_p");
inline const QString Qty = QStringLiteral("item_q");
inline const QString Amount = QStringLiteral("item_s");
inline const QString Memo = QStringLiteral("item_memo");
inline const QString Cost = QStringLiteral("item_cost");

}  // namespace orbel::formline
