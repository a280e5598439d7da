/*
 * Generates demonstration documents by driving the real document service. demoPartners reads
 * customers or suppliers. addDemoDocuments reads the company's products, partners and stores, then
 * goes day by day over a year with a fixed-seed random generator, handing purchases, sales and
 * returns to a DemoDocumentWriter. The writer keeps one Typed entry per document type; its service
 * carries an alsoWrite hook that adds the invoice number and counter payment inside the save's
 * transaction. write sets current_ around the save so the hook knows which document it serves.
 */
#include "demo_documents.h"

#include "documents/money_rows.h"
#include "invoice/invoice_books.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "documents/document_service.h"

#include <QRandomGenerator>
#include <QSqlField>
#include <cmath>

namespace orbel {

namespace {
// One product as the generator uses it: price is the item's item_p1, cost its item_cost.
struct DemoDocumentProduct {
    QString no, name, unit;
    double price, cost;
};
}  // namespace

// Fields are filled by position in DemoPartner's order: cus_fname is the name, cus_name the short
// name, cus_text the tax kind and cus_inv the tax number.
std::vector<DemoPartner> demoPartners(const Db &db, const QString &comp, const QString &kind)
{
    std::vector<DemoPartner> out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from custom where comp = ? and cus_type = ? order by cus_no"),
                                       {comp, kind}))
        out.push_back({text(r, QStringLiteral("cus_no")), text(r, QStringLiteral("cus_fname")), text(r, QStringLiteral("cus_name")),
                       text(r, QStringLiteral("cus_add")), text(r, QStringLiteral("cus_tel1")), text(r, QStringLiteral("cus_level")),
                       text(r, QStringLiteral("cus_text")), text(r, QStringLiteral("cus_inv"))});
    return out;
}

// Per-type state reused across writes: the header and line record sets passed to every save of
// that type, and the service whose config holds the hook.
struct DemoDocumentWriter::Typed {
    RecordSet head{QStringLiteral("stock_m"), documentHeaderKeys()};
    RecordSet items{QStringLiteral("stock_item"), documentLineKeys()};
    std::unique_ptr<DocumentService> service;
};

DemoDocumentWriter::DemoDocumentWriter(const Db &db, DocumentContext context) : db_(db), context_(std::move(context)) {}
DemoDocumentWriter::~DemoDocumentWriter() = default;

// Finds an existing entry by a linear search on the config's type word, else creates one. The raw
// pointer captured by the hook stays valid after the move into types_, because the unique_ptr
// keeps the object in place. bulk is copied into the config here, so changing it later does not
// affect types already created.
DemoDocumentWriter::Typed &DemoDocumentWriter::typed(const QString &type)
{
    for (const auto &t : types_)
        if (t->service->config().type.word == type) return *t;
    auto t = std::make_unique<Typed>();
    Typed *raw = t.get();
    DocumentConfig config = documentConfig(type);
    config.bulk = bulk;
    // The rows that go with the document, on the save's transaction.
    config.alsoWrite = [this, raw](const Db &db) -> MaybeRefusal {
        // Valid only during write's save, which sets current_ just before the save and clears it
        // after.
        const DemoDocument &d = *current_;
        // raw->head is the same record set that write passes to save, so this reads the stock_no
        // of the document being saved.
        const QString no = raw->head.text(QStringLiteral("stock_no"));
        const QString date = dateText(d.date);
        // NULL columns left out: rows alike share one statement.
        auto insert = [&](const QString &table, QVariantMap row) {
            row.removeIf([](const auto &it) { return !it.value().isValid(); });
            db.insert(table, row);
        };
        if (d.invoice) {
            const InvoiceRequest request{context_.comp, d.date, d.store, context_.companyInvType, d.type, no, date};
            auto number = takeInvoiceNumber(db, request);
            // When the book has no number left and an onBookEmpty handler reports that it added
            // numbers, the take is retried once. A second refusal, or the first one when there is
            // no handler, is returned as the hook's refusal.
            if (std::holds_alternative<Refusal>(number) && onBookEmpty && onBookEmpty(db, d.store, d.date))
                number = takeInvoiceNumber(db, request);
            if (const auto *r = std::get_if<Refusal>(&number)) return *r;
            db.exec(QStringLiteral("update stock_m set stock_ivno = ?, stock_invdate = ?, stock_invtime = ?, inv_rand = ? "
                                   "where comp = ? and stock_type = ? and stock_no = ?"),
                    {std::get<QString>(number), date, d.invoiceTime, d.invoiceRand, context_.comp, d.type, no});
        }
        if (d.paidShare > 0) {
            // A new document has no payment yet: its one row, and the service recomputes its money after this.
            QSqlRecord doc;
            // A minimal document record holding only the five columns given to ownPaymentRow.
            for (const char *c : {"comp", "stock_type", "stock_no", "stock_cash", "stock_cash1"}) {
                QSqlField f(QString::fromLatin1(c));
                f.setValue(raw->head.value(QString::fromLatin1(c)));
                doc.append(f);
            }
            const double total = raw->head.value(QStringLiteral("stock_acct")).toDouble();
            // The paid amount is the signed total times the share, rounded by the amount pattern:
            // with %.0f, a total of 1050 and a share of 0.5 give 525.
            const OwnPayment pay{date, context_.userName, d.payKind, roundByPattern(total * d.paidShare, context_.amountPattern),
                                 QString()};
            insert(QStringLiteral("acct_stock"), ownPaymentRow(doc, pay, paymentSn(1)));
        }
        return std::nullopt;
    };
    t->service = std::make_unique<DocumentService>(db_, std::move(config), context_);
    types_.push_back(std::move(t));
    return *raw;
}

