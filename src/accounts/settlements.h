#pragma once
// A receivable or payable settlement: a customer's payment spread over the
// customer's open documents (應收), or a payment to a supplier over the open
// purchase documents (應付). The clerk picks the counterparty, loads the open
// documents, keeps those the money is for, enters cash, checks, transfers
// and an allowance, lets the money be applied in the order of the lines
// ("結帳"), and saves. Saving writes acct_m with its acct_stock lines,
// acct_check and acct_bank rows and brings every touched document's paid
// and outstanding amounts up to date, approving it; all in one transaction
// in which each document's outstanding amount is read again.
//
//   Settlement s;
//   startSettlement(db, ctx, receivableSettlement(), s);
//   setCounterparty(db, ctx, kind, s, "C001");
//   loadOpenDocuments(db, ctx, kind, s, {});
//   setMoney(kind, s, "acct_cash", 1500);
//   if (auto r = settle(ctx, kind, s)) ...;
//   const SettlementSaveOutcome out = saveSettlement(db, ctx, kind, s);

#include "platform/database.h"
#include "platform/refusal.h"
#include "platform/sql_text.h"
#include "frame/record_set.h"
#include "accounts/settlement_recompute.h"
#include "documents/numbering.h"

#include <QDate>
#include <QSet>
#include <QSqlRecord>

#include <optional>
#include <vector>

namespace orbel {

struct Session;

// What tells a receivable settlement from a payable one.
struct SettlementKind {
    QString word;            // acct_type of the settlement and its lines: "應收", "應付"
    QString partnerType;     // cus_type of the counterparty: "C", "S"
    bool payables = false;   // documents of acct_type ap... instead of ar...
    QString numberKind;      // the numbering rule's word: "收款", "付款"
    QString transferType;    // acct_banktype: "存款", "提款"
    int feeSign = 1;         // a transfer counts amount + fee, or amount - fee
    QString settleMismatch;  // 結帳 with a payment other than the open total
    bool approvesRepairJobs = true;
    QString logKind() const { return word + QStringLiteral("沖帳"); }
};
const SettlementKind &receivableSettlement();
const SettlementKind &payableSettlement();
// "應付" gives the payable kind, anything else the receivable one.
const SettlementKind &settlementKindFor(const QString &word);

struct SettlementContext {
    QString comp;
    QString userName;
    QString amountPattern;  // C003: every amount is rounded by it
    QDate today;            // invalid: the clock
    QString todayText() const;
};
SettlementContext settlementContext(const Session &s);

// One settlement as the window holds it; nothing reaches the database before
// saveSettlement, deleteSettlement, approve or unapprove.
struct Settlement {
    RecordSet header{QStringLiteral("acct_m"), {QStringLiteral("comp"), QStringLiteral("acct_type"), QStringLiteral("acct_no")}};
    RecordSet lines{QStringLiteral("acct_stock"),
                    {QStringLiteral("comp"), QStringLiteral("stock_type"), QStringLiteral("stock_no"),
                     QStringLiteral("acct_type"), QStringLiteral("acct_no"), QStringLiteral("sn")}};
    RecordSet checks{QStringLiteral("acct_check"),
                     {QStringLiteral("comp"), QStringLiteral("acct_type"), QStringLiteral("acct_no"), QStringLiteral("sn")}};
    RecordSet transfers{QStringLiteral("acct_bank"),
                        {QStringLiteral("comp"), QStringLiteral("acct_type"), QStringLiteral("acct_no"), QStringLiteral("sn")}};
    // The payment was applied to the lines (結帳), or the settlement is saved:
    // its acct_re is "filled", even when it nets to 0.
    bool allocated = false;
    // Lines whose document was deleted after it was settled ("type\tnumber").
    QSet<QString> goneDocuments;

