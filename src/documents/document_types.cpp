/*
 * The table of document types and the rules that read a saved header's state. documentStatus turns
 * a header row into five flags: reviewed, invoiced, settled, transferred and allowance uploaded.
 * documentPermissions, deleteRefusal, saveRefusal and unlockRefusal turn those flags into what a
 * window may do, or into the refusal it shows. Date checks compare trimmed text, so the dates must
 * share one zero-padded format.
 */
#include "document_types.h"

#include "documents/money_rows.h"
#include "platform/numbers.h"

namespace orbel {

// Empty text for the types with no account sign (transfer, assembly, adjustment, tool return);
// otherwise the sign as text, such as "-1".
QString DocumentType::acctStyle() const { return accountSign ? QString::number(*accountSign) : QString(); }

// Built once, on the first call, as a function-local static, so the reference returned here and
// the pointers from documentType stay valid for the rest of the program.
const std::vector<DocumentType> &documentTypes()
{
    using G = DeleteGuard;
    const QString ar = QStringLiteral("ar"), ap = QStringLiteral("ap"), S = QStringLiteral("S"), D = QStringLiteral("D");
    // word, stock sign, two-sided, account sign, acct_type, rec_type, money, invoice register, delete guard
    static const std::vector<DocumentType> types{
        {doctype::Sale, -1, false, 1, ar, S, true, true, G::Invoice},
        {doctype::SaleReturn, 1, false, -1, ar, S, true, false, G::Allowance},
        {doctype::Purchase, 1, false, 1, ap, S, true, false, G::Allowance},
        {doctype::PurchaseReturn, -1, false, -1, ap, S, true, false, G::Allowance},
        // Orders move no stock; their money is the deposits (acct_over).
        {doctype::Order, 0, false, 0, {}, D, false, false, G::None},
        // "0": the account type a transfer has always been written with.
        {doctype::Transfer, -1, true, std::nullopt, QStringLiteral("0"), S, false, false, G::None},
        {doctype::Assembly, -1, true, std::nullopt, {}, S, false, false, G::None},
        // The adjusted quantity carries its own sign.
        {doctype::Adjustment, 1, false, std::nullopt, {}, S, false, false, G::None},
        {doctype::Lend, -1, false, 0, {}, {}, false, false, G::None},
        {doctype::ToolReturn, 1, false, std::nullopt, {}, S, false, false, G::None},
        {doctype::Repair, -1, false, 1, ar, {}, true, false, G::Invoice},
    };
    return types;
}

// A linear search by word that returns nullptr for an unknown word, so every caller must check the
// result.
const DocumentType *documentType(const QString &word)
{
    for (const DocumentType &t : documentTypes())
        if (t.word == word) return &t;
    return nullptr;
}

bool isReviewed(const QString &stockLock) { return !stockLock.trimmed().isEmpty(); }
bool isInvoiced(const QString &stockIvno) { return !stockIvno.trimmed().isEmpty(); }
// Settled means the receivable rounds to zero by the amount pattern, so a remainder smaller than
// the pattern's last digit counts as settled.
bool isSettled(double stockAr, const QString &amountPattern) { return roundByPattern(stockAr, amountPattern) == 0.0; }
bool isTransferred(const QString &fincNo) { return !fincNo.trimmed().isEmpty(); }
// Unlike the flags above, this needs an exact match, with no trimming.
bool isAllowanceUploaded(const QString &stock4) { return stock4 == kAllowanceUploaded; }

DocumentStatus documentStatus(const QSqlRecord &h, const QString &amountPattern)
{
    DocumentStatus s;
    s.reviewed = isReviewed(text(h, QStringLiteral("stock_lock")));
    s.invoiced = isInvoiced(text(h, QStringLiteral("stock_ivno")));
    s.settled = isSettled(h.value(QStringLiteral("stock_ar")).toDouble(), amountPattern);
    s.transferred = isTransferred(text(h, QStringLiteral("finc_no")));
    s.allowanceUploaded = isAllowanceUploaded(text(h, QStringLiteral("stock_4")));
    return s;
}

// For example, acct 1000, re1 200 and settled 300 leave 500, rounded by the amount pattern.
double outstandingWhileEditing(double stockAcct, double stockRe1, double settled, const QString &amountPattern)
{
    return roundByPattern(stockAcct - stockRe1 - settled, amountPattern);
}

// An unsaved document may be saved and paid in full, but not deleted, reviewed or unlocked. Once
// it is reviewed, only unlock remains.
DocumentPermissions documentPermissions(const DocumentStatus &s, bool saved)
{
    DocumentPermissions p;
    p.save = !s.reviewed;
    p.remove = saved && !s.reviewed;
    p.review = saved && !s.reviewed;
    p.unlock = saved && s.reviewed;
    p.fullPayment = !s.reviewed;
    return p;
}

Refusal reviewedDeleteRefusal() { return {QStringLiteral("刪除錯誤"), QStringLiteral("已經審核不可以刪除!")}; }
Refusal invoicedDeleteRefusal() { return {QStringLiteral("刪除錯誤"), QStringLiteral("已經開立發票不可以刪除!")}; }
Refusal allowanceDeleteRefusal() { return {QStringLiteral("刪除錯誤"), QStringLiteral("已經上傳折讓不可以刪除!")}; }
Refusal settledDeleteRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("已結帳不可以刪除!")}; }
Refusal reviewedSaveRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("已經審核不可以存檔!")}; }
Refusal settledUnlockRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("已結月結不取消覆核!")}; }

// An empty closing date means no period is closed. A date equal to the closing date is refused,
// since only a date strictly after it passes.
MaybeRefusal stockClosingRefusal(const QString &closingDate, const QString &date)
{
    const QString closing = closingDate.trimmed();
    if (closing.isEmpty() || date.trimmed() > closing) return std::nullopt;
    return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("日期小於庫存關帳日!")};
}

// A receiving date on the same day as the transfer passes.
MaybeRefusal receivingDateRefusal(const QString &transferDate, const QString &receivingDate)
{
    if (receivingDate.trimmed() >= transferDate.trimmed()) return std::nullopt;
    return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("轉入日期不可以小於單據日期!")};
}

// The first matching check wins: review, then the type's delete guard, then settlement for types
// that track money.
MaybeRefusal deleteRefusal(const DocumentType &type, const DocumentStatus &s)
{
    if (s.reviewed) return reviewedDeleteRefusal();
    if (type.deleteGuard == DeleteGuard::Invoice && s.invoiced) return invoicedDeleteRefusal();
    if (type.deleteGuard == DeleteGuard::Allowance && s.allowanceUploaded) return allowanceDeleteRefusal();
    if (type.tracksMoney && s.settled) return settledDeleteRefusal();
    return std::nullopt;
}

// A transferred document is not refused; the user is only asked once more.
bool deleteNeedsSecondConfirmation(const DocumentStatus &s) { return s.transferred; }

MaybeRefusal saveRefusal(const DocumentStatus &s)
{
    if (s.reviewed) return reviewedSaveRefusal();
    return std::nullopt;
}

// Asks the database whether settlement rows exist for the document, rather than reading the
// header's flags.
MaybeRefusal unlockRefusal(const Db &db, const QString &comp, const QString &type, const QString &no)
{
    if (hasSettlementRows(db, comp, type, no)) return settledUnlockRefusal();
    return std::nullopt;
}

}  // namespace orbel
