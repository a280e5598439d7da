#pragma once
// The three account enquiries: the statement of one or more counterparties
// ("應收帳款查詢", its heading 應收對帳單 or 應付對帳單), the balances per
// counterparty and currency ("帳款統計") and the day's receipts
// ("收款日報表"). Each reads the documents and the money tables from the
// filters the clerk filled in (an empty filter is no bound) and gives its
// rows in memory, so two workstations never share a scratch list. Nothing is
// written; a run uses only the connection it is given, so a list window may
// run it on a worker.
//
//   ListFilter f;
//   f.type = acctq::Receivable;
//   f.currency = QStringLiteral("NT$");
//   f.ranges[acctq::Partner] = {QStringLiteral("C001"), QStringLiteral("C009")};
//   if (const MaybeRefusal no = enquiryRefusal(f)) ...;
//   const ListRows rows = accountStatement(db, comp, f, session.amountPattern);

#include "documents/slip_print_data.h"
#include "masters/list_filter.h"
#include "platform/refusal.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace orbel {

namespace acctq {
// The kind switch (ListFilter::type): receivables unless payables.
inline const QString Receivable = QStringLiteral("應收");
inline const QString Payable = QStringLiteral("應付");
// ListFilter::ranges keys.
inline const QString Partner = QStringLiteral("partner");  // 對象編號 from..to
inline const QString Sale = QStringLiteral("sale");        // 負責業務 / 收款人 (user names)
inline const QString Month = QStringLiteral("month");      // 帳款月份 "yyyy/mm" from..to
inline const QString Memo = QStringLiteral("memo");        // 注意事項 (the from-box)
// ListFilter::ticks keys.
inline const QString Settled = QStringLiteral("settled");  // 列印已結清帳款 / 含本期已結帳款
inline const QString Detail = QStringLiteral("detail");    // 列印明細
inline const QString Invoices = QStringLiteral("inv");     // 列印發票
// The statement's line_state of a settlement line whose document is gone.
inline const QString DeletedDocument = QStringLiteral("單據已刪除");
// The daily receipts' document types of the rows that are not documents.
inline const QString RepairReceipt = QStringLiteral("維修");
inline const QString OrderAdvance = QStringLiteral("訂單");
inline const QString Settlement = QStringLiteral("應收沖帳");
// Windows the rows open.
inline const QString RepairJobWindow = QStringLiteral("cservice");
inline const QString ReceivableSettlementWindow = QStringLiteral("pacctlist2");
inline const QString PayableSettlementWindow = QStringLiteral("pacctlist3");
}  // namespace acctq

// 應收 or 應付 from the kind switch; anything else is 應收.
QString enquiryKind(const ListFilter &f);
// "請指定幣別!" (資料錯誤) while no currency is chosen.
MaybeRefusal enquiryRefusal(const ListFilter &f);

// ---- statement

// One row per document of the kind (acct_type ar... or ap...) in the
// currency, by counterparty, date, number and type; only documents still
// open unless the Settled tick. Filters: fromDate..toDate (stock_date),
// Partner (stock_ip), Month (stock_acctmon), Sale (stock_sale).
// Columns: the document's acct_no stock_1 stock_2 stock_3 stock_4
// stock_project stock_expno stock_memo1 acct_style comp1 stock_type
// stock_date stock_invdate stock_store stock_express stock_no stock_sale
// stock_cash stock_ms stock_sum stock_text stock_add stock_add1 stock_ip
// stock_sname stock_ivno stock_option stock_total stock_ar stock_acct
// stock_re, then
//   P01          the counterparty's open total up to the period end (toDate
//                and the month to only; the Settled tick as above)
//   F01          its advance credit (acct_over − acct_tover, rounded)
//   sum_signed   stock_sum × acct_style; text_signed stock_text × acct_style
//   acct_settled stock_acct − stock_ar
//   acct_bf      on the counterparty's first row only (else 0): P01 less the
//                open amounts of its listed documents, the balance brought
//                forward; acct_open likewise: P01. Summed over a
//                counterparty's rows they give its figures.
//   line_state   empty; acctq::DeletedDocument on a settlement line whose
//                document no longer exists
//   settle_no    such a line's settlement number (acct_no of acct_stock)
//   settle_re    such a line's settled amount (stock_re of acct_stock)
//   doc_key      stock_type|stock_no, as the printed lines carry it
//   acct_kind    應收 or 應付, the kind the statement was asked for
// A deleted document's settlement line is listed with its own document type,
// number and date (the settlement's date), in the counterparty's order, and
// counts nowhere: its stock_acct, stock_ar, stock_sum, stock_text and
// the sums above are 0. It is listed when its settlement date is inside the
// dates and its collector inside Sale; its currency is the line's.
ListRows accountStatement(const Db &db, const QString &comp, const ListFilter &f, const QString &amountPattern);

// The counterparty's figures of a statement, as the printed statement shows
// them under its documents.
struct StatementFigures {
    double broughtForward = 0;  // P01 − Σ stock_ar of the listed documents
    double beforeTax = 0;       // Σ stock_sum × acct_style
    double tax = 0;             // Σ stock_text × acct_style
    double due = 0;             // Σ stock_acct
    double settled = 0;         // Σ stock_acct − Σ stock_ar
    double open = 0;            // P01
};
StatementFigures statementFigures(const ListRows &rows, const QString &counterparty);

