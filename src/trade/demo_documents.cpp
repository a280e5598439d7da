#include "demo_documents.h"

#include "accounts/money_rows.h"
#include "trade/document_service.h"

#include <QRandomGenerator>
#include <cmath>

namespace orbel {

namespace {
struct Product {
    QString no, name, unit;
    double price, cost;
};
struct Partner {
    QString no, name, shortName, address, tel, level, taxKind;
};

std::vector<Partner> partners(const Db &db, const QString &comp, const char *kind)
{
    std::vector<Partner> out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from custom where comp = ? and cus_type = ? order by cus_no"),
                                       {comp, QString::fromLatin1(kind)}))
        out.push_back({text(r, QStringLiteral("cus_no")), text(r, QStringLiteral("cus_fname")), text(r, QStringLiteral("cus_name")),
                       text(r, QStringLiteral("cus_add")), text(r, QStringLiteral("cus_tel1")), text(r, QStringLiteral("cus_level")),
                       text(r, QStringLiteral("cus_text"))});
    return out;
}

class Writer {
public:
    Writer(const Db &db, const QString &comp, const QString &user) : db_(db), comp_(comp), user_(user) {}

    // One document of the type; false when the service refused it.
    bool write(const QString &type, const QDate &date, const QString &store, const Partner &partner,
               const std::vector<std::pair<const Product *, double>> &lines, bool priceIsCost, double paidShare)
    {
        DocumentContext c;
        c.comp = comp_;
        c.userName = user_;
        c.store = store;
        c.qtyPattern = QStringLiteral("%.0f");
        c.amountPattern = QStringLiteral("%.0f");
        c.taxRate = 0.05;
        c.companyInvType = QStringLiteral("三聯式");
        c.now = QDateTime(date, QTime(10, 0));
        DocumentConfig config = documentConfig(type);
        RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
        RecordSet items(QStringLiteral("stock_item"), documentLineKeys());
        // Paid at the counter: the document's own payment, written with it.
        config.alsoWrite = [&, paidShare](const Db &db) -> MaybeRefusal {
            if (paidShare <= 0) return std::nullopt;
            const double total = head.value(QStringLiteral("stock_acct")).toDouble();
            const OwnPayment pay{date.toString(QStringLiteral("yyyy/MM/dd")), user_, QStringLiteral("現金"),
                                 std::round(total * paidShare), QString()};
            replaceOwnPayments(db, comp_, type, head.text(QStringLiteral("stock_no")), {pay}, QStringLiteral("%.0f"));
            return std::nullopt;
        };
        DocumentService docs(db_, config, c);
        if (docs.startNew(head, items, date)) return false;
        const std::pair<const char *, QString> fields[]{
            {"stock_ip", partner.no},       {"stock_name", partner.name}, {"stock_sname", partner.shortName},
            {"stock_add", partner.address}, {"stock_tel1", partner.tel},  {"stock_cuslevel", partner.level},
            {"stock_invtype", partner.taxKind.isEmpty() ? QStringLiteral("內含") : partner.taxKind},
            {"stock_store", store},         {"stock_store1", store}};
        for (const auto &[column, value] : fields) head.setValue(QString::fromLatin1(column), value);
        for (const auto &[p, q] : lines)
            items.append({{QStringLiteral("item_no"), p->no},
                          {QStringLiteral("item_name"), p->name},
                          {QStringLiteral("item_ps"), p->unit},
                          {QStringLiteral("item_q"), q},
                          {QStringLiteral("item_p0"), p->price},
                          {QStringLiteral("item_p"), priceIsCost ? p->cost : p->price},
                          {QStringLiteral("item_cost"), p->cost}});
        return !docs.save(head, items).refusal;
    }

private:
    Db db_;
    QString comp_, user_;
};
}  // namespace

DemoDocumentCounts addDemoDocuments(const Db &db, const QString &comp, const QString &userName, const QDate &to)
{
    DemoDocumentCounts n;
    std::vector<Product> products;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from item where comp = ? order by item_no"), {comp}))
        products.push_back({text(r, QStringLiteral("item_no")), text(r, QStringLiteral("item_name")), text(r, QStringLiteral("item_ps")),
                            r.value(QStringLiteral("item_p1")).toDouble(), r.value(QStringLiteral("item_cost")).toDouble()});
    const std::vector<Partner> customers = partners(db, comp, "C");
    const std::vector<Partner> suppliers = partners(db, comp, "S");
    QStringList stores;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select store_no from store where comp = ? order by store_no desc"), {comp}))
        stores << text(r, QStringLiteral("store_no"));
    if (products.empty() || customers.empty() || suppliers.empty() || stores.isEmpty()) return n;

    // The same shop every time: a fixed seed.
    QRandomGenerator rng(20261213);
    auto pick = [&](auto &v) -> decltype(auto) { return v[rng.bounded(static_cast<quint32>(v.size()))]; };
    Writer w(db, comp, userName);
    const QString head = stores.contains(QStringLiteral("總公司")) ? QStringLiteral("總公司") : stores.front();
    for (QDate d = to.addYears(-1).addDays(1); d <= to; d = d.addDays(1)) {
        if (d.dayOfWeek() == Qt::Sunday) continue;
        // Mondays the goods come in at the head office.
        if (d.dayOfWeek() == Qt::Monday) {
            std::vector<std::pair<const Product *, double>> lines;
            for (int i = 0, k = 5 + int(rng.bounded(4)); i < k; ++i) lines.push_back({&pick(products), 6.0 + rng.bounded(19)});
            if (w.write(QStringLiteral("進貨"), d, head, pick(suppliers), lines, true, 0)) ++n.purchases;
        }
        // A sale a day, in either store; most are paid on the spot.
        std::vector<std::pair<const Product *, double>> lines;
        for (int i = 0, k = 1 + int(rng.bounded(3)); i < k; ++i) lines.push_back({&pick(products), 1.0 + rng.bounded(4)});
        const Partner &customer = pick(customers);
        const double paid = customer.level == QLatin1String("1") || rng.bounded(10) < 6 ? 1.0 : 0.0;
        if (w.write(QStringLiteral("銷貨"), d, pick(stores), customer, lines, false, paid)) ++n.sales;
        // Now and then something comes back.
        if (d.day() == 15 && d.month() % 2 == 0) {
            if (w.write(QStringLiteral("銷貨退回"), d, head, customer, {{lines.front().first, 1.0}}, false, 1.0)) ++n.returns;
        }
    }
    return n;
}

}  // namespace orbel
