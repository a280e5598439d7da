/*
 * Reads, checks, saves and deletes maintenance packages: a head row in maintain_m and its lines in
 * maintain_item, split by main_type into the parts page and the services page. Lines come from
 * database rows (packageLineOf) or from a window's record set (linesOf), and go back as rows
 * through lineRow, so both directions share one column mapping. savePackage drops empty lines,
 * runs checkPackageSave, then writes the head and rewrites all of the package's lines in one
 * transaction. Database errors are caught and come back as "資料錯誤" refusals carrying the error's
 * text.
 */
#include "service/maintenance_packages.h"

#include "masters/categories.h"
#include "platform/numbers.h"

#include <algorithm>

namespace orbel {

namespace {

const QString kPackageDataError = QStringLiteral("資料錯誤");

Refusal packageDataError(const QString &text) { return {kPackageDataError, text}; }

QVariant packageNumber(const std::optional<double> &v)
{
    // An absent value becomes a null QVariant of type double, so the column is written as NULL
    // rather than 0; a service line, which has no quantity, writes item_q as NULL.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> packageOptionalNumber(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toDouble();
}

PackageLine packageLineOf(const QSqlRecord &r)
{
    // The fields follow PackageLine's order: number, name, category, quantity, price, num. The
    // price is read as a plain double, so a null item_p gives 0.
    return {text(r, QStringLiteral("item_no")),   text(r, QStringLiteral("item_name")),
            text(r, QStringLiteral("item_cat")),  packageOptionalNumber(r.value(QStringLiteral("item_q"))),
            r.value(QStringLiteral("item_p")).toDouble(), packageOptionalNumber(r.value(QStringLiteral("item_num")))};
}

QString packageLinesSql()
{
    // Ordering by sn returns the lines in the numbering they got when last saved, which is the
    // order they were shown in.
    return QStringLiteral("select * from maintain_item where comp = ? and main_no = ? and main_type = ? order by sn");
}

bool packageCodeTaken(const Db &db, const QString &comp, const QString &code)
{
    // The code is looked up within the company only.
    return db.exists(QStringLiteral("select * from maintain_m where comp = ? and main_no = ?"), {comp, code});
}

void writePackageLines(const Db &db, const QString &comp, const QString &code, const QString &type,
                const std::vector<PackageLine> &lines)
{
    // The count restarts at each call, so each page is numbered on its own: two parts and three
    // services give sn 1, 2 under "item" and 1, 2, 3 under "service".
    int sn = 0;
    for (const PackageLine &l : lines) {
        QVariantMap row = lineRow(comp, code, type, l);
        row.insert(QStringLiteral("sn"), ++sn);
        db.insert(QStringLiteral("maintain_item"), row);
    }
}

}  // namespace

void loadPackages(RecordSet &packages, const Db &db, const QString &comp)
{
    // By code, so that 前筆 and 後筆 walk the same order on both engines.
    packages.load(db, QStringLiteral("select * from maintain_m where comp = ? order by main_no"), {comp});
}

void loadPackageLines(RecordSet &lines, const Db &db, const QString &comp, const QString &code, const QString &type,
                      bool newPackage)
{
    if (newPackage) {
        // The columns without rows: a package being added has none yet.
        lines.load(db, QStringLiteral("select * from maintain_item where 1 = 0"));
        return;
    }
    lines.load(db, packageLinesSql(), {comp, code, type});
}

std::optional<MaintenancePackage> readPackage(const Db &db, const QString &comp, const QString &code)
{
    const std::vector<QSqlRecord> head =
        db.rows(QStringLiteral("select * from maintain_m where comp = ? and main_no = ?"), {comp, code});
    if (head.empty()) return std::nullopt;
    const QSqlRecord &h = head.front();
    MaintenancePackage p{text(h, QStringLiteral("main_no")),    text(h, QStringLiteral("main_name")),
                         text(h, QStringLiteral("main_brand")), text(h, QStringLiteral("main_kind")),
                         text(h, QStringLiteral("main_memo")),  {},
                         {}};
    // Both pages come from the same query and differ only in main_type.
    for (const QSqlRecord &r : db.rows(packageLinesSql(), {comp, code, maintain::PartRows})) p.parts.push_back(packageLineOf(r));
    for (const QSqlRecord &r : db.rows(packageLinesSql(), {comp, code, maintain::ServiceRows}))
        p.services.push_back(packageLineOf(r));
    return p;
}

PackageLine partLine(const QSqlRecord &product, const QString &pricePattern)
{
    PackageLine l;
    l.itemNo = text(product, QStringLiteral("item_no"));
    l.itemName = text(product, QStringLiteral("item_name"));
    // A new part starts at quantity 1; num stays absent.
    l.quantity = 1;
    l.price = roundByPattern(product.value(QStringLiteral("item_p2")).toDouble(), pricePattern);
    return l;
}

PackageLine serviceLine(const QSqlRecord &service, const QString &amountPattern)
{
    PackageLine l;
    // A service's number is its car_serno; no quantity is set.
    l.itemNo = text(service, QStringLiteral("car_serno"));
    l.itemName = text(service, QStringLiteral("item_name"));
    l.itemCat = text(service, QStringLiteral("item_cat"));
    l.price = roundByPattern(service.value(QStringLiteral("item_p1")).toDouble(), amountPattern);
    return l;
}

QVariantMap lineRow(const QString &comp, const QString &code, const QString &type, const PackageLine &line)
{
    return {{QStringLiteral("comp"), comp},
            {QStringLiteral("main_no"), code},
            {QStringLiteral("main_type"), type},
            {QStringLiteral("item_no"), line.itemNo},
            {QStringLiteral("item_name"), line.itemName},
            {QStringLiteral("item_cat"), line.itemCat},
            {QStringLiteral("item_q"), packageNumber(line.quantity)},
            {QStringLiteral("item_p"), line.price},
            {QStringLiteral("item_num"), packageNumber(line.num)}};
}

std::vector<PackageLine> linesOf(const RecordSet &lines)
{
    std::vector<PackageLine> out;
    out.reserve(size_t(lines.count()));
    for (int r = 0; r < lines.count(); ++r)
        out.push_back({lines.text(r, QStringLiteral("item_no")), lines.text(r, QStringLiteral("item_name")),
                       lines.text(r, QStringLiteral("item_cat")), packageOptionalNumber(lines.value(r, QStringLiteral("item_q"))),
                       lines.value(r, QStringLiteral("item_p")).toDouble(),
                       packageOptionalNumber(lines.value(r, QStringLiteral("item_num")))});
    return out;
}

bool isEmptyLine(const PackageLine &line) { return line.itemNo.trimmed().isEmpty(); }

void dropEmptyLines(MaintenancePackage &p)
{
    std::erase_if(p.parts, isEmptyLine);
    std::erase_if(p.services, isEmptyLine);
}

int dropEmptyLineRows(RecordSet &lines)
{
    int dropped = 0;
    // Walks from the last row down, so removing a row does not shift the rows still to visit: with
    // rows 1 and 2 empty out of 0 to 3, row 2 goes first, then row 1.
    for (int r = lines.count() - 1; r >= 0; --r)
        if (lines.text(r, QStringLiteral("item_no")).trimmed().isEmpty()) {
            lines.remove(r);
            ++dropped;
        }
    return dropped;
}

MaybeRefusal checkPackageSave(const Db &db, const QString &comp, const MaintenancePackage &p, bool isNew)
{
    // Trimmed, so a code made only of blanks counts as empty.
    if (p.code.trimmed().isEmpty()) return packageDataError(QStringLiteral("編號不可以為空!"));
    if (p.name.trimmed().isEmpty()) return packageDataError(QStringLiteral("保養名稱不可以為空!"));
    // Counts only non-empty lines, so the check gives the same answer whether or not
    // dropEmptyLines ran before it.
    const auto counted = [](const std::vector<PackageLine> &lines) {
        return std::any_of(lines.begin(), lines.end(), [](const PackageLine &l) { return !isEmptyLine(l); });
    };
    if (!counted(p.parts) && !counted(p.services)) return packageDataError(QStringLiteral("維修及更換零件不可以均為空!"));
    // Codes are kept apart per company: another company's package may share one.
    if (isNew && packageCodeTaken(db, comp, p.code)) return packageDataError(QStringLiteral("編號重覆!"));
    return std::nullopt;
}

MaybeRefusal savePackage(const Db &db, const QString &comp, MaintenancePackage p, bool isNew)
{
    // p is the caller's copy, so the caller's own package keeps its empty lines.
    dropEmptyLines(p);
    try {
        // The check may query the database for a duplicate code; a DbError there becomes a refusal
        // instead of escaping.
        if (MaybeRefusal r = checkPackageSave(db, comp, p, isNew)) return r;
    } catch (const DbError &e) {
        return packageDataError(e.text());
    }
    QString failure;
    bool vanished = false;
    try {
        Transaction t(db);
        const QVariantMap head{{QStringLiteral("comp"), comp},          {QStringLiteral("main_no"), p.code},
                               {QStringLiteral("main_name"), p.name},   {QStringLiteral("main_brand"), p.brand},
                               {QStringLiteral("main_kind"), p.kind},   {QStringLiteral("main_memo"), p.memo}};
        if (isNew) {
            db.insert(QStringLiteral("maintain_m"), head);
        } else {
            QSqlQuery q = db.exec(QStringLiteral("update maintain_m set main_name = ?, main_brand = ?, main_kind = ?, "
                                                 "main_memo = ? where comp = ? and main_no = ?"),
                                  {p.name, p.brand, p.kind, p.memo, comp, p.code});
            // Zero rows updated means the company has no package with this code any more; vanished
            // then skips the line rewrite and the commit.
            vanished = q.numRowsAffected() < 1;
        }
        if (!vanished) {
            // The rows are renumbered at every save, so they have no identity
            // to update by: the package's rows are written afresh.
            db.exec(QStringLiteral("delete from maintain_item where comp = ? and main_no = ?"), {comp, p.code});
            writePackageLines(db, comp, p.code, maintain::PartRows, p.parts);
            writePackageLines(db, comp, p.code, maintain::ServiceRows, p.services);
            t.commit();
            return std::nullopt;
        }
    } catch (const DbError &e) {
        // Any database error during the write keeps its text for the refusal at the end.
        failure = e.text();
    }
    // Another workstation deleted the package meanwhile, or took the new code first.
    if (vanished) return conflictRefusal();
    try {
        // A failed insert is checked again for the code: if it is taken by now, the refusal names
        // the duplicate instead of the raw database text. An error in this check is ignored and
        // the first error's text is returned.
        if (isNew && packageCodeTaken(db, comp, p.code)) return packageDataError(QStringLiteral("編號重覆!"));
    } catch (const DbError &) {
    }
    return packageDataError(failure);
}

MaybeRefusal deletePackage(const Db &db, const QString &comp, const QString &code)
{
    try {
        Transaction t(db);
        // Lines go before the head, both in one transaction. An unknown code deletes nothing and
        // still gives no refusal.
        db.exec(QStringLiteral("delete from maintain_item where comp = ? and main_no = ?"), {comp, code});
        db.exec(QStringLiteral("delete from maintain_m where comp = ? and main_no = ?"), {comp, code});
        t.commit();
    } catch (const DbError &e) {
        return packageDataError(e.text());
    }
    return std::nullopt;
}

ModelChoices packageModels(const Db &db, const QString &comp, const QString &make)
{
    // Without a make no query runs; the window gets the "注意" notice and an empty list.
    if (make.isEmpty()) return {{}, Refusal{QStringLiteral("注意"), QStringLiteral("請先選擇汽車廠牌！")}};
    try {
        return {carModelNames(db, comp, make), std::nullopt};
    } catch (const DbError &e) {
        return {{}, packageDataError(e.text())};
    }
}

}  // namespace orbel
