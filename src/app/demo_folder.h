#pragma once
// A demo application folder: a demo company with two stores and a few users.

#include "invoice/invoice_books.h"
#include "platform/database.h"

#include <QDate>
#include <QString>
#include <functional>

namespace orbel {

struct DemoLogin {
    QString comp, store, user, password;
};

struct DemoResult {
    DemoLogin login;
    QString loginFile;  // demo-login.txt, readable by its owner only
    QString error;      // empty on success
};

DemoResult createDemoFolder(const QString &dir);

// The two letters of the demo's invoice numbers in a period.
QString demoInvoiceLetters(const InvoicePeriod &period);

// A book of numbers for every store of the company, of the company's invoice
// kind, for the period of `today` and the next one, so that a new folder can
// invoice at once. Each store's book is a range of its own, after the numbers
// the period already has. Returns how many numbers were added.
int addDemoInvoiceBooks(const Db &db, const QString &comp, const QDate &today);

// The same folder, company and users, with fill writing the masters and
// documents instead of the small demo's; fill returns an error text, empty
// on success.
DemoResult createDemoFolder(const QString &dir, const std::function<QString(const Db &db)> &fill);

}  // namespace orbel
