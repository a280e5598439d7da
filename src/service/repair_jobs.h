#pragma once
// A repair job ("維修") as the repair window holds it: the job header
// (service_m), its labour lines (service_item), spare parts (stock_item rows
// of type "維修", which move stock), receipts at the counter (service_ar),
// progress history (service_his) and, read only, the settlement lines
// (acct_stock) that collected its receivable. The rules here start, number,
// fill, load and browse a job; the line rules are in repair_job_lines.h,
// saving and the other writes in repair_job_save.h, the controls in
// repair_job_controls.h.
//
//   RepairJob job;
//   startNewJob(db, ctx, job, QDate::currentDate());
//   fillVehicle(db, ctx, job, car);
//   expandPackage(db, ctx, job, packageCode);
//   const RepairSaveOutcome out = saveRepairJob(db, ctx, job);

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"
#include "documents/numbering.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QVariantMap>

#include <variant>
#include <vector>

namespace orbel {

struct Session;

namespace repairjob {
inline const QString Word = QStringLiteral("維修");  // document word, stock_type, work-log kind
inline const QString Header = QStringLiteral("service_m");
inline const QString Services = QStringLiteral("service_item");
inline const QString Receipts = QStringLiteral("service_ar");
inline const QString History = QStringLiteral("service_his");
inline const QString WindowName = QStringLiteral("cservice");
}  // namespace repairjob

// The login values the job rules need.
struct RepairContext {
    QString comp;
    QString userName;
    QString store;
    QString qtyPattern;     // C001
    QString pricePattern;   // C002
    QString amountPattern;  // C003
    double taxRate = 0.05;  // C004, the rate when a job has none
    QString pos3;           // "Y": invoices are printed
    QString companyInvType; // comp_invtype
    QDateTime now;          // invalid: the clock
    QString today() const;
};
RepairContext repairContext(const Session &s);

// A settlement line: money a receivable settlement applied to the job.
struct RepairSettlement {
    QString acctDate;  // 收款日期
    QString acctNo;    // 收款單號
    double stockRe = 0;
};

// The record sets of one job. Edits stay in memory until saveRepairJob.
struct RepairJob {
    RecordSet header{repairjob::Header, {QStringLiteral("comp"), QStringLiteral("ser_no")}};
    RecordSet services{repairjob::Services, {QStringLiteral("comp"), QStringLiteral("ser_no"), QStringLiteral("sn")}};
    RecordSet parts{QStringLiteral("stock_item"),
                    {QStringLiteral("comp"), QStringLiteral("stock_type"), QStringLiteral("stock_no"),
                     QStringLiteral("stock_sn")}};
    RecordSet receipts{repairjob::Receipts, {QStringLiteral("comp"), QStringLiteral("ser_no"), QStringLiteral("sn")}};
    RecordSet history{repairjob::History, {QStringLiteral("comp"), QStringLiteral("ser_no"), QStringLiteral("sn")}};
    std::vector<RepairSettlement> settlements;
    // The last part line's number as loaded; new part lines count on from it.
    int partCounter = 0;

    bool isEmpty() const { return header.isEmpty(); }
    int h() const { return header.current() < 0 ? 0 : header.current(); }
    QString value(const QString &column) const { return header.text(h(), column); }
    double number(const QString &column) const { return header.value(h(), column).toDouble(); }
    void set(const QString &column, const QVariant &v) { header.setValue(h(), column, v); }
    bool isNew() const { return !isEmpty() && header.isNew(h()); }
    bool isApproved() const { return !isEmpty() && !value(QStringLiteral("ser_lock")).trimmed().isEmpty(); }
    // Any of the five editable sets holds unsaved changes.
    bool hasChanges() const;
    // Back to the state last loaded or saved.
    void cancel();
};

// ---- numbering

// Job numbers are counted among the company's jobs, by the numbering rule of
// the document word "維修" (defaults: prefix C006, "YYMMDD", 3 digits).
NumberSeries repairJobSeries(const QString &comp);
// The proposal for a job dated date; "日期格式錯誤" for an invalid date.
std::variant<QString, Refusal> proposeJobNumber(const Db &db, const QString &comp, const QDate &date);
bool jobNumberTaken(const Db &db, const QString &comp, const QString &no);

// ---- a new job

// The header values of a new job: the date, its number, 免稅 at 0.05, the
// invoice form by pos3 ("列印" when "Y", else "手開"), NT$ at 1, the login
// store and user.
QVariantMap newJobValues(const RepairContext &ctx, const QDate &date, const QString &number);
// Empty sets and one new header; writes the work-log row "新增". Refused
// when no number can be proposed (nothing started).
MaybeRefusal startNewJob(const Db &db, const RepairContext &ctx, RepairJob &job, const QDate &date);
// A new date typed while adding: taken with a new number. An invalid one
// is "日期格式錯誤" and the job keeps its date.
MaybeRefusal changeJobDate(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &typed);

// ---- customer and vehicle

// The company's customer (type "C") onto the job: number, names, telephones,
// address, contact, unified number, mail and tax type. Unknown:
// "客戶不存在!" (caption "資料錯誤") and the job is left as it was.
MaybeRefusal fillCustomer(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &cusNo);
// A vehicle chosen in the lookup: its owner as the customer (as fillCustomer),
// then plate, make, model, body type, colour, year, cc, engine and body
// numbers and the owner's name. The odometer is not copied.
MaybeRefusal fillVehicle(const Db &db, const RepairContext &ctx, RepairJob &job, const QSqlRecord &car);

// ---- loading and browsing (numbers of the company; empty: none)

// The job with its lines (empty sets when there is none), the settlement
// lines and the part-line counter.
void loadRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &no);
// Re-reads the settlement lines only (after a settlement elsewhere).
std::vector<RepairSettlement> repairSettlements(const Db &db, const QString &comp, const QString &no);
// The newest job: by date, then number.
QString newestJobNumber(const Db &db, const QString &comp);
// The next number up (next) or down; empty at either end.
QString neighbourJobNumber(const Db &db, const QString &comp, const QString &no, bool next);
// Where the window goes after a delete: the number below, else the first.
QString jobNumberAfterDelete(const Db &db, const QString &comp, const QString &deletedNo);
// The highest number that starts with the typed text (% _ \ taken
// literally); empty when none does.
QString jobNumberWithPrefix(const Db &db, const QString &comp, const QString &prefix);

}  // namespace orbel