// ---- balances

// The period of the balances: an empty from is "1900/01/01", an empty to
// "9999/12/31".
std::pair<QString, QString> balancePeriod(const ListFilter &f);

// One row per counterparty and currency of the kind, by counterparty: the
// documents up to the period end (toDate, the month to), and those of the
// period (both bounds); only open ones unless the Settled tick. Partner and
// Sale bound both. Columns:
//   P01 counterparty, P02 currency, P03 its short name (cus_name),
//   F01 brought forward (the balance less the period's open amount),
//   F02 the period's amount due, F03 paid (due − open), F04 open,
//   total (F01 + F04), each rounded by the amount pattern.
ListRows accountBalances(const Db &db, const QString &comp, const ListFilter &f, const QString &amountPattern);

// ---- daily receipts

// The names of the first four payment kinds of the catalogue (type "mpay",
// in sn order): their amounts go to F07..F10.
QStringList receiptKindNames(const Db &db, const QString &comp);
// The column a receipt of a kind adds its amount to: "F02" 現金, "F03" 刷卡,
// "F04" 匯款, "F07".."F10" the payment kinds; empty for any other kind.
QString receiptKindColumn(const QString &kind, const QStringList &paymentKinds);
// The dates of the receipts: an empty from is "1900/01/01"; an empty to is no bound.
std::pair<QString, QString> receiptPeriod(const ListFilter &f);

// Every receipt of the dates in the currency, by date and number, from four
// sources: counter receipts (acct_stock rows without a settlement number,
// not 0, of the types 銷..., 換貨, 訂購, 出租..., 應收), repair receipts
// (service_ar, type "維修"), order advances (acct_over, type "訂單") and
// receivable settlements (acct_m, type "應收沖帳"). Partner bounds the
// counterparty, Sale the collector. Columns:
//   P01 date, P02 type, P03 number, P04 counterparty, P05 its name, P06 kind,
//   F01 amount, F02..F10 the kind columns (0 unless the kind's), P07
//   collector, P08 remark, stock_type the document's own type.
// A settlement fills F02 cash, F04 transfers, F05 checks and F06 allowance
// from its own columns; its amount is acct_re and its kind 應收.
ListRows dailyReceipts(const Db &db, const QString &comp, const ListFilter &f, const QStringList &paymentKinds);

// ---- opening a row

struct EnquiryDrill {
    QString window, kind, number;
    bool operator==(const EnquiryDrill &) const = default;
};
// A statement row: its document in its window (a repair job in the repair
// job window); a deleted document's line: its settlement. nullopt when
// the row's type has no window.
std::optional<EnquiryDrill> statementDrill(const QSqlRecord &row, const QString &kind);
// A receipt row: the settlement, the repair job, the order or the document.
std::optional<EnquiryDrill> receiptDrill(const QSqlRecord &row);

// ---- printing

// What an enquiry's template gets beyond the list: named datasets and the
// values it asks for (sfor1, qfor1, pfor1 and the criteria as typed).
struct EnquiryPrint {
    std::vector<std::pair<QString, PrintTable>> datasets;
    QVariantMap variables;
    const PrintTable *table(const QString &name) const;
};
// acct1rep1 the rows, acct1rep2 the listed documents' lines (stock_item;
// with the Detail tick), acct1rep3 company, acct1rep4 the counterparties
// (custom), acct1rep5 rental lines (none: no window makes them),
// acct1rep6 invoices (inv_m; with the Invoices tick), acct1rep7 the listed
// repair jobs' service lines (with the Detail tick), acct1lines both kinds
// of line as one (doc_key line_sn item_no item_name item_q item_p item_s; a
// service line gives its category as item_no and its price as item_p and
// item_s), grouped by document in the rows' order. Variables cusno date1
// date2 mon1 mon2 memo1 sfor1 qfor1 pfor1 ofor1 detail ar inv.
EnquiryPrint statementPrint(const Db &db, const QString &comp, const ListFilter &f, const ListRows &rows, const SlipMasks &masks);
// acct3rep1 the rows, acct3rep2 the counterparties, acct3rep3 company,
// acct3rep4 the listed counterparties' documents of the period. Variables
// date1 date2 cus1 cus2 sale1 sale2 sfor1 qfor1 pfor1.
EnquiryPrint balancesPrint(const Db &db, const QString &comp, const ListFilter &f, const ListRows &rows, const SlipMasks &masks);
// acct7rep1 the rows, acct7rep2 company. Variables sfor1 qfor1 pfor1 date1
// date2 cus1 cus2 sale1 sale2 cash1, s1..s6 (s1, s2 empty; s3..s6 the
// payment kinds).
EnquiryPrint receiptsPrint(const Db &db, const QString &comp, const ListFilter &f, const ListRows &rows, const SlipMasks &masks,
                           const QStringList &paymentKinds);

}  // namespace orbel
