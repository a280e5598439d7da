#include "trade/assembly.h"

#include "documents/document_types.h"
#include "platform/numbers.h"

#include <QSqlRecord>

#include <map>

namespace orbel {

double assemblyUnitCost(const std::vector<MaterialUse> &materials, double quantity, double current,
                        const QString &pricePattern)
{
    double total = 0;
    for (const MaterialUse &m : materials) total += m.quantity * m.cost;
    if (!(quantity > 0) || !(total > 0)) return current;
    return roundByPattern(total / quantity, pricePattern);
}

double assemblyQuantity(double typed, const QString &qtyPattern) { return typed > 0 ? roundByPattern(typed, qtyPattern) : 0.0; }

std::vector<QVariantMap> materialRows(const AssemblyHeader &h, const AssemblyProductKey &product,
                                      const std::vector<QVariantMap> &materials, const QString &qtyPattern)
{
    std::vector<QVariantMap> rows;
    int sn = 0;
    for (QVariantMap m : materials) {
        const double q = m.value(QStringLiteral("item_q")).toDouble();
        if (m.value(QStringLiteral("item_no")).toString().trimmed().isEmpty() || !(q > 0)) continue;
        m.insert(QStringLiteral("comp"), h.comp);
        m.insert(QStringLiteral("stock_type"), doctype::Assembly);
        m.insert(QStringLiteral("stock_no"), h.stockNo);
        m.insert(QStringLiteral("stock_date"), h.date);
        m.insert(QStringLiteral("stock_store"), h.materialStore);
        m.insert(QStringLiteral("stock_sn"), QStringLiteral("%1").arg(++sn, 2, 10, QLatin1Char('0')));
        m.insert(QStringLiteral("indus_no"), product.itemNo);
        m.insert(QStringLiteral("stockitem_1"), product.colour);
        m.insert(QStringLiteral("stockitem_2"), product.size);
        m.insert(QStringLiteral("stock_num"), -roundByPattern(q, qtyPattern));
        m.insert(QStringLiteral("item_acct"), -1);
        m.insert(QStringLiteral("item_cash"), QStringLiteral("NT$"));
        m.insert(QStringLiteral("item_cash1"), QStringLiteral("1"));
        m.insert(QStringLiteral("rec_type"), QStringLiteral("S"));
        rows.push_back(std::move(m));
    }
    return rows;
}

void writeMaterialRows(const Db &db, const AssemblyHeader &h, const std::vector<QVariantMap> &rows)
{
    db.exec(QStringLiteral("delete from stock_item where comp = ? and stock_type = ? and stock_no = ? "
                           "and coalesce(indus_no, '') <> ?"),
            {h.comp, doctype::Assembly, h.stockNo, kAssembledProduct});
    for (QVariantMap row : rows) {
        // Only what the row carries: an empty column stays NULL.
        row.removeIf([](const auto &it) { return !it.value().isValid() || it.value().isNull(); });
        db.insert(QStringLiteral("stock_item"), row);
    }
}

std::vector<std::pair<AssemblyProductKey, std::vector<QVariantMap>>> readMaterials(const Db &db, const QString &comp,
                                                                                     const QString &stockNo)
{
    std::vector<std::pair<AssemblyProductKey, std::vector<QVariantMap>>> out;
    std::map<AssemblyProductKey, size_t> at;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from stock_item where comp = ? and stock_type = ? and stock_no = ? "
                                                      "and coalesce(indus_no, '') <> ? order by indus_no, stock_sn"),
                                       {comp, doctype::Assembly, stockNo, kAssembledProduct})) {
        const AssemblyProductKey key{text(r, QStringLiteral("indus_no")), text(r, QStringLiteral("stockitem_1")),
                                     text(r, QStringLiteral("stockitem_2"))};
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.emplace(key, out.size()).first;
            out.push_back({key, {}});
        }
        QVariantMap row;
        for (int c = 0; c < r.count(); ++c) row.insert(r.fieldName(c), r.value(c));
        out[it->second].second.push_back(std::move(row));
    }
    return out;
}

}  // namespace orbel
