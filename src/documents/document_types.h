#pragma once
// The trade-document type words with their signs, and the states a document
// is in by its columns. Every window asks here instead of testing columns.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QSqlRecord>
#include <QString>

#include <optional>
#include <vector>

namespace orbel {

namespace doctype {
inline const QString Sale = QStringLiteral("銷貨");
inline const QString SaleReturn = QStringLiteral("銷貨退回");
inline const QString Purchase = QStringLiteral("進貨");
inline const QString PurchaseReturn = QStringLiteral("進貨退回");
inline const QString Order = QStringLiteral("訂購");
inline const QString Transfer = QStringLiteral("轉貨調撥");
inline const QString Assembly = QStringLiteral("組合");
inline const QString Adjustment = QStringLiteral("庫存調整");
inline const QString Lend = QStringLiteral("借出");
inline const QString ToolReturn = QStringLiteral("歸還");
inline const QString Repair = QStringLiteral("維修");
}  // namespace doctype

// stock_4 once the uploader has sent a document's allowance.
inline const QString kAllowanceUploaded = QStringLiteral("折讓OK");

// What keeps a document from being deleted besides review and settlement.
enum class DeleteGuard {
    None,
    Invoice,    // an invoice was issued (sales, repair jobs)
    Allowance,  // an allowance was uploaded (returns and purchases)
};

struct DocumentType {
    QString word;  // stock_type
    // Factor from a line's quantity to its stock_num. Two-sided types
    // (transfer, assembly) give the outgoing side here; their windows write
    // each line's own sign.
    int stockSign = 0;
    bool twoSided = false;
    // Factor from the total to stock_acct, stored as text in acct_style;
    // nullopt: the type keeps no account.
    std::optional<int> accountSign;
    QString acctType;  // "ar", "ap"; empty: none, or as the creating window writes it
    QString recType;   // "S", "D"; empty: as the creating window writes it
    bool tracksMoney = false;      // receivable or payable: outstanding amount, payments, settlement
    bool invoiceRegister = false;  // keeps an inv_m row (sales)
    DeleteGuard deleteGuard = DeleteGuard::None;

    // "1", "-1", "0"; empty when the type keeps no account.
    QString acctStyle() const;
};

// Every type this system creates, in one table.
const std::vector<DocumentType> &documentTypes();
// The type of a word; nullptr for a word no window creates ("轉貨出倉", ...).
const DocumentType *documentType(const QString &word);

// ---- states, from the columns

bool isReviewed(const QString &stockLock);
bool isInvoiced(const QString &stockIvno);
// Settled: the outstanding amount rounded by the amount pattern is 0.
bool isSettled(double stockAr, const QString &amountPattern);
bool isTransferred(const QString &fincNo);
bool isAllowanceUploaded(const QString &stock4);

struct DocumentStatus {
    bool reviewed = false;
    bool invoiced = false;
    bool settled = false;
    bool transferred = false;
    bool allowanceUploaded = false;
};
// From a stock_m row; NULL counts as empty text or 0.
DocumentStatus documentStatus(const QSqlRecord &header, const QString &amountPattern);

// The outstanding amount shown while a document is edited: its signed total
// less what was received on it and what was settled later, rounded. Right for
// both account signs, since payments carry the document's sign.
double outstandingWhileEditing(double stockAcct, double stockRe1, double settled, const QString &amountPattern);

// ---- what a document in a state allows

struct DocumentPermissions {
    bool save = false;
    bool remove = false;
    bool review = false;
    bool unlock = false;
    // The payment dialog with its finish and delete buttons.
    bool fullPayment = false;
};
DocumentPermissions documentPermissions(const DocumentStatus &s, bool saved);

// Why the document cannot be deleted, checked in this order: reviewed,
// invoiced (or allowance uploaded), settled.
MaybeRefusal deleteRefusal(const DocumentType &type, const DocumentStatus &s);
// A document in a voucher is deleted only after a second question.
bool deleteNeedsSecondConfirmation(const DocumentStatus &s);
MaybeRefusal saveRefusal(const DocumentStatus &s);
// Unlock is refused while settlement money (acct_stock rows of another
// acct_type) is recorded against the document.
MaybeRefusal unlockRefusal(const Db &db, const QString &comp, const QString &type, const QString &no);

// "日期小於庫存關帳日!": a date on or before the company's stock closing
// date (its stock_lock); both 'yyyy/mm/dd', compared as text. No closing
// date closes nothing.
MaybeRefusal stockClosingRefusal(const QString &closingDate, const QString &date);
// Goods cannot arrive before they leave: "轉入日期不可以小於單據日期!" for a
// receiving date before the transfer date (both 'yyyy/mm/dd').
MaybeRefusal receivingDateRefusal(const QString &transferDate, const QString &receivingDate);

Refusal reviewedDeleteRefusal();
Refusal invoicedDeleteRefusal();
Refusal allowanceDeleteRefusal();
Refusal settledDeleteRefusal();
Refusal reviewedSaveRefusal();
Refusal settledUnlockRefusal();

}  // namespace orbel
