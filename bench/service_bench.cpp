// The repair workshop on the generated shops (their jobs were saved by the
// demo generator through the job rules, two to four a day): a job of ten
// parts and ten labour lines with a receipt saved as the repair window saves
// it, and the newest job opened as the window opens it, against its
// statements run bare.

#include "measure.h"
#include "shop_benchmarks.h"
#include "frame/session.h"
#include "platform/dates.h"
#include "service/repair_job_lines.h"
#include "service/repair_job_save.h"
#include "service/repair_jobs.h"

#include <QElapsedTimer>

#include <cstdio>

namespace orbel::bench {

namespace {

// What newestJobNumber and loadRepairJob read, in their order.
const QString kNewestJobSql =
    QStringLiteral("select ser_no from service_m where comp = ? order by ser_date desc, ser_no desc limit 1");
const QString kJobSql = QStringLiteral("select * from service_m where ser_no = ? and comp = ?");
const QString kLabourSql = QStringLiteral("select * from service_item where ser_no = ? and comp = ? order by sn");
const QString kPartsSql =
    QStringLiteral("select * from stock_item where stock_no = ? and stock_type = ? and comp = ? order by stock_sn");
const QString kReceiptsSql = QStringLiteral("select * from service_ar where ser_no = ? and comp = ? order by ser_date, sn");
const QString kHistorySql = QStringLiteral("select * from service_his where ser_no = ? and comp = ? order by ser_date, sn");
const QString kSettlementsSql =
    QStringLiteral("select acct_date, acct_no, stock_re from acct_stock where stock_no = ? and stock_type = ? and comp = ?");

constexpr int kPartLines = 10;
constexpr int kLabourLines = 10;

// The repair window's values for the shop's administrator, saving as kBenchUser.
RepairContext benchRepairContext(const ShopFixture &f)
{
    LinkSettings link;
    link.kind = f.isSqlite() ? QStringLiteral("2") : QStringLiteral("1");
    RepairContext ctx = repairContext(startSession(f.db(), f.comp, f.user, f.store, f.appDir, link));
    ctx.userName = kBenchUser;
    return ctx;
}

// Deletes the jobs kBenchUser saved, with their lines, trade-document rows
// and work-log rows (receipts keep deleteRepairJob from doing it).
void removeBenchJobs(const ShopFixture &f)
{
    const Db db = f.db();
    Transaction tx(db);
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select ser_no from service_m where comp = ? and ser_save = ?"), {f.comp, kBenchUser})) {
        const QString no = text(r, QStringLiteral("ser_no"));
        const QVariantList key{no, f.comp};
        const QVariantList document{no, f.comp, repairjob::Word};
        db.exec(QStringLiteral("delete from stock_item where stock_no = ? and comp = ? and stock_type = ?"), document);
        db.exec(QStringLiteral("delete from service_item where ser_no = ? and comp = ?"), key);
        db.exec(QStringLiteral("delete from service_his where ser_no = ? and comp = ?"), key);
        db.exec(QStringLiteral("delete from service_ar where ser_no = ? and comp = ?"), key);
        db.exec(QStringLiteral("delete from stock_m where stock_no = ? and comp = ? and stock_type = ?"), document);
        db.exec(QStringLiteral("delete from service_m where ser_no = ? and comp = ?"), key);
    }
    db.exec(QStringLiteral("delete from syslog where log_comp = ? and log_user = ?"), {f.comp, kBenchUser});
    tx.commit();
}

// Jobs of ten parts and ten labour lines, paid in full at the counter, each
// filled in as the clerk fills the window (vehicle, labour from the price
// list, parts from the products) and saved by saveRepairJob, on the day of
// the shop's newest job so that the number comes from a series in use.
class JobWriter {
public:
    explicit JobWriter(const ShopFixture &f) : db_(f.db()), ctx_(benchRepairContext(f))
    {
        const QString newest = newestJobNumber(db_, f.comp);
        date_ = parseDate(db_.scalar(QStringLiteral("select ser_date from service_m where ser_no = ? and comp = ?"),
                                     {newest, f.comp})
                              .toString());
        // In the afternoon of that day, when the receipt is taken.
        ctx_.now = QDateTime(date_, QTime(15, 0));
        const auto cars = db_.rows(QStringLiteral("select * from car where comp = ? order by car_no"), {f.comp});
        if (!cars.empty()) car_ = cars[cars.size() / 2];
        for (const QSqlRecord &r : db_.rows(QStringLiteral("select item_cat, item_name from service_list where comp = ? "
                                                           "group by item_cat, item_name order by item_cat, item_name"),
                                            {f.comp}))
            labour_.emplace_back(text(r, QStringLiteral("item_cat")), text(r, QStringLiteral("item_name")));
        if (labour_.size() > size_t(kLabourLines)) labour_.resize(kLabourLines);
        for (const QSqlRecord &r : db_.rows(QStringLiteral("select item_no from item where comp = ? order by item_no "
                                                           "LIMIT ? OFFSET ?"),
                                            {f.comp, kPartLines, std::max<qint64>(0, f.products / 3)}))
            parts_ << text(r, QStringLiteral("item_no"));
        if (!date_.isValid()) error_ = QStringLiteral("the shop has no repair job (an older cached shop: delete it)");
        else if (car_.isEmpty()) error_ = QStringLiteral("the shop has no vehicle");
        else if (labour_.size() < size_t(kLabourLines) || parts_.size() < kPartLines)
            error_ = QStringLiteral("the shop's price list or products are too few");
    }
    QString error() const { return error_; }

