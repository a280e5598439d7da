#pragma once
// A shop of many years, generated deterministically into an application
// folder, for trying the program and measuring it on years of data.

#include "platform/database.h"
#include "app/demo_folder.h"

#include <QDate>
#include <QString>
#include <functional>

namespace orbel {

struct GeneratorOptions {
    int years = 1;
    quint32 seed = 20261213;
    // The last day with documents; invalid: the last day of the previous month.
    QDate endDate;
    // Scales the volumes (documents, customers, products); tests use a small fraction.
    double volume = 1.0;
    // generateInto: the company to fill, which must exist.
    QString comp = QStringLiteral("DEMO");
    // Called now and then with the documents written so far and the total
    // expected; the command line draws its progress line from it.
    std::function<void(qint64 done, qint64 total)> progress;
    // Called as the documents of year `year` (1 to years) begin.
    std::function<void(int year)> yearStarted;
};

struct GeneratorResult {
    QString error;  // empty on success
    qint64 documents = 0, lines = 0, products = 0, customers = 0;
    qint64 sales = 0, returns = 0, purchases = 0, purchaseReturns = 0, transfers = 0, invoices = 0;
    QDate firstDate, lastDate;
    // generateShop: how to log in (also written to loginFile).
    DemoLogin login;
    QString loginFile;
};

// Creates the folder's database (like `orbel-admin demo`) and fills it.
GeneratorResult generateShop(const QString &appDir, const GeneratorOptions &options);

// Fills an open database whose company options.comp exists and has no
// documents yet: three stores, pick lists, 5,000 customers, suppliers,
// products (5,000 a year, at most 50,000), the invoice books of every period
// and store, and the years of documents up to the end date, written through
// the document service in transactions of a few thousand documents.
GeneratorResult generateInto(const Db &db, const GeneratorOptions &options);

}  // namespace orbel