    bool isEmpty() const { return header.isEmpty(); }
    int h() const { return header.current() < 0 ? 0 : header.current(); }
    QString value(const QString &column) const { return header.text(h(), column); }
    double number(const QString &column) const { return header.value(h(), column).toDouble(); }
    void set(const QString &column, const QVariant &v) { header.setValue(h(), column, v); }
    bool isNew() const { return !isEmpty() && header.isNew(h()); }
    bool isApproved() const;
    bool isTransferred() const;  // finc_no set: in a voucher
    bool hasChanges() const;
    // A line of a document that no longer exists: shown, never counted.
    bool lineDocumentGone(int row) const;
    // The lines' applied amounts (stock_re), rounded, without those of deleted documents.
    double countedApplied(const QString &amountPattern) const;
    void clear();
};

// ---- the messages

Refusal noKindRefusal();              // "請指定帳款類別!"
Refusal noCounterpartyRefusal();      // "請指定對象!"
Refusal unknownCounterpartyRefusal(); // "編號錯誤!"
Refusal alreadySettledRefusal();      // "已沖過帳!"
Refusal voucherUnapproveRefusal();    // "已有傳票不可取消覆核!"
// A document taken by another settlement (or changed) since it was loaded.
Refusal documentTakenRefusal(const QString &type, const QString &no);

// ---- a new settlement

// The settlement number's series: acct_m numbers of the kind, by the rule of
// its word ("收款", "付款").
NumberSeries settlementSeries(const QString &comp, const SettlementKind &kind);
// A new header dated today: the company's first currency by code and its
// rate ("%0.4f"), every amount 0, the next number; the work-log row "新增".
// Refused when no number can be given.
MaybeRefusal startSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);
// A date typed while adding: "yyyy/mm/dd" with a number for it; an invalid
// date is "日期格式錯誤" and the settlement keeps its date.
MaybeRefusal changeSettlementDate(const Db &db, const SettlementContext &ctx, const SettlementKind &kind,
                                  Settlement &s, const QString &typed);
// Another currency: its rate is read again ("%0.4f").
void changeCurrency(const Db &db, const SettlementContext &ctx, Settlement &s, const QString &code);

// ---- the counterparty and the documents

// A typed counterparty number of the kind's type; unknown: "編號錯誤!" and the
// settlement is left as it was. Known: as fillCounterparty.
MaybeRefusal setCounterparty(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s,
                             const QString &typed);
// A custom row: number, names, contact and salesperson; the lines are emptied
// when the counterparty changes.
void fillCounterparty(Settlement &s, const QSqlRecord &partner);

struct OpenDocumentBounds {
    QString fromDate, toDate;    // stock_date; empty: open
    QString fromMonth, toMonth;  // stock_acctmon; empty: open
};
// "載入未結款": the counterparty's open documents of the kind in the
// settlement's currency, in the order the payment is applied (acct_style
// read as a number, descending; then date and number), one line each;
// acct_ar = their open total.
MaybeRefusal loadOpenDocuments(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s,
                               const OpenDocumentBounds &bounds);
// "刪除明細": the line goes; acct_ar follows.
void removeLine(const SettlementContext &ctx, Settlement &s, int row);

// ---- the payment

// Sets one of acct_cash, acct_other, acct_over, acct_tover, rounded; cash
// below 0 becomes 0. acct_money follows.
void setMoney(const SettlementContext &ctx, Settlement &s, const QString &column, double value);
// Rows whose amount is exactly 0 go; acct_checknum = the checks' amounts,
// acct_bank = the transfers' amounts with their fees (added for 應收,
// taken off for 應付); acct_money = cash + allowance + transfers + checks +
// credit used - over.
void recomputeSettlementTotals(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);
// The checks' and transfers' totals and acct_money again, every row kept
// (while a row is being typed).
void sumSettlementPayments(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);
// acct_money again from the header's amounts.
void recomputeSettlementMoney(const SettlementContext &ctx, Settlement &s);
// Rows left unfinished: a check without a number, a transfer without a bank
// code, or either with an amount of 0 or less.
bool checkUnfinished(const Settlement &s, int row);
bool transferUnfinished(const Settlement &s, int row);
// Posting every row: the unfinished ones go.
void dropUnfinishedPayments(Settlement &s);
// "新增支票": the current check goes when its number is empty or its amount
// 0; a new one for the open total (acct_ar), dated the settlement's day.
int addCheck(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);
// "新增匯款": likewise for transfers, without a bank yet.
int addTransfer(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);
// A drawee bank typed on a check: the company's bank whose code starts with
// it fills code, name and account; false when there is none.
bool fillCheckBankFromCode(const Db &db, const SettlementContext &ctx, Settlement &s, int row, const QString &typed);
// A bank chosen from the drawee-bank list (a not_bank row).
void chooseCheckBank(Settlement &s, int row, const QSqlRecord &bank);
void chooseTransferBank(Settlement &s, int row, const QSqlRecord &bank);

