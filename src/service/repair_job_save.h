#pragma once
// The writes of a repair job, each one transaction with its work-log row:
// save (the job, its lines, its parts as stock movements and the "維修"
// trade-document row that carries its receivable), delete, approve and
// un-approve. A refused or failed write leaves the database as it was and
// the job's sets as the clerk left them.

#include "service/repair_jobs.h"

#include <functional>
#include <optional>

namespace orbel {

// A question the caller must put to the user before the write can go on;
// it answers by calling again with the matching confirmation set.
struct RepairQuestion {
    QString caption;
    QString text;
    bool operator==(const RepairQuestion &) const = default;
};

// Runs inside the save's transaction before anything is written, after the
// checks and the number: it may change the job's header (an invoice taken
// with the save) and write rows of its own. A refusal, or a DbError it
// throws, undoes the whole save.
using RepairSaveStep = std::function<MaybeRefusal(const Db &, RepairJob &)>;

struct RepairSaveOptions {
    bool voucherChangeConfirmed = false;  // "已經拋轉傳票確定修改存檔嗎?" answered Yes
    RepairSaveStep step;
};

struct RepairSaveOutcome {
    MaybeRefusal refusal;                   // nothing written
    std::optional<RepairQuestion> question; // nothing written; ask, then save again
    bool renumbered = false;                // saved under `number`: show renumberedWarning()
    QString number;
};

// The checks, in order: number plate ("維修產品不可以為空!"), customer
// ("客戶編號不可以為空!"), the voucher question for a saved job in a voucher,
// a store when there are part lines ("倉庫不可以為空!"), the totals and
// "收款金額不得大於未收金額!". An approved job is refused
// ("已經審核不可以存檔!"). Then, in one transaction: a new job's number
// taken afresh when another workstation used it meanwhile; the lines
// numbered "001".. and stamped; history lines without a status dropped and
// ser_state from the last one; ser_save on the first save; labour, parts,
// history, receipts, header; the trade-document row; the work-log row
// "存檔". The job is read back afterwards.
RepairSaveOutcome saveRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job,
                                const RepairSaveOptions &options = {});

// The "維修" trade-document row of a saved job as a map of its columns
// (what the save writes); exposed for the invoice step and for tests.
QVariantMap repairMirrorValues(const RepairJob &job);
// Writes that row: inserted the first time (with its first-save columns), then updated.
void writeJobMirror(const Db &db, const RepairJob &job);

struct RepairDeleteOutcome {
    MaybeRefusal refusal;
    std::optional<RepairQuestion> question;  // "已經拋轉傳票確定刪除嗎?"
};
// Refused with receipts or settlement lines ("已有收款紀錄不可刪除!"), an
// invoice ("已經開立發票不可以刪除!") or when approved; a job in a voucher
// needs voucherConfirmed. Deletes parts, labour, history, receipts, the
// trade-document row and the job, with the work-log row "刪除". The sets
// are emptied on success.
RepairDeleteOutcome deleteRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job,
                                    bool voucherConfirmed = false);

// ser_lock = user, ser_locktime = today, written at once; "審核".
MaybeRefusal approveRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job);
// Clears both; refused with settlement lines ("已有月結收款不取消覆核!"); "解鎖".
MaybeRefusal unapproveRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job);

}  // namespace orbel
