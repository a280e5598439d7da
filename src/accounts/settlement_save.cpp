// The writes of a settlement: save, delete, approve and un-approve, each one
// transaction with its work-log row, and what they do to the documents.

#include "settlements.h"

#include "documents/document_types.h"
#include "documents/money_rows.h"
#include "frame/work_log.h"
#include "platform/dates.h"
#include "platform/numbers.h"

#include <map>
#include <set>
#include <utility>

namespace orbel {

namespace {

using DocumentKeys = std::set<std::pair<QString, QString>>;  // (stock_type, stock_no), in a fixed order

// A refusal headed 資料錯誤 that carries the given text, shared by every data check of the save and
// delete.
Refusal settlementDataError(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }

// One work-log row of a settlement: company, number, date, the kind's log word, the action (存檔,
// 刪除, 審核, 解鎖) and the user.
WorkLogEntry settlementLogEntry(const SettlementContext &ctx, const SettlementKind &kind, const QString &no, const QString &date,
                      const QString &action)
{
    return {ctx.comp, no, date, kind.logKind(), action, ctx.userName};
}

// Sets the cell only when it is null or its text differs, so a row that already holds the value
// gets no setValue. For example, a line already numbered "A001" is left alone when the number is
// "A001".
void stampValue(RecordSet &set, int row, const QString &column, const QVariant &v)
{
    const QVariant was = set.value(row, column);
    if (!was.isNull() && was.toString() == v.toString()) return;
    set.setValue(row, column, v);
}

// The set keeps one key per document, however many lines name it, and orders the keys by type then
// number. That order is the order in which the documents are updated.
DocumentKeys settledDocumentsOf(const RecordSet &lines)
{
    DocumentKeys keys;
    for (int i = 0; i < lines.count(); ++i)
        keys.insert({lines.text(i, QStringLiteral("stock_type")), lines.text(i, QStringLiteral("stock_no"))});
    return keys;
}

// Lines, checks and transfers carry the header's number, date, counterparty
// and salesperson; checks and transfers are numbered "01", "02", ...
void stampSettlement(Settlement &s)
{
    const QString no = s.value(QStringLiteral("acct_no"));
    const QString date = s.value(QStringLiteral("acct_date"));
    const QString ip = s.value(QStringLiteral("acct_ip"));
    for (int i = 0; i < s.lines.count(); ++i) {
        stampValue(s.lines, i, QStringLiteral("acct_no"), no);
        stampValue(s.lines, i, QStringLiteral("acct_date"), date);
        stampValue(s.lines, i, QStringLiteral("acct_sale"), s.value(QStringLiteral("acct_sale")));
        // A line without sn gets an empty text instead of null.
        if (s.lines.value(i, QStringLiteral("sn")).isNull()) s.lines.setValue(i, QStringLiteral("sn"), QString());
    }
    for (int i = 0; i < s.checks.count(); ++i) {
        // Checks are renumbered by position on every save. If the middle one of three is removed,
        // the remaining two become "01" and "02".
        stampValue(s.checks, i, QStringLiteral("sn"), settlementSn(i + 1));
        stampValue(s.checks, i, QStringLiteral("acct_no"), no);
        stampValue(s.checks, i, QStringLiteral("acct_ip"), ip);
    }
    for (int i = 0; i < s.transfers.count(); ++i) {
        stampValue(s.transfers, i, QStringLiteral("sn"), settlementSn(i + 1));
        stampValue(s.transfers, i, QStringLiteral("acct_no"), no);
        stampValue(s.transfers, i, QStringLiteral("acct_ip"), ip);
        // A transfer always takes the settlement's date as its bank date, whatever date was typed
        // into its row.
        stampValue(s.transfers, i, QStringLiteral("acct_bankdate"), date);
    }
}

// Inside the save's transaction, before anything is written: each document
// is held against other writers and its outstanding amount read again, so
// that two workstations settling it at once cannot both take it.
MaybeRefusal checkDocumentsStillOpen(const Db &db, const SettlementContext &ctx, const Settlement &s)
{
    // Lines are summed per document first, so two lines against one document are checked as one
    // amount. For example, 300 and 200 against an open 450 give 500 and are refused.
    std::map<std::pair<QString, QString>, double> applied;
    for (int i = 0; i < s.lines.count(); ++i)
        applied[{s.lines.text(i, QStringLiteral("stock_type")), s.lines.text(i, QStringLiteral("stock_no"))}] +=
            s.lines.value(i, QStringLiteral("stock_re")).toDouble();
    for (const auto &[key, amount] : applied) {
        const auto &[type, no] = key;
        const QVariantList where{ctx.comp, type, no};
        // A write to the row holds it until this transaction ends (PostgreSQL);
        // SQLite's immediate transaction holds the whole database already.
        const int found = db.exec(QStringLiteral("update stock_m set stock_ar = stock_ar where comp = ? and stock_type = ? "
                                                 "and stock_no = ?"),
                                  where)
                              .numRowsAffected();
        // No row matched: the document is gone, and the settlement is refused for it.
        if (found <= 0) return documentTakenRefusal(type, no);
        const double open = roundByPattern(
            db.scalar(QStringLiteral("select coalesce(stock_ar, 0) from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                      where)
                .toDouble(),
            ctx.amountPattern);
        const double a = roundByPattern(amount, ctx.amountPattern);
        // A positive amount may not exceed the open amount, and a negative one (a return) may not
        // go below it. With open 400, an amount of 500 is refused; with open −200, −300 is
        // refused; an amount of 0 always passes.
        if ((a > 0 && a > open) || (a < 0 && a < open)) return documentTakenRefusal(type, no);
    }
    return std::nullopt;
}

// Every document the settlement touched: its money again from all its rows,
// the number of its newest settlement ("未結" when none is left), and, on a
// save, its approval when it has none yet.
void updateSettledDocuments(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, const DocumentKeys &docs,
                     bool approving)
{
    // One date text serves every document of this call.
    const QString today = ctx.todayText();
    for (const auto &[type, no] : docs) {
        // The receivable flag is true when this kind's word equals the receivable settlement's
        // word.
        recomputeSettledDocument(db, {ctx.comp, type, no, ctx.amountPattern, ctx.userName, today,
                                      kind.word == receivableSettlement().word, approving});
        const QVariantList key{ctx.comp, type, no};
        // Newest settlement number of the document: rows whose acct_type equals the document's own
        // type and rows with an empty number are skipped, and the latest date wins, then the
        // highest number.
        const QVariant newest =
            db.scalar(QStringLiteral("select acct_no from acct_stock where comp = ? and stock_type = ? and stock_no = ? "
                                     "and acct_type <> stock_type and acct_no <> '' order by acct_date DESC, acct_no DESC LIMIT 1"),
                      key);
        db.exec(QStringLiteral("update stock_m set acct_no = ? where comp = ? and stock_type = ? and stock_no = ?"),
                {newest.isValid() ? newest.toString() : QStringLiteral("未結"), ctx.comp, type, no});
        // Approval only fills a blank stock_lock, so a document approved earlier keeps its
        // approver and time.
        if (approving)
            db.exec(QStringLiteral("update stock_m set stock_lock = ?, stock_locktime = ? where comp = ? and stock_type = ? "
                                   "and stock_no = ? and coalesce(trim(stock_lock), '') = ''"),
                    {ctx.userName, today, ctx.comp, type, no});
    }
}

}  // namespace

SettlementSaveOutcome saveSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind,
                                     Settlement &s)
{
    SettlementSaveOutcome out;
    // An empty settlement returns the default outcome: no refusal, no number, nothing written.
    if (s.isEmpty()) return out;
    // Pending edits in all four sets are posted first, so the checks below read what the clerk
    // typed.
    for (RecordSet *set : {&s.header, &s.lines, &s.checks, &s.transfers}) set->post();
    const bool isNew = s.isNew();
    const int h = s.h();
    // The stored lock decides, not the edited one, so an approved settlement cannot be saved even
    // if the lock cell was cleared on screen.
    if (!isNew && isReviewed(s.header.savedValue(h, QStringLiteral("acct_lock")).toString())) {
        out.refusal = reviewedSaveRefusal();
        return out;
    }
    if (s.value(QStringLiteral("acct_ip")).trimmed().isEmpty()) {
        out.refusal = settlementDataError(QStringLiteral("客戶編號不可以為空!"));
        return out;
    }
    // Only a new settlement drops unfinished payment rows before the totals are computed.
    if (isNew) dropUnfinishedPayments(s);
    recomputeSettlementTotals(ctx, kind, s);
    bool anyMoney = false;
    // Any one of the six money columns that is non-zero after rounding counts as money.
    for (const char *c : {"acct_cash", "acct_checknum", "acct_bank", "acct_other", "acct_over", "acct_tover"})
        anyMoney = anyMoney || roundByPattern(s.number(QLatin1String(c)), ctx.amountPattern) != 0;
    if (s.lines.isEmpty() && !anyMoney) {
        out.refusal = settlementDataError(QStringLiteral("請輸入金額!"));
        return out;
    }
    // Lines without 結帳 having applied the payment are refused, even when the amounts would match.
    if (!s.lines.isEmpty() && !s.allocated) {
        out.refusal = settlementDataError(QStringLiteral("沒有沖帳金額!"));
        return out;
    }
    const auto fmt = [&](double v) { return formatByPattern(v, ctx.amountPattern); };
    // Compared as formatted text, so differences below the pattern's precision pass. With "%.0f",
    // 1000.0000001 and 1000 both read "1000".
    if (fmt(s.number(QStringLiteral("acct_money"))) != fmt(s.number(QStringLiteral("acct_re")))) {
        out.refusal = settlementDataError(QStringLiteral("收款金額不等於結帳金額!"));
        return out;
    }
    const QDate date = parseDate(s.value(QStringLiteral("acct_date")));
    if (!date.isValid()) {
        out.refusal = settlementDataError(QStringLiteral("日期格式錯誤"));
        return out;
    }
    try {
        QString no = s.value(QStringLiteral("acct_no"));
        const QString proposed = no;
        constexpr int kTries = 50;
        // The loop repeats only for a new settlement whose write failed while its number now
        // exists, at most kTries times. Every other path leaves it by break or return.
        for (int attempt = 0;; ++attempt) {
            // A new settlement's number may have been taken since it was proposed.
            if (isNew && (no.isEmpty() || settlementExists(db, ctx.comp, kind, no))) {
                const auto next = proposeNumber(db, settlementSeries(ctx.comp, kind), date);
                if (const auto *r = std::get_if<Refusal>(&next)) {
                    out.refusal = *r;
                    return out;
                }
                no = std::get<QString>(next);
                s.set(QStringLiteral("acct_no"), no);
            }
            // Stamping follows numbering, so lines, checks and transfers carry the final number.
            stampSettlement(s);
            double applied = 0;
            for (int i = 0; i < s.lines.count(); ++i) applied += s.lines.value(i, QStringLiteral("stock_re")).toDouble();
            // The lines' applied amounts must add up to acct_re at the pattern's precision.
            if (fmt(applied) != fmt(s.number(QStringLiteral("acct_re")))) {
                out.refusal = settlementDataError(QStringLiteral("沖帳明細金額不等於結帳金額!"));
                return out;
            }
            s.set(QStringLiteral("acct_save"), ctx.userName);
            s.set(QStringLiteral("acct_savetime"), ctx.todayText());
            MaybeRefusal refused;
            try {
                Transaction tx(db);
                // Only a new settlement rechecks its documents; an edited one writes without this
                // check.
                if (isNew) refused = checkDocumentsStillOpen(db, ctx, s);
                if (!refused) {
                    for (RecordSet *set : {&s.header, &s.lines, &s.checks, &s.transfers}) set->writeChanges(db);
                    // A save passes true, so documents not yet approved become approved by this
                    // user today.
                    updateSettledDocuments(db, ctx, kind, settledDocumentsOf(s.lines), true);
                    writeWorkLog(db, settlementLogEntry(ctx, kind, no, s.value(QStringLiteral("acct_date")), QStringLiteral("存檔")));
                    tx.commit();
                }
            } catch (const ConflictError &) {
                // A conflict is refused at once and never retried.
                refused = conflictRefusal();
            } catch (const DbError &e) {
                refused = settlementDataError(e.text());
                // Lost the number to another workstation between the check and the write.
                if (isNew && attempt + 1 < kTries && settlementExists(db, ctx.comp, kind, no)) continue;
            }
            if (refused) {
                out.refusal = refused;
                return out;
            }
            break;
        }
        // renumbered is true only when the clerk had a number and the saved one differs; the
        // settlement is then reloaded from the database under it.
        out.number = no;
        out.renumbered = isNew && !proposed.isEmpty() && no != proposed;
        loadSettlement(db, ctx, kind, s, no);
    } catch (const DbError &e) {
        out.refusal = settlementDataError(e.text());
    }
    return out;
}

SettlementDeleteOutcome deleteSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind,
                                         Settlement &s, bool voucherConfirmed)
{
    SettlementDeleteOutcome out;
    if (s.isEmpty()) return out;
    // An unsaved settlement only drops its edits and its allocation; the database is not touched.
    if (s.isNew()) {
        // Never written: there is nothing to delete.
        for (RecordSet *set : {&s.header, &s.lines, &s.checks, &s.transfers}) set->cancel();
        s.allocated = false;
        return out;
    }
    const int h = s.h();
    const QString no = s.header.savedValue(h, QStringLiteral("acct_no")).toString();
    const QString date = s.header.savedValue(h, QStringLiteral("acct_date")).toString();
    if (isReviewed(s.header.savedValue(h, QStringLiteral("acct_lock")).toString())) {
        out.refusal = reviewedDeleteRefusal();
        return out;
    }
    // A settlement already turned into a voucher asks first. The caller repeats the call with
    // voucherConfirmed set to go on.
    if (isTransferred(s.header.savedValue(h, QStringLiteral("finc_no")).toString()) && !voucherConfirmed) {
        out.question = SettlementQuestion{QStringLiteral("刪除確認"), QStringLiteral("已經拋轉傳票確定刪除嗎?")};
        return out;
    }
    // The values follow the order of the where text: number, company, kind.
    const QVariantList key{no, ctx.comp, kind.word};
    const QString where = QStringLiteral(" where acct_no = ? and comp = ? and acct_type = ?");
    try {
        Transaction tx(db);
        // Approved on another workstation meanwhile: it stays.
        if (isReviewed(db.scalar(QStringLiteral("select acct_lock from acct_m") + where, key).toString())) {
            out.refusal = reviewedDeleteRefusal();
            return out;
        }
        // The documents are gathered before the lines are deleted, since afterwards acct_stock no
        // longer names them.
        DocumentKeys docs;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select distinct stock_type, stock_no from acct_stock") + where, key))
            docs.insert({r.value(0).toString(), r.value(1).toString()});
        // Lines, checks and transfers are deleted before the header, all with the same key.
        for (const char *table : {"acct_stock", "acct_check", "acct_bank", "acct_m"})
            db.exec(QStringLiteral("delete from ") + QLatin1String(table) + where, key);
        // The documents get their open amounts back; their approval stays.
        updateSettledDocuments(db, ctx, kind, docs, false);
        writeWorkLog(db, settlementLogEntry(ctx, kind, no, date, QStringLiteral("刪除")));
        tx.commit();
        loadSettlement(db, ctx, kind, s, QString());
    } catch (const DbError &e) {
        out.refusal = settlementDataError(e.text());
    }
    return out;
}

MaybeRefusal approveSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    // Nothing to do for an empty, unsaved or already approved settlement.
    if (s.isEmpty() || s.isNew() || s.isApproved()) return std::nullopt;
    s.set(QStringLiteral("acct_lock"), ctx.userName);
    s.set(QStringLiteral("acct_locktime"), ctx.todayText());
    // On refusal the header's edits, including the lock just stamped, are dropped, so the screen
    // shows the stored state again.
    if (auto r = saveRecordSets(db, {&s.header},
                                settlementLogEntry(ctx, kind, s.value(QStringLiteral("acct_no")), s.value(QStringLiteral("acct_date")),
                                         QStringLiteral("審核")))) {
        s.header.cancel();
        return r;
    }
    return std::nullopt;
}

