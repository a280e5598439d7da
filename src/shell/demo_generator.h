#pragma once
// A shop of many years, generated deterministically into an application
// folder, for trying the program and measuring it on years of data.

#include <QString>
#include <functional>

namespace orbel {

struct GeneratorOptions {
    int years = 1;
    quint32 seed = 20261213;
    // Called now and then with the documents written so far and the total
    // expected; the command line draws its progress line from it.
    std::function<void(qint64 done, qint64 total)> progress;
};

struct GeneratorResult {
    QString error;  // empty on success
    qint64 documents = 0, lines = 0, products = 0, customers = 0;
};

// Creates the folder's database (like `orbel-admin demo`) and fills it.
GeneratorResult generateShop(const QString &appDir, const GeneratorOptions &options);

}  // namespace orbel