    // One job: the nanoseconds of the save alone; the refusal's text, empty when saved.
    QString saveOne(qint64 *nanoseconds)
    {
        try {
            if (auto r = startNewJob(db_, ctx_, job_, date_)) return r->text;
            if (auto r = fillVehicle(db_, ctx_, job_, car_)) return r->text;
            for (const auto &[category, name] : labour_) appendServiceLine(db_, ctx_, job_, category, name);
            for (int i = 0; i < parts_.size(); ++i) {
                const int row = appendPartLine(ctx_, job_);
                if (auto r = enterPartProduct(db_, ctx_, job_, row, parts_[i])) return r->text;
                job_.parts.setValue(row, QStringLiteral("item_q"), double(1 + i % 3));
                applyPartQuantity(ctx_, job_, row);
            }
            recomputeRepairTotals(ctx_, job_);
            appendReceipt(ctx_, job_);
        } catch (const DbError &e) {
            return e.text();
        }
        QElapsedTimer t;
        t.start();
        const RepairSaveOutcome out = saveRepairJob(db_, ctx_, job_);
        *nanoseconds = t.nsecsElapsed();
        if (out.question) return out.question->text;
        if (out.refusal) return out.refusal->text;
        if (job_.services.count() != kLabourLines || job_.parts.count() != kPartLines || job_.receipts.count() != 1)
            return QStringLiteral("the saved job read back with other lines");
        return {};
    }

private:
    Db db_;
    RepairContext ctx_;
    RepairJob job_;
    QDate date_;
    QSqlRecord car_;
    std::vector<std::pair<QString, QString>> labour_;  // category, item
    QStringList parts_;
    QString error_;
};

void saveRepairJob20Lines(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    removeBenchJobs(f);  // what an interrupted run left
    JobWriter writer(f);
    if (!writer.error().isEmpty()) {
        state.SkipWithError(qPrintable(writer.error()));
        return;
    }
    const double mean = meanOfTimedSaves(state, [&writer](qint64 *took) { return writer.saveOne(took); });
    removeBenchJobs(f);
    if (mean >= 0) record(state, name, mean, -1, f.isSqlite() ? 10 : 25);
}

// The repair window opening on the newest job: its number, then every set.
void openNewestRepairJob(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    const Db db = f.db();
    const RepairContext ctx = benchRepairContext(f);
    RepairJob job;
    QString no;
    const double ours = meanMs(state, [&] {
        no = newestJobNumber(db, ctx.comp);
        if (no.isEmpty()) {
            state.SkipWithError("the shop has no repair job");
            return false;
        }
        loadRepairJob(db, ctx, job, no);
        return true;
    });
    state.counters["labour"] = job.services.count();
    state.counters["parts"] = job.parts.count();
    state.counters["receipts"] = job.receipts.count();
    const QVariantList key{no, f.comp};
    const QVariantList document{no, repairjob::Word, f.comp};
    record(state, name, ours,
           floorMs(name, f,
                   {{kNewestJobSql, {f.comp}},
                    {kJobSql, key},
                    {kLabourSql, key},
                    {kPartsSql, document},
                    {kReceiptsSql, key},
                    {kHistorySql, key},
                    {kSettlementsSql, document}},
                   20),
           5);
}

}  // namespace

void registerServiceBenchmarks()
{
    for (auto *b : onEveryShop(QStringLiteral("BM_OpenNewestRepairJob"), openNewestRepairJob)) b->Unit(benchmark::kMillisecond);
    for (auto *b : onEveryShop(QStringLiteral("BM_SaveRepairJob20Lines"), saveRepairJob20Lines))
        b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
}

}  // namespace orbel::bench
