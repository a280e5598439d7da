// Trade documents at size: a generated database of 200,000 documents and
// 1,000,000 lines, made once and kept in the temporary folder
// (orbel-bench-trade/basedb.db) for later runs.

#include "platform/database.h"
#include "shell/full_schema.h"
#include "trade/numbering.h"
#include "trade/stock.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>

using namespace orbel;

namespace {

const int kDocuments = 200000;
const int kLinesPerDocument = 5;
const int kProducts = 2000;
const int kStores = 5;
const int kDays = 730;
const QString kComp = QStringLiteral("A");
// Bump when the generated data changes, so an old cached file is not used.
const QString kVersion = QStringLiteral("2");

QString productNo(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }
QString storeNo(int i) { return QStringLiteral("S%1").arg(i + 1); }

struct TypeMix {
    const char *word;
    int stockSign, accountSign;
    const char *acctType;
};
// Of every 20 documents: 12 sales, 5 purchases, 2 sales returns, 1 purchase return.
const TypeMix &typeOf(int doc)
{
    static const TypeMix sale{"銷貨", -1, 1, "ar"}, purchase{"進貨", 1, 1, "ap"}, saleReturn{"銷貨退回", 1, -1, "ar"},
        purchaseReturn{"進貨退回", -1, -1, "ap"};
    const int k = doc % 20;
    return k < 12 ? sale : k < 17 ? purchase : k < 19 ? saleReturn : purchaseReturn;
}

QDate firstDay() { return QDate(2024, 1, 1); }

// Writes the documents in one transaction with prepared statements; the
// indexes are made after the rows, which is much faster than keeping them.
QString generate(const QString &file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    const QString name = QStringLiteral("bench-generate");
    ConnectionParams p;
    p.sqliteFile = file;
    p.createIfMissing = true;
    if (QString err = openConnection(name, p); !err.isEmpty()) return err;
    QString error;
    {
        const Db db(name);
        try {
            prepareDatabase(db);
            for (const char *ix : {"stock_m_number", "stock_item_store_item", "stock_item_document", "stock_item_item"})
                db.exec(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(ix)));
            db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
            Transaction tx(db);
            QSqlQuery head(db.handle()), line(db.handle());
            head.prepare(QStringLiteral(
                "insert into stock_m (comp, stock_type, stock_no, stock_date, stock_ip, stock_store, stock_store1, "
                "stock_total, stock_acct, stock_re1, stock_re, stock_ar, acct_type, acct_style, rec_type) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 'S')"));
            line.prepare(QStringLiteral(
                "insert into stock_item (comp, stock_type, stock_no, stock_date, stock_ip, stock_store, stock_sn, item_no, "
                "item_q, item_p, item_s, stock_num, stock_acct, rec_type) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S')"));
            QHash<QString, int> sequence;  // per type and day
            quint32 seed = 12345;
            auto random = [&seed](int n) {
                seed = seed * 1664525u + 1013904223u;
                return int((seed >> 8) % quint32(n));
            };
            int lineNo = 0;
            for (int d = 0; d < kDocuments; ++d) {
                const TypeMix &t = typeOf(d);
                const QString type = QString::fromUtf8(t.word);
                const QDate date = firstDay().addDays(qint64(d) * kDays / kDocuments);
                const QString base = QStringLiteral("A") + formatDatePattern(QStringLiteral("YYMMDD"), date);
                const int seq = ++sequence[type + base];
                const QString no = base + QStringLiteral("%1").arg(seq, 3, 10, QLatin1Char('0'));
                const QString dateText = date.toString(QStringLiteral("yyyy/MM/dd"));
                const QString partner = QStringLiteral("C%1").arg(random(500), 4, 10, QLatin1Char('0'));
                const QString store = storeNo(d % kStores);
                double total = 0;
                for (int k = 0; k < kLinesPerDocument; ++k, ++lineNo) {
                    const double q = 1 + random(10), price = 10 + random(990);
                    // Now and then a line without a store, which counts nowhere.
                    const QString lineStore = lineNo % 100 == 99 ? QString(QLatin1String("")) : store;
                    line.addBindValue(kComp);
                    line.addBindValue(type);
                    line.addBindValue(no);
                    line.addBindValue(dateText);
                    line.addBindValue(partner);
                    line.addBindValue(lineStore);
                    line.addBindValue(QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0')));
                    line.addBindValue(productNo(random(kProducts)));
                    line.addBindValue(q);
                    line.addBindValue(price);
                    line.addBindValue(q * price);
                    line.addBindValue(q * t.stockSign);
                    line.addBindValue(q * price * t.accountSign);
                    if (!line.exec()) throw DbError(line.lastError().text());
                    total += q * price;
                }
                for (const QVariant &v : QVariantList{kComp, type, no, dateText, partner, store, store, total,
                                                      total * t.accountSign, total * t.accountSign,
                                                      QString::fromLatin1(t.acctType), QString::number(t.accountSign)})
                    head.addBindValue(v);
                if (!head.exec()) throw DbError(head.lastError().text());
            }
            tx.commit();
            prepareDatabase(db);  // the indexes again
            db.exec(QStringLiteral("create table bench_done (version TEXT)"));
            db.exec(QStringLiteral("insert into bench_done (version) values (?)"), {kVersion});
        } catch (const DbError &e) {
            error = e.text();
        }
    }
    closeConnection(name);
    return error;
}

// The cached database, generated on first use; its connection is "bench-trade".
struct TradeDatabase {
    QString file;
    QString error;
    double generatedSeconds = 0;

