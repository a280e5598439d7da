#include "invoice_books.h"

#include "platform/dates.h"
#include "platform/schema.h"

#include <QSet>

namespace orbel {

namespace {
const QString kNotice = QStringLiteral("注意");

Refusal notice(const QString &text) { return {kNotice, text}; }

// Runs f on the caller's transaction, or in one of its own.
template <typename F>
auto inTransaction(const Db &db, F f)
{
    if (db.inTransaction()) return f();
    Transaction tx(db);
    auto result = f();
    tx.commit();
    return result;
}
}  // namespace

InvoicePeriod invoicePeriod(const QDate &date)
{
    const int month = date.month() % 2 == 1 ? date.month() : date.month() - 1;
    return {QString::number(date.year() - 1911), QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))};
}

QStringList invoicePeriodChoices()
{
    return {QStringLiteral("01-02"), QStringLiteral("03-04"), QStringLiteral("05-06"),
            QStringLiteral("07-08"), QStringLiteral("09-10"), QStringLiteral("11-12")};
}

std::variant<std::vector<QSqlRecord>, Refusal> listInvoiceNumbers(const Db &db, const InvoiceBook &b)
{
    auto rows = db.rows(QStringLiteral("select * from inv_set where inv_year = ? and inv_mon = ? and comp = ? and inv_type = ? "
                                       "and inv_store = ? and inv_comp = ? order by inv_no"),
                        {b.year, b.month, b.comp, b.kind, b.store, b.invComp});
    if (rows.empty()) return notice(QStringLiteral("此月份尚未產生發票，請先設定發票!"));
    return rows;
}

std::variant<int, Refusal> generateInvoiceNumbers(const Db &db, const InvoiceBook &b, const QString &firstNumber,
                                                  const QString &count)
{
    if (b.year.trimmed().isEmpty()) return notice(QStringLiteral("請選擇發票年份!"));
    if (b.month.trimmed().isEmpty()) return notice(QStringLiteral("請選擇發票月份!"));
    const QString first = firstNumber.trimmed().toUpper();
    if (first.isEmpty()) return notice(QStringLiteral("請輸入起始號碼!"));
    if (count.trimmed().isEmpty()) return notice(QStringLiteral("請輸入發票張數!"));
    bool ok = false;
    const int n = count.trimmed().toInt(&ok);
    if (!ok || n <= 0) return notice(QStringLiteral("發票張數輸入錯誤!"));
    // Two letters, then the eight digits that count up.
    const QString digits = first.mid(2, 8);
    bool digitsOk = first.size() == 10 && first[0].isLetter() && first[1].isLetter();
    for (QChar c : digits) digitsOk = digitsOk && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitsOk) return notice(QStringLiteral("請輸入起始號碼輸入錯誤!"));
    const qlonglong start = digits.toLongLong();
    // Past 99999999 the numbers would start again at 00000000.
    if (start + n - 1 > 99999999LL) return notice(QStringLiteral("發票號碼超過 99999999，請減少張數!"));
    const QString prefix = first.left(2);

    return inTransaction(db, [&]() -> std::variant<int, Refusal> {
        QSet<QString> present;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select inv_no from inv_set where inv_year = ? and inv_mon = ? and comp = ? "
                                                          "and inv_type = ? and inv_comp = ?"),
                                           {b.year, b.month, b.comp, b.kind, b.invComp}))
            present.insert(text(r, QStringLiteral("inv_no")));
        int added = 0;
        for (int i = 0; i < n; ++i) {
            const QString no = prefix + QStringLiteral("%1").arg(start + i, 8, 10, QLatin1Char('0'));
            if (present.contains(no)) continue;
            db.exec(QStringLiteral("insert into inv_set (comp, inv_year, inv_mon, inv_no, inv_type, inv_store, inv_comp, inv_memo, "
                                   "stock_type, inv_date) values (?,?,?,?,?,?,?,?,'','')"),
                    {b.comp, b.year, b.month, no, b.kind, b.store, b.invComp, kInvoiceUnused});
            ++added;
        }
        return added;
    });
}

