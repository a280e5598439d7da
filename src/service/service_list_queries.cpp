/*
 * Builds the statements the service pickers run on the company's service price list, each starting
 * from that company's rows with the company bound as the first value, and reads the categories the
 * list uses.
 */
#include "service/service_list_queries.h"

namespace orbel {

namespace {

// The columns searched when the field is Any.
const QStringList kServiceAnyColumns{QStringLiteral("item_cat"), QStringLiteral("car_serno"), QStringLiteral("item_name")};

SqlText companyServiceList(const QString &comp)
{
    return {QStringLiteral("select * from service_list where comp = ?"), {comp}};
}

// Any has no single column and gives an empty name; serviceFieldSearchQuery uses the Any column
// list instead of asking here.
QString serviceFieldColumn(ServiceField f)
{
    switch (f) {
    case ServiceField::Code: return QStringLiteral("car_serno");
    case ServiceField::Category: return QStringLiteral("item_cat");
    case ServiceField::Name: return QStringLiteral("item_name");
    case ServiceField::Make: return QStringLiteral("car_brand");
    case ServiceField::Model: return QStringLiteral("car_kind");
    case ServiceField::Any: break;
    }
    return {};
}

}  // namespace

SqlText serviceSearchQuery(const Db &db, const QString &comp, const QString &text)
{
    return serviceFieldSearchQuery(db, comp, ServiceField::Any, text);
}

SqlText servicesOfCategoryQuery(const QString &comp, const QString &category)
{
    SqlText q = companyServiceList(comp);
    // Appended after comp = ?, so the category is the second bound value.
    q.sql += QStringLiteral(" and item_cat = ? order by car_serno");
    q.values << category;
    return q;
}

SqlText serviceFieldSearchQuery(const Db &db, const QString &comp, ServiceField field, const QString &text)
{
    SqlText q = companyServiceList(comp);
    addContains(q, db, field == ServiceField::Any ? kServiceAnyColumns : QStringList{serviceFieldColumn(field)}, text);
    // Within a category by code, so that the order is the same on both engines.
    q.sql += QStringLiteral(" order by item_cat, car_serno");
    return q;
}

QStringList serviceListCategories(const Db &db, const QString &comp)
{
    QStringList out;
    // distinct with the non-empty test gives each used category once, sorted by name.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select distinct item_cat from service_list where comp = ? "
                                                      "and item_cat <> '' order by item_cat"),
                                       {comp}))
        out << text(r, QStringLiteral("item_cat"));
    return out;
}

}  // namespace orbel
