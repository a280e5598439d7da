#pragma once
// The demo folder's accounting database: Alink.txt naming an SQLite file in
// the folder "acct", and posting rows for every kind the transfer knows, so a
// new user can turn a month of documents into vouchers.

#include <QString>

namespace orbel {

inline const QString kDemoAccountingFolder = QStringLiteral("acct");

// Returns the error text, empty on success. An Alink.txt already there is kept.
QString createDemoAccounting(const QString &appDir, const QString &transferComp);

}  // namespace orbel
