#include "demo_generator.h"

#include "invoice/invoice_books.h"
#include "masters/demo_masters.h"
#include "service/demo_service.h"
#include "platform/dates.h"
#include "shell/company_setup.h"
#include "app/all_tables.h"
#include "frame/session.h"
#include "app/demo_documents.h"
#include "documents/document_service.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace orbel {

namespace {

const QString kSecondStore = QStringLiteral("二號店");
const QString kThirdStore = QStringLiteral("三號店");

// Documents a year at volume 1, as the shop's sales slips.
constexpr double kSalesPerYear = 20000;
constexpr int kCustomers = 5000;
constexpr int kSuppliers = 12;
constexpr int kProductsPerYear = 5000;
constexpr int kMostProducts = 50000;
// Documents written in one transaction before it is committed.
constexpr int kDocumentsPerCommit = 4000;
constexpr int kLinesPerDocumentMax = 40;
constexpr int kInvoiceBook = 50;
// Lines by store and product, settlements, the work log by date: nothing a
// save reads. The document's own indexes stay (its number is checked, its
// payments summed).
const char *const kIndexesMadeAfter[]{"stock_item_store_item", "stock_item_item", "stock_item_document", "acct_stock_settlement",
                                      "acct_stock_date", "syslog_comp_date", "stock_m_type_date", "stock_m_partner",
                                      "stock_m_invoice_date"};
// Of the sales: the head office, the second and the third store.
constexpr double kStoreShare[]{0.45, 0.30, 0.25};
// Stock below this after the week's sales is ordered up again on Monday.
constexpr double kReorderPoint = 2;

struct ShopProduct {
    QString no, name, unit, category;
    double price[5] = {};  // list price, then levels 1..4
    double cost = 0;
    int pack = 6;
};

struct Customer {
    DemoPartner partner;
    int level = 1;
    bool business = false;
};

struct PendingReturn {
    int store = 0;
    int customer = 0;
    int product = 0;
    double qty = 0, price = 0;
    bool paid = false;
};

int packOf(const QString &category)
{
    if (category == QStringLiteral("機油") || category == QStringLiteral("冷卻系統")) return 12;
    if (category == QStringLiteral("輪胎") || category == QStringLiteral("煞車系統")) return 4;
    if (category == QStringLiteral("電瓶")) return 2;
    return 6;
}

double roundUpTo(double q, int pack) { return std::ceil(q / pack) * pack; }

QDate defaultEndDate()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addDays(-1);
}

class ShopGenerator {
public:
    ShopGenerator(const Db &db, const GeneratorOptions &o) : db_(db), o_(o), rng_(o.seed) {}

    GeneratorResult run();

private:
    void prepareMasters();
    void loadMasters();
    void planDays();
    void addRepairJobs();
    void writeDocuments();
    void write(const DemoDocument &d, qint64 *counter);
    void commitEvery();

    void addBooks(const QDate &day);
    bool addNumbers(const Db &db, int store, const QDate &day, int count);
    void replenish(const QDate &day);
    void returnsOf(const QDate &day);
    void purchaseReturn(const QDate &day);
    void sale(const QDate &day, const QTime &time);

    int pickProduct();
    double quantityFor(const ShopProduct &p);
    QString payKind();
    QString storeName(int s) const { return stores_[static_cast<size_t>(s)]; }

    Db db_;
    GeneratorOptions o_;
    QRandomGenerator rng_;
    GeneratorResult r_;
    DocumentContext context_;
    std::unique_ptr<DemoDocumentWriter> writer_;
    std::optional<Transaction> tx_;
    int sinceCommit_ = 0;
    bool indexesDropped_ = false;

    QDate first_, last_;
    std::vector<QString> stores_;
    std::vector<ShopProduct> products_;
    std::vector<QDate> productSince_;
    std::vector<Customer> customers_;
    std::vector<QDate> customerSince_;
    std::vector<DemoPartner> suppliers_;
    size_t productsOpen_ = 0, customersOpen_ = 0;