int clearUnusedInvoiceNumbers(const Db &db, const InvoiceBook &b)
{
    return db
        .exec(QStringLiteral("delete from inv_set where inv_year = ? and inv_mon = ? and inv_store = ? and inv_comp = ? "
                             "and inv_memo = ?"),
              {b.year, b.month, b.store, b.invComp, kInvoiceUnused})
        .numRowsAffected();
}

MaybeRefusal voidUnusedInvoiceNumber(const Db &db, const InvoiceBook &b, const QString &number, const QDate &today)
{
    const QString caption = QStringLiteral("資料錯誤");
    return inTransaction(db, [&]() -> MaybeRefusal {
        const auto rows = db.rows(QStringLiteral("select * from inv_set where comp = ? and inv_year = ? and inv_mon = ? and inv_type = ? "
                                                 "and inv_store = ? and inv_comp = ? and inv_no = ?"),
                                  {b.comp, b.year, b.month, b.kind, b.store, b.invComp, number});
        if (rows.empty()) return Refusal{caption, QStringLiteral("發票 %1 不存在!").arg(number)};
        const QSqlRecord &r = rows.front();
        if (text(r, QStringLiteral("stock_type")) == QStringLiteral("月結"))
            return Refusal{caption, QStringLiteral("月結不可以直接作廢!")};
        const QString memo = text(r, QStringLiteral("inv_memo"));
        if (memo == kInvoiceVoid) return Refusal{caption, QStringLiteral("發票 %1 已作廢!").arg(number)};
        // A used number belongs to its document, which voids it (and its register row) itself.
        if (memo != kInvoiceUnused) return Refusal{caption, QStringLiteral("發票已開立於單據 %1，請由該單據作廢!").arg(memo)};
        db.exec(QStringLiteral("update inv_set set stock_type = ?, inv_memo = ?, inv_date = ? where comp = ? and inv_year = ? "
                               "and inv_mon = ? and inv_type = ? and inv_store = ? and inv_comp = ? and inv_no = ? and inv_memo = ?"),
                {QStringLiteral("銷貨"), kInvoiceVoid, dateText(today), b.comp, b.year, b.month, b.kind, b.store, b.invComp,
                 number, kInvoiceUnused});
        db.exec(QStringLiteral("delete from inv_m where comp = ? and inv_no = ?"), {b.comp, number});
        return std::nullopt;
    });
}

std::variant<QString, Refusal> takeInvoiceNumber(const Db &db, const InvoiceRequest &q)
{
    const InvoicePeriod p = invoicePeriod(q.documentDate);
    return inTransaction(db, [&]() -> std::variant<QString, Refusal> {
        // Another workstation may mark the number first; then the next one is tried.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const QVariant no = db.scalar(QStringLiteral("select min(inv_no) from inv_set where inv_year = ? and comp = ? and inv_mon = ? "
                                                         "and inv_memo = ? and inv_type = ? and inv_store = ? and inv_comp = ?"),
                                          {p.year, q.comp, p.month, kInvoiceUnused, q.kind, q.store, q.comp});
            if (no.isNull() || no.toString().isEmpty()) return notice(QStringLiteral("此月份無可用發票，請先設定發票!"));
            const int marked =
                db.exec(QStringLiteral("update inv_set set stock_type = ?, inv_date = ?, inv_memo = ? where inv_no = ? and comp = ? "
                                       "and inv_type = ? and inv_year = ? and inv_mon = ? and inv_store = ? and inv_comp = ? "
                                       "and inv_memo = ?"),
                        {q.docKind, q.issueDate, q.docNo, no, q.comp, q.kind, p.year, p.month, q.store, q.comp, kInvoiceUnused})
                    .numRowsAffected();
            if (marked == 1) return no.toString();
        }
        return notice(QStringLiteral("此月份無可用發票，請先設定發票!"));
    });
}

void voidDocumentInvoice(const Db &db, const QString &comp, const QString &number, const QString &kind)
{
    // The single spaces are what a voided document's number has always carried.
    db.exec(QStringLiteral("update inv_set set stock_type = ' ', inv_date = ' ', inv_memo = ? where inv_no = ? and comp = ? "
                           "and inv_type = ?"),
            {kInvoiceVoid, number, comp, kind});
}

}  // namespace orbel
