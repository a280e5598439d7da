#pragma once
// A year of the demonstration shop's documents, written through the document
// service as the windows write them: purchases, sales (most paid at the
// counter, some on account) and a few returns, so that stock on hand and the
// receivables are real. The writer underneath also serves the generator of
// a shop of many years.

#include "platform/database.h"
#include "platform/refusal.h"
#include "documents/document_service.h"

#include <QDate>
#include <QTime>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace orbel {

struct DemoDocumentCounts {
    int purchases = 0, sales = 0, returns = 0;
};

// From the day after `to` minus a year up to `to`; the company needs its
// products, customers, suppliers and stores already.
DemoDocumentCounts addDemoDocuments(const Db &db, const QString &comp, const QString &userName, const QDate &to);

// What a document copies from its partner.
struct DemoPartner {
    QString no, name, shortName, address, tel, level, taxKind, taxNumber;
};
// The company's partners of a kind ("C", "S") by number.
std::vector<DemoPartner> demoPartners(const Db &db, const QString &comp, const QString &kind);

struct DemoLine {
    QString itemNo, itemName, unit;
    double qty = 0;
    double price = 0;      // item_p
    double listPrice = 0;  // item_p0
    double cost = 0;
};

struct DemoDocument {
    QString type;
    QDate date;
    QTime time = QTime(10, 0);
    QString store;        // stock_store: whose stock moves; a transfer's destination
    QString sourceStore;  // a transfer's source (stock_store1); empty: store
    QDate receivingDate;  // a transfer's stock_date1; invalid: date
    const DemoPartner *partner = nullptr;
    std::vector<DemoLine> lines;
    // Share of the signed total paid on the document itself, and how.
    double paidShare = 0;
    QString payKind = QStringLiteral("現金");
    // Paid in full: reviewed, as the payment dialog does.
    bool reviewWhenPaid = false;
    // An invoice from the store's book of the period, issued with the save.
    bool invoice = false;
    QString invoiceTime;  // 'hh:mm:ss'
    QString invoiceRand;  // four digits
};

// Saves documents through the document service, with their counter payment,
// invoice and a transfer's receiving lines on the save's transaction.
class DemoDocumentWriter {
public:
    DemoDocumentWriter(const Db &db, DocumentContext context);
    ~DemoDocumentWriter();
    DemoDocumentWriter(const DemoDocumentWriter &) = delete;
    DemoDocumentWriter &operator=(const DemoDocumentWriter &) = delete;

    // Called when the store's book of the date's period has no number left;
    // adds numbers on the transaction it is given and says whether it did.
    std::function<bool(const Db &db, const QString &store, const QDate &date)> onBookEmpty;
    // Saves as bulk writing does (DocumentConfig::bulk); set before the first write.
    bool bulk = false;

    // The number the document was saved under, or why it was refused.
    std::variant<QString, Refusal> write(const DemoDocument &d);
    // Lines written so far, a transfer's receiving lines included.
    qint64 linesWritten() const { return lines_; }

private:
    struct Typed;
    Typed &typed(const QString &type);

    Db db_;
    DocumentContext context_;
    std::vector<std::unique_ptr<Typed>> types_;
    const DemoDocument *current_ = nullptr;
    qint64 lines_ = 0;
};

}  // namespace orbel