    std::vector<int> salesOn_;  // per day from first_
    qint64 plannedTotal_ = 0;

    // Stock and what sold since the last order, per store and product.
    std::vector<std::vector<double>> stock_, sold_;
    std::vector<std::vector<int>> touched_;
    std::vector<std::tuple<int, int, double>> lastPurchase_;  // store, product, quantity
    std::map<QDate, std::vector<PendingReturn>> returns_;
    // The parts the workshop's jobs took from the head office, by day: product and quantity.
    std::map<QDate, std::vector<std::pair<int, double>>> repairParts_;

    // Invoice numbers: the book's letters and the next number per store in the period.
    InvoicePeriod period_;
    QString letters_;
    std::vector<qint64> nextInvoice_;
};

GeneratorResult ShopGenerator::run()
{
    last_ = o_.endDate.isValid() ? o_.endDate : defaultEndDate();
    first_ = last_.addYears(-std::max(1, o_.years)).addDays(1);
    r_.firstDate = first_;
    r_.lastDate = last_;
    try {
        if (!db_.exists(QStringLiteral("select 1 from company where comp_name = ?"), {o_.comp})) {
            r_.error = QStringLiteral("公司 %1 不存在").arg(o_.comp);
            return r_;
        }
        if (db_.exists(QStringLiteral("select 1 from stock_m where comp = ?"), {o_.comp})) {
            r_.error = QStringLiteral("公司 %1 已有單據, 不再產生").arg(o_.comp);
            return r_;
        }
        // Thousands of saves run the same few statements: each is parsed once.
        const StatementCache statements(db_);
        Session s;
        s.comp = o_.comp;
        s.userNo = kAdminUser;
        s.store = kHeadStore;
        loadSession(db_, s);
        context_ = documentContext(s);
        if (context_.userName.isEmpty()) context_.userName = kAdminUser;
        if (context_.amountPattern.isEmpty()) context_.amountPattern = QStringLiteral("%.0f");
        if (context_.qtyPattern.isEmpty()) context_.qtyPattern = QStringLiteral("%.0f");

        prepareMasters();
        loadMasters();
        planDays();
        addRepairJobs();
        writeDocuments();
    } catch (const DbError &e) {
        r_.error = e.text();
    }
    tx_.reset();
    if (indexesDropped_) {
        try {
            ensureSchema(db_, allTables());
        } catch (const DbError &) {
        }
    }
    return r_;
}

void ShopGenerator::prepareMasters()
{
    Transaction tx(db_);
    const QString comp = o_.comp;
    for (const QString &store : {kSecondStore, kThirdStore})
        if (!db_.exists(QStringLiteral("select 1 from store where comp = ? and store_no = ?"), {comp, store}))
            db_.exec(QStringLiteral("insert into store (comp, store_no, store_user, store_add, store_tel, store_ip) values (?,?,?,?,?,?)"),
                     {comp, store, QString(), QString(), QString(), store == kSecondStore ? QStringLiteral("S2") : QStringLiteral("S3")});
    const double v = o_.volume;
    const int customers = std::max(30, int(std::lround(kCustomers * v)));
    const int suppliers = std::max(8, int(std::lround(kSuppliers * std::min(1.0, v * 4))));
    const int products = std::max(250, int(std::lround(std::min(kMostProducts, kProductsPerYear * std::max(1, o_.years)) * v)));
    // The hand-made demo masters come first: they are the shop's best sellers.
    if (!db_.exists(QStringLiteral("select 1 from item where comp = ?"), {comp}))
        addDemoMasters(db_, comp, context_.userName, first_.addDays(-60));
    const int haveCustomers = db_.scalar(QStringLiteral("select count(*) from custom where comp = ? and cus_type = 'C'"), {comp}).toInt();
    const int haveSuppliers = db_.scalar(QStringLiteral("select count(*) from custom where comp = ? and cus_type = 'S'"), {comp}).toInt();
    const int haveProducts = db_.scalar(QStringLiteral("select count(*) from item where comp = ?"), {comp}).toInt();
    addGeneratedPartners(db_, comp, context_.userName, customers - haveCustomers, suppliers - haveSuppliers, o_.seed ^ 0x5eed0001u,
                         first_, last_);
    addGeneratedProducts(db_, comp, products - haveProducts, o_.seed ^ 0x5eed0002u, first_, last_);
    // The workshop grows with the years: its vehicles, price list and packages.
    if (!db_.exists(QStringLiteral("select 1 from car where comp = ?"), {comp}))
        addDemoWorkshop(db_, comp, std::max(1, o_.years), o_.seed ^ 0x5eed0003u);
    tx.commit();
}

