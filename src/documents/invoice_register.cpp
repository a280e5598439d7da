/*
 * Keeps the invoice register in step with a trade document's header. writeInvoiceRegister reads
 * the invoice columns of one stock_m row, then changes the document's oldest inv_m row (found by
 * inv_date and inv_no, addressed by the engine's row address) or inserts a row built from inv_m's
 * empty row. deleteInvoiceRegister drops every inv_m row of the document. The write reads again
 * when the addressed row moved between the read and the update, and throws a conflict after three
 * misses.
 */
#include "invoice_register.h"

#include "documents/documents_schema.h"
#include "frame/record_set.h"

#include <QSqlRecord>

namespace orbel {

namespace {

double amountOf(const QSqlRecord &r, const QString &column) { return r.value(column).toDouble(); }

}  // namespace

bool writeInvoiceRegister(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                          const QString &loginStore)
{
    // Only what the register takes: a document's row is wide, and every sale is saved through here.
    const auto docs = db.rows(QStringLiteral("select stock_ip, stock_sname, stock_ivno, stock_invtype1, stock_invdate, "
                                             "stock_invname, stock_title, stock_sum, stock_text, stock_total from stock_m "
                                             "where stock_no = ? and comp = ? and stock_type = ?"),
                              {stockNo, comp, stockType});
    // No header means nothing to copy: the caller gets false and no register row is touched.
    if (docs.empty()) return false;
    const QSqlRecord &h = docs.front();

    // Column order is the statement's order below.
    const QStringList columns{QStringLiteral("comp"),          QStringLiteral("inv_comp"),  QStringLiteral("inv_store"),
                              QStringLiteral("stock_ip"),      QStringLiteral("stock_sname"), QStringLiteral("inv_stocktype"),
                              QStringLiteral("stock_no"),      QStringLiteral("inv_no"),    QStringLiteral("inv_type"),
                              QStringLiteral("inv_date"),      QStringLiteral("inv_invno"), QStringLiteral("inv_title"),
                              QStringLiteral("inv_sum"),       QStringLiteral("inv_text"),  QStringLiteral("inv_total")};
    // Each value sits at the same position as its column in columns; comp fills both comp and
    // inv_comp, and loginStore becomes inv_store. A new column needs its value at the same index.
    const QVariantList values{comp,
                              comp,
                              loginStore,
                              text(h, QStringLiteral("stock_ip")),
                              text(h, QStringLiteral("stock_sname")),
                              stockType,
                              stockNo,
                              text(h, QStringLiteral("stock_ivno")),
                              text(h, QStringLiteral("stock_invtype1")),
                              text(h, QStringLiteral("stock_invdate")),
                              text(h, QStringLiteral("stock_invname")),
                              text(h, QStringLiteral("stock_title")),
                              amountOf(h, QStringLiteral("stock_sum")),
                              amountOf(h, QStringLiteral("stock_text")),
                              amountOf(h, QStringLiteral("stock_total"))};

    QStringList sets;
    for (const QString &c : columns) sets << c + QStringLiteral(" = ?");
    // The register has no key of its own, and only the first of a document's
    // rows is changed: it is found by the engine's row address.
    const QString update = QStringLiteral("update inv_m set %1 where %2").arg(sets.join(QStringLiteral(", ")), db.rowAddressIs());
    // A row another workstation changed meanwhile has a new address: read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Taking the first row by inv_date and inv_no means repeated saves keep changing that same
        // row instead of adding rows.
        const QVariant first = db.scalar(QStringLiteral("select %1 from inv_m where inv_stocktype = ? and comp = ? and stock_no = ? "
                                                        "order by inv_date, inv_no limit 1")
                                             .arg(db.rowAddress()),
                                         {stockType, comp, stockNo});
        // With no row yet, the insert starts from the table's empty row, so columns the document
        // does not supply still get their defaults; that row is built once and copied.
        if (!first.isValid()) {
            static const QVariantMap empty = emptyRow(*findTable(documentsTables(), QStringLiteral("inv_m")));
            QVariantMap row = empty;
            for (int i = 0; i < columns.size(); ++i) row.insert(columns[i], values[i]);
            db.insert(QStringLiteral("inv_m"), row);
            return true;
        }
        // The row address is bound last, after the fifteen set values, matching the placeholder in
        // the update's where clause.
        QVariantList bound = values;
        bound << first;
        // Zero affected rows means the addressed row vanished or got a new address after it was
        // read, so the loop reads the first row again.
        if (db.exec(update, bound).numRowsAffected() > 0) return true;
    }
    throw ConflictError(conflictRefusal().text);
}

void deleteInvoiceRegister(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo)
{
    // Removes all of the document's rows, not only the first one that writeInvoiceRegister
    // changes.
    db.exec(QStringLiteral("delete from inv_m where inv_stocktype = ? and comp = ? and stock_no = ?"), {stockType, comp, stockNo});
}

}  // namespace orbel