MaybeRefusal unapproveSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    if (s.isEmpty() || s.isNew() || !s.isApproved()) return std::nullopt;
    // A settlement with a voucher is refused before any cell is changed.
    if (s.isTransferred()) return voucherUnapproveRefusal();
    const QString no = s.value(QStringLiteral("acct_no"));
    s.set(QStringLiteral("acct_lock"), QString());
    s.set(QStringLiteral("acct_locktime"), QString());
    // The check reads the stored finc_no through the Db that saveRecordSets passes in.
    const AlsoWrite check = [&](const Db &d) -> MaybeRefusal {
        // A voucher made elsewhere since loading counts too.
        if (isTransferred(d.scalar(QStringLiteral("select finc_no from acct_m where acct_no = ? and comp = ? and acct_type = ?"),
                                   {no, ctx.comp, kind.word})
                              .toString()))
            return voucherUnapproveRefusal();
        return std::nullopt;
    };
    if (auto r = saveRecordSets(db, {&s.header},
                                settlementLogEntry(ctx, kind, no, s.value(QStringLiteral("acct_date")), QStringLiteral("解鎖")), check)) {
        // Refused: cancel puts back the lock and time cleared above.
        s.header.cancel();
        return r;
    }
    return std::nullopt;
}

}  // namespace orbel