// Products and customers in the order they came to the shop (the earliest
// sell and buy the most); the stock kept in memory decides the orders.
void ShopGenerator::loadMasters()
{
    const QString comp = o_.comp;
    stores_ = {kHeadStore, kSecondStore, kThirdStore};

    std::vector<std::pair<QDate, ShopProduct>> products;
    for (const QSqlRecord &r : db_.rows(QStringLiteral("select * from item where comp = ? order by item_no"), {comp})) {
        ShopProduct p;
        p.no = text(r, QStringLiteral("item_no"));
        p.name = text(r, QStringLiteral("item_name"));
        p.unit = text(r, QStringLiteral("item_ps"));
        p.category = text(r, QStringLiteral("item_cat"));
        for (int i = 0; i < 5; ++i) p.price[i] = r.value(QStringLiteral("item_p%1").arg(i)).toDouble();
        p.cost = r.value(QStringLiteral("item_cost")).toDouble();
        p.pack = packOf(p.category);
        products.push_back({parseDate(text(r, QStringLiteral("item_date"))), p});
    }
    std::stable_sort(products.begin(), products.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[since, p] : products) {
        productSince_.push_back(since);
        products_.push_back(std::move(p));
    }

    const std::vector<DemoPartner> partners = demoPartners(db_, comp, QStringLiteral("C"));
    std::vector<QDate> dates;
    for (const QSqlRecord &r : db_.rows(QStringLiteral("select cus_date from custom where comp = ? and cus_type = 'C' order by cus_no"), {comp}))
        dates.push_back(parseDate(text(r, QStringLiteral("cus_date"))));
    std::vector<size_t> order(partners.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dates[a] < dates[b]; });
    for (size_t i : order) {
        Customer c;
        c.partner = partners[i];
        c.level = std::clamp(partners[i].level.toInt(), 1, 4);
        c.business = !partners[i].taxNumber.isEmpty();
        customers_.push_back(c);
        customerSince_.push_back(dates[i]);
    }
    suppliers_ = demoPartners(db_, comp, QStringLiteral("S"));
    r_.products = qint64(products_.size());
    r_.customers = qint64(customers_.size());
    if (products_.empty() || customers_.empty() || suppliers_.empty() || dates.size() != partners.size())
        throw DbError(QStringLiteral("沒有產品或客戶"));

    const size_t n = products_.size();
    stock_.assign(stores_.size(), std::vector<double>(n, 0.0));
    sold_.assign(stores_.size(), std::vector<double>(n, 0.0));
    touched_.assign(stores_.size(), {});
}

// How many sales each day has, drawn first so the total is known before writing.
void ShopGenerator::planDays()
{
    QRandomGenerator plan(o_.seed ^ 0x5eed0003u);
    const double perDay = kSalesPerYear * o_.volume / 313.0;
    static const double month[]{1.15, 0.85, 1.0, 1.0, 0.95, 1.0, 1.05, 1.05, 0.95, 1.0, 1.0, 1.1};
    qint64 sales = 0;
    for (QDate d = first_; d <= last_; d = d.addDays(1)) {
        int n = 0;
        if (d.dayOfWeek() != Qt::Sunday) {
            const double week = d.dayOfWeek() == Qt::Saturday ? 1.3 : 0.94;
            const double expected = perDay * month[d.month() - 1] * week * (0.8 + 0.4 * plan.generateDouble());
            n = int(expected);
            if (plan.generateDouble() < expected - n) ++n;  // the fraction now and then
        }
        salesOn_.push_back(n);
        sales += n;
    }
    const qint64 weeks = first_.daysTo(last_) / 7 + 1;
    // Returns, and each Monday about a purchase from every supplier and a few transfers.
    plannedTotal_ = sales + sales * 26 / 1000 + weeks * (qint64(suppliers_.size()) * 3 + 2) + weeks / 4;
}