// ---- 結帳

// Applies acct_money to the lines in their order: each takes its whole open
// amount while the money lasts, the line where it runs out the rest; a
// negative open amount then shows as 0. Lines given nothing go; acct_re =
// what was applied. Refused when already applied ("已沖過帳!") or when the
// payment is not the open total (the kind's message).
MaybeRefusal settle(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);
// An applied amount typed afterwards, rounded; more than the line's open
// amount becomes the open amount.
void setApplied(const SettlementContext &ctx, Settlement &s, int row, double value);

// ---- writes, each one transaction with its work-log row

struct SettlementSaveOutcome {
    MaybeRefusal refusal;     // nothing written
    bool renumbered = false;  // saved under `number`: show renumberedWarning()
    QString number;
};
// The checks in order: counterparty ("客戶編號不可以為空!"), the totals,
// "請輸入金額!", "沒有沖帳金額!", "收款金額不等於結帳金額!", the number (a
// new settlement whose number was taken takes the next), "沖帳明細金額不等於
// 結帳金額!". Then, in one transaction: each document of a new settlement
// is read again, and a line applying more than the document still has open
// is refused; header, lines, checks (sn "01"..), transfers; every document
// recomputed and approved; the work-log row "存檔". Read back afterwards.
SettlementSaveOutcome saveSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind,
                                     Settlement &s);

struct SettlementQuestion {
    QString caption, text;
};
struct SettlementDeleteOutcome {
    MaybeRefusal refusal;
    std::optional<SettlementQuestion> question;  // "已經拋轉傳票確定刪除嗎?": ask, then delete again
};
// Refused when approved. In one transaction: the lines, checks, transfers and
// header go, every document of the lines gets its open amount back (and stays
// approved), the work-log row "刪除". The sets are emptied.
SettlementDeleteOutcome deleteSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind,
                                         Settlement &s, bool voucherConfirmed = false);
// acct_lock and acct_locktime, "審核".
MaybeRefusal approveSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);
// Cleared again, "解鎖"; refused while in a voucher ("已有傳票不可取消覆核!").
MaybeRefusal unapproveSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s);

// ---- reading and browsing (numbers of the company and kind; empty: none)

// The settlement with its lines (in the load order), checks and transfers;
// empty sets when there is none.
void loadSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s,
                    const QString &no);
// The newest: by date, then number.
QString newestSettlementNumber(const Db &db, const QString &comp, const SettlementKind &kind);
// The next number up (next) or down; empty at either end.
QString neighbourSettlementNumber(const Db &db, const QString &comp, const SettlementKind &kind, const QString &no,
                                  bool next);
// After a delete: the number below, else the first.
QString settlementNumberAfterDelete(const Db &db, const QString &comp, const SettlementKind &kind,
                                    const QString &deletedNo);
// The first number that starts with the text (taken literally); empty when none does.
QString settlementNumberWithPrefix(const Db &db, const QString &comp, const SettlementKind &kind,
                                   const QString &prefix);
bool settlementExists(const Db &db, const QString &comp, const SettlementKind &kind, const QString &no);

// "查詢帳款單": settlements of the kind within the dates whose counterparty
// number, name or number holds the keyword, oldest first.
SqlText settlementsQuery(const Db &db, const QString &comp, const SettlementKind &kind, const QString &fromDate,
                         const QString &toDate, const QString &keyword);
// "票面銀行": the drawee banks whose code or name holds the keyword, of the
// kind of institution when one is given, by code.
SqlText draweeBanksQuery(const Db &db, const QString &keyword, const QString &bankKind);
const QStringList &draweeBankKinds();

// The window that shows a line's document; empty when none does.
QString settledDocumentWindow(const QString &stockType);

}  // namespace orbel