// Each document gets a fresh service carrying its store and a clock set to its date and time. It
// reuses the typed service's config, and so its hook.
std::variant<QString, Refusal> DemoDocumentWriter::write(const DemoDocument &d)
{
    Typed &t = typed(d.type);
    DocumentContext c = context_;
    c.store = d.store;
    c.now = QDateTime(d.date, d.time);
    DocumentService docs(db_, t.service->config(), c);
    RecordSet &head = t.head;
    RecordSet &items = t.items;
    // A refusal from starting the document ends the write before anything else is set.
    if (auto r = docs.startNew(head, items, d.date)) return *r;
    const bool transfer = d.type == doctype::Transfer;
    const QString source = d.sourceStore.isEmpty() ? d.store : d.sourceStore;
    head.setValue(QStringLiteral("stock_store"), d.store);
    head.setValue(QStringLiteral("stock_store1"), source);
    head.setValue(QStringLiteral("stock_invtype"), QStringLiteral("內含"));
    // Only sales get stock_invp, chosen by whether an invoice is issued.
    if (d.type == doctype::Sale) head.setValue(QStringLiteral("stock_invp"), d.invoice ? QStringLiteral("列印") : QStringLiteral("手開"));
    if (transfer) head.setValue(QStringLiteral("stock_date1"), dateText(d.receivingDate.isValid() ? d.receivingDate : d.date));
    // Partner fields are copied. An empty level becomes "1", the title is set only when there is a
    // tax number, and an empty tax kind falls back to "內含".
    if (const DemoPartner *p = d.partner) {
        const std::pair<const char *, QString> fields[]{
            {"stock_ip", p->no},       {"stock_name", p->name},      {"stock_sname", p->shortName},
            {"stock_add", p->address}, {"stock_tel1", p->tel},       {"stock_cuslevel", p->level.isEmpty() ? QStringLiteral("1") : p->level},
            {"stock_invname", p->taxNumber}, {"stock_title", p->taxNumber.isEmpty() ? QString() : p->name},
            {"stock_invtype", p->taxKind.isEmpty() ? QStringLiteral("內含") : p->taxKind}};
        for (const auto &[column, value] : fields) head.setValue(QString::fromLatin1(column), value);
    }
    // When asked, fully paid documents are marked reviewed by the user on the document's date.
    if (d.reviewWhenPaid && d.paidShare >= 1.0) {
        head.setValue(QStringLiteral("stock_lock"), context_.userName);
        head.setValue(QStringLiteral("stock_locktime"), dateText(d.date));
    }
    for (const DemoLine &l : d.lines) {
        QVariantMap v{{QStringLiteral("item_no"), l.itemNo},    {QStringLiteral("item_name"), l.itemName},
                      {QStringLiteral("item_ps"), l.unit},      {QStringLiteral("item_q"), l.qty},
                      {QStringLiteral("item_p0"), l.listPrice}, {QStringLiteral("item_p"), l.price},
                      {QStringLiteral("item_cost"), l.cost},    {QStringLiteral("item_ms"), 0.0}};
        // Discount as a whole percent of the list price: price 90 against a list price of 100
        // gives 90. It is skipped when there is no list price.
        if (l.listPrice > 0) v.insert(QStringLiteral("item_dis"), int(std::lround(l.price / l.listPrice * 100)));
        if (transfer) {
            // The leaving side; the service adds the arriving side.
            v.insert(QStringLiteral("item_s"), roundByPattern(l.price * l.qty, context_.amountPattern));
            v.insert(QStringLiteral("stock_acct"), 0.0);
        }
        items.append(v);
    }
    current_ = &d;
    const SaveOutcome out = docs.save(head, items);
    current_ = nullptr;
    if (out.refusal) return *out.refusal;
    // A transfer's lines arrive as well.
    lines_ += static_cast<qint64>(d.lines.size()) * (transfer ? 2 : 1);
    return out.number;
}