// The workshop's jobs over the whole period (fewer at a smaller volume),
// written first while every index is there (a save reads its lines back);
// the stock they take is counted in with the day's sales so that Monday's
// orders make it up.
void ShopGenerator::addRepairJobs()
{
    Transaction tx(db_);
    const DemoRepairJobs jobs = addDemoRepairJobs(db_, o_.comp, kAdminUser, kHeadStore, first_, last_, o_.seed ^ 0x5eed0004u,
                                                   std::min(1.0, o_.volume));
    tx.commit();
    QHash<QString, int> index;
    for (size_t i = 0; i < products_.size(); ++i) index.insert(products_[i].no, int(i));
    for (const DemoRepairPart &part : jobs.parts)
        if (const auto it = index.constFind(part.itemNo); it != index.cend()) repairParts_[part.date].push_back({*it, part.qty});
}

void ShopGenerator::commitEvery()
{
    if (++sinceCommit_ < kDocumentsPerCommit) return;
    tx_->commit();
    tx_.reset();
    tx_.emplace(db_);
    sinceCommit_ = 0;
}

void ShopGenerator::write(const DemoDocument &d, qint64 *counter)
{
    const auto out = writer_->write(d);
    if (const auto *refusal = std::get_if<Refusal>(&out))
        throw DbError(QStringLiteral("%1 %2: %3").arg(d.type, dateText(d.date), refusal->text));
    ++*counter;
    ++r_.documents;
    if (d.invoice) ++r_.invoices;
    r_.lines = writer_->linesWritten();
    if (o_.progress && r_.documents % 250 == 0) o_.progress(r_.documents, std::max(plannedTotal_, r_.documents));
    commitEvery();
}

int ShopGenerator::pickProduct()
{
    // A few products sell most; the newest ones (the end of the list) least.
    const double u = rng_.generateDouble();
    const size_t i = size_t(double(productsOpen_) * std::pow(u, 2.5));
    return int(std::min(i, productsOpen_ - 1));
}

double ShopGenerator::quantityFor(const ShopProduct &p)
{
    if (p.category == QStringLiteral("輪胎")) return rng_.bounded(10) < 6 ? 4 : 2;
    if (p.category == QStringLiteral("機油")) return 1 + rng_.bounded(5);
    return rng_.bounded(4) == 0 ? 2 : 1;
}

QString ShopGenerator::payKind()
{
    const int k = int(rng_.bounded(20));
    return k < 11 ? QStringLiteral("現金") : k < 18 ? QStringLiteral("信用卡") : QStringLiteral("LINE Pay");
}

bool ShopGenerator::addNumbers(const Db &db, int store, const QDate &day, int count)
{
    const InvoicePeriod p = invoicePeriod(day);
    const InvoiceBook book{o_.comp, p.year, p.month, context_.companyInvType, storeName(store), o_.comp};
    qint64 &next = nextInvoice_[size_t(store)];
    const auto added = generateInvoiceNumbers(db, book, letters_ + QStringLiteral("%1").arg(next, 8, 10, QLatin1Char('0')),
                                              QString::number(count));
    if (std::holds_alternative<Refusal>(added)) return false;
    next += count;
    return std::get<int>(added) > 0;
}

