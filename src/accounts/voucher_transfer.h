#pragma once
// Documents turned into transfer vouchers ("轉帳傳票") in the accounting
// database named by Alink.txt: posting rows of that database decide the
// accounts, sides and amounts; each document carries its voucher number in
// finc_no afterwards so that it is taken only once.
//
// The two databases cannot share a transaction, so a document is done in two
// steps: the voucher (header, lines, totals) in one transaction on the
// accounting database, then the mark in one on the main database. A voucher
// names its document in finm_source1..3, so a run broken between the steps
// adopts the voucher it finds instead of writing a second one.

#include "platform/database.h"
#include "platform/refusal.h"
#include "platform/schema.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace orbel {

enum class VoucherPage { Stock, Settlement, Repair };

// ---- connection ------------------------------------------------------------

inline const QString kAccountingLinkFile = QStringLiteral("Alink.txt");

// Alink.txt read with the link-file rules: kind "2" the SQLite file basedb.db
// in its folder, kind "1" the server. std::nullopt when the file is missing or
// its kind is neither.
std::optional<ConnectionParams> accountingConnectionParams(const QString &alinkPath, const QString &appDir);

// The tables of the accounting database this program reads and writes.
const std::vector<Table> &accountingTables();

// Opens the named connection from Alink.txt and makes missing tables; the
// refusal "無法連結資料庫，請重新確認路徑！" when it cannot.
MaybeRefusal openAccountingDatabase(const QString &connectionName, const QString &alinkPath, const QString &appDir);

// ---- line generation (pure) --------------------------------------------------

struct PostingRow {
    QString account;  // fmc02c
    QString name;     // fmc05c
    QString side;     // fmc04c: "D" or "C"
    QString source;   // fmc07c
};

struct VoucherCurrency {
    QString code;
    double rate = 0;
    QString pattern;  // cuery_for
};

struct VoucherLine {
    int sn = 0;
    QString account, name;
    double dec = 0, cre = 0, tdec = 0, tcre = 0;
    bool operator==(const VoucherLine &) const = default;
};

struct GeneratedVoucher {
    std::vector<VoucherLine> lines;
    double debit = 0, credit = 0;
    int debitCount = 0, creditCount = 0;
};

// amounts: source code → amount; a code missing there gives no line. rate is
// the rate before its rounding to 2 decimals.
GeneratedVoucher generateVoucherLines(VoucherPage page, const std::vector<PostingRow> &rows,
                                      const QHash<QString, double> &amounts, double rate,
                                      const QString &amountPattern, const QString &headerPattern);

// Amount sources of a trade document; cashReceipts is the counter's cash, if any.
QHash<QString, double> stockAmounts(const QSqlRecord &doc, std::optional<double> cashReceipts);
QHash<QString, double> settlementAmounts(const QSqlRecord &doc, const QString &amountPattern);
QHash<QString, double> repairAmounts(double total);

// A settlement date of nine characters is "yyy/mm/dd" of the Republic of China.
QString settlementDate(const QString &acctDate);
// The 單據別 of a page and its posting code; empty when the kind has none.
QString postingCode(VoucherPage page, const QString &kind);

// ---- numbering -----------------------------------------------------------------

// The next voucher number of the transfer company for that date, or the
// refusal when the stem's numbers are used up.
std::variant<QString, Refusal> proposeVoucherNumber(const Db &acct, const QString &transferComp, const QDate &date);

// ---- loading, transfer, clearing -----------------------------------------------

struct VoucherContext {
    QString comp;           // the session's company: main-database rows
    QString transferComp;   // the company of the accounting database
    QString userName;
    QString amountPattern;
    QDate today;
};

// The documents of a kind and date range (blank dates: no limit), in the
// order they are transferred.
std::vector<QSqlRecord> loadVoucherDocuments(const Db &main, const VoucherContext &ctx, VoucherPage page,
                                             const QString &kind, const QString &from, const QString &to);

// The voucher number of a loaded row ("" when not transferred).
QString documentVoucherNo(const QSqlRecord &doc);

struct TransferOptions {
    // Called between documents with (done, total); false cancels the run.
    std::function<bool(int, int)> progress;
    // For tests: runs after a voucher is written and before its mark; it may
    // throw DbError (the mark fails) or return false (the run stops there).
    std::function<bool(const QString &voucherNo)> afterVoucher;
};

struct TransferResult {
    int written = 0;  // new vouchers
    int adopted = 0;  // vouchers of an earlier broken run, now marked
    int skipped = 0;  // rows already marked
    bool cancelled = false;
    QStringList problems;  // one line per document not transferred
    MaybeRefusal stop;     // the run ended early for this reason
};

// docs are the loaded rows; a transferred row gets its finc_no there too.
TransferResult transferVouchers(const Db &main, const Db &acct, const VoucherContext &ctx, VoucherPage page,
                                const QString &kind, std::vector<QSqlRecord> &docs, const TransferOptions &options = {});

// Empties the mark of a loaded row, refused while its voucher exists.
MaybeRefusal clearVoucherMark(const Db &main, const Db &acct, const VoucherContext &ctx, VoucherPage page,
                              const QString &kind, const QSqlRecord &doc);

// The transfer companies offered: company names of the accounting database.
QStringList transferCompanies(const Db &acct);

}  // namespace orbel