// Returns all-zero counts without writing anything when the company lacks products, customers,
// suppliers or stores.
DemoDocumentCounts addDemoDocuments(const Db &db, const QString &comp, const QString &userName, const QDate &to)
{
    DemoDocumentCounts n;
    std::vector<DemoDocumentProduct> products;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from item where comp = ? order by item_no"), {comp}))
        products.push_back({text(r, QStringLiteral("item_no")), text(r, QStringLiteral("item_name")), text(r, QStringLiteral("item_ps")),
                            r.value(QStringLiteral("item_p1")).toDouble(), r.value(QStringLiteral("item_cost")).toDouble()});
    const std::vector<DemoPartner> customers = demoPartners(db, comp, QStringLiteral("C"));
    const std::vector<DemoPartner> suppliers = demoPartners(db, comp, QStringLiteral("S"));
    QStringList stores;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select store_no from store where comp = ? order by store_no desc"), {comp}))
        stores << text(r, QStringLiteral("store_no"));
    if (products.empty() || customers.empty() || suppliers.empty() || stores.isEmpty()) return n;

    // Quantity and amount patterns in whole units, and a 5% tax rate.
    DocumentContext c;
    c.comp = comp;
    c.userName = userName;
    c.qtyPattern = QStringLiteral("%.0f");
    c.amountPattern = QStringLiteral("%.0f");
    c.taxRate = 0.05;
    c.companyInvType = QStringLiteral("三聯式");
    DemoDocumentWriter w(db, c);
    // Builds and writes one document. Purchases pass priceIsCost so their lines are priced at
    // cost, while the list price is always the sale price. Returns true only when the save gave a
    // number.
    auto write = [&](const QString &type, const QDate &date, const QString &store, const DemoPartner &partner,
                     const std::vector<std::pair<const DemoDocumentProduct *, double>> &lines, bool priceIsCost, double paidShare) {
        DemoDocument d;
        d.type = type;
        d.date = date;
        d.store = store;
        d.partner = &partner;
        d.paidShare = paidShare;
        for (const auto &[p, q] : lines) d.lines.push_back({p->no, p->name, p->unit, q, priceIsCost ? p->cost : p->price, p->price, p->cost});
        return std::holds_alternative<QString>(w.write(d));
    };

    // The same shop every time: a fixed seed.
    QRandomGenerator rng(20261213);
    // Uniform pick; never called on an empty vector, because of the early return above.
    auto pick = [&](auto &v) -> decltype(auto) { return v[rng.bounded(static_cast<quint32>(v.size()))]; };
    // Stores are read in descending number order; the head store is "總公司" if present, else the
    // first in that order.
    const QString head = stores.contains(QStringLiteral("總公司")) ? QStringLiteral("總公司") : stores.front();
    // From the day after `to` minus one year through `to`, inclusive, skipping Sundays.
    for (QDate d = to.addYears(-1).addDays(1); d <= to; d = d.addDays(1)) {
        if (d.dayOfWeek() == Qt::Sunday) continue;
        // Mondays the goods come in at the head office.
        if (d.dayOfWeek() == Qt::Monday) {
            std::vector<std::pair<const DemoDocumentProduct *, double>> lines;
            // Five to eight lines with quantities from 6 to 24, priced at cost and left unpaid.
            for (int i = 0, k = 5 + int(rng.bounded(4)); i < k; ++i) lines.push_back({&pick(products), 6.0 + rng.bounded(19)});
            if (write(doctype::Purchase, d, head, pick(suppliers), lines, true, 0)) ++n.purchases;
        }
        // A sale a day, in either store; most are paid on the spot.
        std::vector<std::pair<const DemoDocumentProduct *, double>> lines;
        // One to three lines with quantities from 1 to 4.
        for (int i = 0, k = 1 + int(rng.bounded(3)); i < k; ++i) lines.push_back({&pick(products), 1.0 + rng.bounded(4)});
        const DemoPartner &customer = pick(customers);
        // Level "1" customers always pay in full and draw no random number. Others pay in full six
        // times in ten and otherwise owe the whole amount.
        const double paid = customer.level == QLatin1String("1") || rng.bounded(10) < 6 ? 1.0 : 0.0;
        if (write(doctype::Sale, d, pick(stores), customer, lines, false, paid)) ++n.sales;
        // Now and then something comes back.
        if (d.day() == 15 && d.month() % 2 == 0) {
            // On the 15th of even months, one unit of that day's first sale product comes back
            // from the same customer at the head store, fully paid, whether or not the sale saved.
            if (write(doctype::SaleReturn, d, head, customer, {{lines.front().first, 1.0}}, false, 1.0)) ++n.returns;
        }
    }
    // Counts only documents the service saved.
    return n;
}

}  // namespace orbel