// The books of the period that begins: per store, in books of 50 numbers,
// what its counter sales should need; a store that runs out buys another.
void ShopGenerator::addBooks(const QDate &day)
{
    period_ = invoicePeriod(day);
    letters_ = demoInvoiceLetters(period_);
    nextInvoice_.assign(stores_.size(), 0);
    qint64 sales = 0;
    for (QDate d = day; d <= last_ && invoicePeriod(d) == period_; d = d.addDays(1)) sales += salesOn_[size_t(first_.daysTo(d))];
    for (int s = 0; s < int(stores_.size()); ++s) {
        nextInvoice_[size_t(s)] = qint64(s + 1) * 10000000;
        const int books = std::max(1, int(std::ceil(double(sales) * kStoreShare[s] * 0.85 / kInvoiceBook)));
        addNumbers(db_, s, day, books * kInvoiceBook);
    }
}

// Monday: each store orders up what it sold below its reorder point. Tyres
// and batteries are kept at the head office, which buys them for all and
// carries the branches' share over; the rest each store buys itself.
void ShopGenerator::replenish(const QDate &day)
{
    const int stores = int(stores_.size());
    const int suppliers = int(suppliers_.size());
    // By store and supplier: product and quantity, in product order.
    std::map<std::pair<int, int>, std::map<int, double>> orders;
    std::vector<std::vector<std::pair<int, double>>> carried(static_cast<size_t>(stores));
    for (int s = 0; s < stores; ++s) {
        std::vector<int> &t = touched_[size_t(s)];
        std::sort(t.begin(), t.end());
        t.erase(std::unique(t.begin(), t.end()), t.end());
        for (int p : t) {
            const double have = stock_[size_t(s)][size_t(p)];
            double &sold = sold_[size_t(s)][size_t(p)];
            if (have >= kReorderPoint || sold <= 0) continue;
            const ShopProduct &pr = products_[size_t(p)];
            const double q = roundUpTo(kReorderPoint - have + std::min(sold, 3.0 * pr.pack), pr.pack);
            sold = 0;
            const bool central = pr.category == QStringLiteral("輪胎") || pr.category == QStringLiteral("電瓶");
            orders[{central ? 0 : s, p % suppliers}][p] += q;
            if (central && s > 0) carried[size_t(s)].push_back({p, q});
        }
        t.clear();
    }
    lastPurchase_.clear();
    for (const auto &[key, products] : orders) {
        const auto [store, supplier] = key;
        const std::vector<std::pair<int, double>> lines(products.begin(), products.end());
        for (size_t from = 0; from < lines.size(); from += kLinesPerDocumentMax) {
            DemoDocument d;
            d.type = doctype::Purchase;
            d.date = day;
            d.time = QTime(9, 0);
            d.store = storeName(store);
            d.partner = &suppliers_[size_t(supplier)];
            for (size_t i = from; i < std::min(lines.size(), from + kLinesPerDocumentMax); ++i) {
                const auto [p, q] = lines[i];
                const ShopProduct &pr = products_[size_t(p)];
                d.lines.push_back({pr.no, pr.name, pr.unit, q, pr.cost, pr.cost, pr.cost});
                stock_[size_t(store)][size_t(p)] += q;
                lastPurchase_.push_back({store, p, q});
            }
            // One purchase in three is paid on delivery; the rest is owed.
            if (rng_.bounded(3) == 0) {
                d.paidShare = 1.0;
                d.payKind = QStringLiteral("匯款");
            }
            write(d, &r_.purchases);
        }
    }
    for (int s = 1; s < stores; ++s) {
        const std::vector<std::pair<int, double>> &lines = carried[size_t(s)];
        for (size_t from = 0; from < lines.size(); from += kLinesPerDocumentMax) {
            DemoDocument d;
            d.type = doctype::Transfer;
            d.date = day;
            d.time = QTime(11, 0);
            d.sourceStore = kHeadStore;
            d.store = storeName(s);
            d.receivingDate = day.addDays(1);
            for (size_t i = from; i < std::min(lines.size(), from + kLinesPerDocumentMax); ++i) {
                const auto [p, q] = lines[i];
                const ShopProduct &pr = products_[size_t(p)];
                d.lines.push_back({pr.no, pr.name, pr.unit, q, pr.price[0], pr.price[0], pr.cost});
                stock_[0][size_t(p)] -= q;
                stock_[size_t(s)][size_t(p)] += q;
            }
            write(d, &r_.transfers);
        }
    }
}