    TradeDatabase()
    {
        const QString dir = QDir::temp().filePath(QStringLiteral("orbel-bench-trade"));
        QDir().mkpath(dir);
        file = QDir(dir).filePath(QStringLiteral("basedb.db"));
        if (!isCurrent()) {
            QElapsedTimer t;
            t.start();
            error = generate(file);
            generatedSeconds = t.nsecsElapsed() / 1e9;
            if (!error.isEmpty()) return;
        }
        ConnectionParams p;
        p.sqliteFile = file;
        error = openConnection(QStringLiteral("bench-trade"), p);
    }

    bool isCurrent() const
    {
        if (!QFile::exists(file)) return false;
        const QString name = QStringLiteral("bench-check");
        ConnectionParams p;
        p.sqliteFile = file;
        bool ok = false;
        if (openConnection(name, p).isEmpty()) {
            try {
                ok = Db(name).scalar(QStringLiteral("select version from bench_done")).toString() == kVersion;
            } catch (const DbError &) {
            }
        }
        closeConnection(name);
        return ok;
    }

    Db db() const { return Db(QStringLiteral("bench-trade")); }
};

TradeDatabase &tradeDatabase()
{
    static TradeDatabase d;
    return d;
}

bool ready(benchmark::State &state)
{
    if (!tradeDatabase().error.isEmpty()) {
        state.SkipWithError(qPrintable(tradeDatabase().error));
        return false;
    }
    if (tradeDatabase().generatedSeconds > 0) state.counters["generated_s"] = tradeDatabase().generatedSeconds;
    return true;
}

// The stock enquiry: one product's stock per store.
void BM_StockOfOneProduct(benchmark::State &state)
{
    if (!ready(state)) return;
    const Db db = tradeDatabase().db();
    int i = 0;
    size_t stores = 0;
    for (auto _ : state) {
        const auto rows = productStock(db, kComp, productNo(i++ * 7919 % kProducts));
        stores += rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["stores"] = double(stores) / double(state.iterations());
    state.counters["goal_ms"] = 2;
}
BENCHMARK(BM_StockOfOneProduct)->Unit(benchmark::kMillisecond);

// A new sale's number on a day that already has its documents.
void BM_ProposeNumber(benchmark::State &state)
{
    if (!ready(state)) return;
    const Db db = tradeDatabase().db();
    const NumberSeries series = documentSeries(kComp, QStringLiteral("銷貨"));
    const QDate day = firstDay().addDays(kDays / 2);
    QString number;
    for (auto _ : state) {
        const auto r = proposeNumber(db, series, day);
        if (const auto *refusal = std::get_if<Refusal>(&r)) {
            state.SkipWithError(qPrintable(refusal->text));
            return;
        }
        number = std::get<QString>(r);
    }
    state.SetLabel(number.toStdString());
    state.counters["goal_ms"] = 2;
}
BENCHMARK(BM_ProposeNumber)->Unit(benchmark::kMillisecond);

// The same statement with its values written in, for the sqlite3 program.
QString bareStockListSql()
{
    QString sql = stockListSql(false);
    return sql.replace(QLatin1Char('?'), QStringLiteral("'A'")) + QLatin1Char(';');
}

// The sqlite3 program's own timing of the statement, output thrown away; -1 when it cannot run.
double sqliteCliSeconds(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file});
    if (!p.waitForStarted(10000)) return -1;
    p.write(QStringLiteral(".output /dev/null\n.timer on\n%1\n").arg(bareStockListSql()).toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    const auto m = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Stock of every product per store, against the same GROUP BY run bare by the sqlite3 program.
void BM_StockListAllProducts(benchmark::State &state)
{
    if (!ready(state)) return;
    const Db db = tradeDatabase().db();
    double ours = 0, bare = 0;
    size_t rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto list = stockList(db, kComp);
        const double o = t.nsecsElapsed() / 1e9;
        const double b = sqliteCliSeconds(tradeDatabase().file);
        if (b < 0) {
            state.SkipWithError("the sqlite3 program did not run");
            return;
        }
        state.SetIterationTime(o);
        ours += o;
        bare += b;
        rows = list.size();
    }
    const double n = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["orbel_ms"] = ours / n * 1000;
    state.counters["floor_ms"] = bare / n * 1000;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.counters["goal_ratio"] = 1.3;
}
BENCHMARK(BM_StockListAllProducts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