// Goods a customer brought back, days after the sale, refunded as they were paid.
void ShopGenerator::returnsOf(const QDate &day)
{
    const auto it = returns_.find(day);
    if (it == returns_.end()) return;
    for (const PendingReturn &pr : it->second) {
        const ShopProduct &p = products_[size_t(pr.product)];
        DemoDocument d;
        d.type = doctype::SaleReturn;
        d.date = day;
        d.time = QTime(9, 30);
        d.store = storeName(pr.store);
        d.partner = &customers_[size_t(pr.customer)].partner;
        d.lines.push_back({p.no, p.name, p.unit, pr.qty, pr.price, p.price[0], p.cost});
        d.paidShare = pr.paid ? 1.0 : 0.0;
        stock_[size_t(pr.store)][size_t(pr.product)] += pr.qty;
        write(d, &r_.returns);
    }
    returns_.erase(it);
}

// Once a month something bought is sent back to its supplier.
void ShopGenerator::purchaseReturn(const QDate &day)
{
    if (lastPurchase_.empty()) return;
    const auto [store, p, q] = lastPurchase_[rng_.bounded(quint32(lastPurchase_.size()))];
    const ShopProduct &pr = products_[size_t(p)];
    DemoDocument d;
    d.type = doctype::PurchaseReturn;
    d.date = day;
    d.time = QTime(16, 0);
    d.store = storeName(store);
    d.partner = &suppliers_[size_t(p % int(suppliers_.size()))];
    const double back = std::min(q, 1.0 + rng_.bounded(2));
    d.lines.push_back({pr.no, pr.name, pr.unit, back, pr.cost, pr.cost, pr.cost});
    stock_[size_t(store)][size_t(p)] -= back;
    write(d, &r_.purchaseReturns);
}

void ShopGenerator::sale(const QDate &day, const QTime &time)
{
    const double u = rng_.generateDouble();
    const int store = u < kStoreShare[0] ? 0 : u < kStoreShare[0] + kStoreShare[1] ? 1 : 2;
    // Regulars come back often; newer customers less.
    const int c = int(std::min(customersOpen_ - 1, size_t(double(customersOpen_) * std::pow(rng_.generateDouble(), 1.6))));
    const Customer &customer = customers_[size_t(c)];

    DemoDocument d;
    d.type = doctype::Sale;
    d.date = day;
    d.time = time;
    d.store = storeName(store);
    d.partner = &customer.partner;
    const int lines = 1 + int(rng_.bounded(9));
    std::vector<int> chosen;
    for (int i = 0; i < lines; ++i) {
        const int p = pickProduct();
        if (std::find(chosen.begin(), chosen.end(), p) != chosen.end()) continue;
        chosen.push_back(p);
        const ShopProduct &pr = products_[size_t(p)];
        const double q = quantityFor(pr);
        const double price = pr.price[customer.level] > 0 ? pr.price[customer.level] : pr.price[0];
        d.lines.push_back({pr.no, pr.name, pr.unit, q, price, pr.price[0], pr.cost});
        stock_[size_t(store)][size_t(p)] -= q;
        sold_[size_t(store)][size_t(p)] += q;
        touched_[size_t(store)].push_back(p);
    }
    // People pay at the counter and get their invoice; businesses mostly buy on account.
    const bool paid = customer.business ? rng_.bounded(100) < 15 : rng_.bounded(100) < 97;
    if (paid) {
        d.paidShare = 1.0;
        d.payKind = payKind();
        d.reviewWhenPaid = true;
        d.invoice = true;
        d.invoiceTime = timeSecText(time.addSecs(int(rng_.bounded(240))));
        d.invoiceRand = QStringLiteral("%1").arg(rng_.bounded(10000), 4, 10, QLatin1Char('0'));
    } else if (!customer.business && rng_.bounded(2) == 0) {
        d.paidShare = 0.5;  // a deposit, the rest owed
        d.payKind = payKind();
    }
    if (rng_.bounded(100) < 3) {
        const DemoLine &l = d.lines[rng_.bounded(quint32(d.lines.size()))];
        const int p = chosen[size_t(&l - d.lines.data())];
        const double q = l.qty > 1 && rng_.bounded(2) ? 1 : l.qty;
        returns_[day.addDays(1 + rng_.bounded(14))].push_back({store, c, p, q, l.price, paid});
    }
    write(d, &r_.sales);
}

void ShopGenerator::writeDocuments()
{
    // A bigger page cache keeps the indexes of a long transaction in memory; a
    // crash leaves a half-made shop to throw away anyway.
    if (db_.kind() == DbKind::Sqlite) {
        db_.exec(QStringLiteral("PRAGMA cache_size = -131072"));
        db_.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    }
    // Indexes that saving documents does not read are made again after the
    // rows, which is much faster than keeping them up to date row by row.
    for (const char *index : kIndexesMadeAfter)
        db_.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QString::fromLatin1(index)));
    indexesDropped_ = true;
    writer_ = std::make_unique<DemoDocumentWriter>(db_, context_);
    writer_->bulk = true;
    writer_->onBookEmpty = [this](const Db &db, const QString &store, const QDate &day) {
        const auto it = std::find(stores_.begin(), stores_.end(), store);
        return it != stores_.end() && addNumbers(db, int(it - stores_.begin()), day, kInvoiceBook);
    };
    tx_.emplace(db_);
    int year = 0;
    for (QDate day = first_; day <= last_; day = day.addDays(1)) {
        while (year < o_.years && day >= first_.addYears(year)) {
            ++year;
            if (o_.yearStarted) o_.yearStarted(year);
        }
        while (productsOpen_ < products_.size() && productSince_[productsOpen_] <= day) ++productsOpen_;
        while (customersOpen_ < customers_.size() && customerSince_[customersOpen_] <= day) ++customersOpen_;
        if (day == first_ || invoicePeriod(day) != period_) addBooks(day);
        if (productsOpen_ == 0 || customersOpen_ == 0) continue;
        if (day.dayOfWeek() == Qt::Sunday) continue;
        if (day.dayOfWeek() == Qt::Monday) {
            replenish(day);
            if (day.day() <= 7) purchaseReturn(day);
        }
        returnsOf(day);
        // The day's sales between nine and six.
        const int n = salesOn_[size_t(first_.daysTo(day))];
        for (int i = 0; i < n; ++i) sale(day, QTime(9, 0).addSecs(9 * 3600 * i / std::max(1, n)));
        if (const auto it = repairParts_.find(day); it != repairParts_.end())
            for (const auto &[p, q] : it->second) {
                stock_[0][size_t(p)] -= q;
                sold_[0][size_t(p)] += q;
                touched_[0].push_back(p);
            }
    }
    tx_->commit();
    tx_.reset();
    ensureSchema(db_, allTables());  // the indexes again
    indexesDropped_ = false;
    if (db_.kind() == DbKind::Sqlite) db_.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    if (o_.progress) o_.progress(r_.documents, r_.documents);
}

}  // namespace

GeneratorResult generateInto(const Db &db, const GeneratorOptions &options)
{
    return ShopGenerator(db, options).run();
}

GeneratorResult generateShop(const QString &appDir, const GeneratorOptions &options)
{
    GeneratorResult r;
    GeneratorOptions o = options;
    o.comp = QStringLiteral("DEMO");
    const DemoResult folder = createDemoFolder(appDir, [&](const Db &db) {
        r = generateInto(db, o);
        return r.error;
    });
    if (r.error.isEmpty()) r.error = folder.error;
    r.login = folder.login;
    r.loginFile = folder.loginFile;
    return r;
}

}  // namespace orbel
