/*
 * Builds a demo application folder for the company DEMO. It initialises the folder with an
 * administrator whose password is random, opens an embedded connection and adds the company's
 * details, a second store and two clerks. It then runs a fill step, which by default is the small
 * demo of masters, workshop, documents and repair jobs, and gives each store books of invoice
 * numbers. After the connection closes, it creates the accounting database and writes the login to
 * demo-login.txt. Failures come back as text in DemoResult, and a DbError thrown while the
 * connection is open becomes that text. The clerks copy the administrator's rights rows, so
 * initAppFolder must run before addDemoCompany.
 */
#include "demo_folder.h"

#include "accounts/demo_accounting.h"
#include "app/all_tables.h"
#include "masters/demo_masters.h"
#include "service/demo_service.h"
#include "app/demo_documents.h"
#include "platform/database.h"
#include "platform/password.h"
#include "shell/app_folder.h"
#include "shell/company_setup.h"
#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <map>

namespace orbel {

namespace {
const QString kDemoComp = QStringLiteral("DEMO");
// Numbers are allotted in books of fifty.
constexpr int kDemoBook = 50;

// The company's details, the second store and the clerks.
void addDemoCompany(const Db &db, const QString &password)
{
    // All the updates and inserts below take effect only at the commit at the end; a DbError
    // thrown before it leaves tx uncommitted.
    Transaction tx(db);
    // The demo prints its invoices, so a new slip is ready to invoice.
    db.exec(QStringLiteral("update company set comp_title = ?, comp_tel = ?, comp_add = ?, comp_invno = ?, pos3 = ? "
                           "where comp_name = ?"),
            {QStringLiteral("示範汽車保養廠"), QStringLiteral("02-2345-6789"), QStringLiteral("台北市中正區重慶南路一段100號"),
             QStringLiteral("12345675"), QStringLiteral("Y"), kDemoComp});
    // The company's own invoicing row was made before it had these.
    db.exec(QStringLiteral("update comp_inv set inv_no = c.comp_invno, inv_title = c.comp_title, inv_add = c.comp_add, "
                           "inv_tel = c.comp_tel from company c where c.comp_name = comp_inv.comp and comp_inv.comp = ? "
                           "and comp_inv.inv_name = ?"),
            {kDemoComp, kDemoComp});
    db.exec(QStringLiteral("insert into store (comp, store_no, store_user, store_add, store_tel, store_ip) values (?,?,?,?,?,?)"),
            {kDemoComp, QStringLiteral("二號店"), QStringLiteral("李小華"), QStringLiteral("新北市板橋區文化路二段5號"),
             QStringLiteral("02-2960-1234"), QStringLiteral("S2")});
    // clerk2 shows limited rights at work: no deleting, no reviewing.
    struct U { const char *no, *name, *store; bool limited; };
    // clerk2's store must match the store_no inserted just above.
    const U users[] = {{"clerk1", "王小明", "總公司", false}, {"clerk2", "李小華", "二號店", true}};
    // The hash is computed once and shared, so both clerks log in with the administrator's
    // password, as demo-login.txt says.
    const QString hash = hashPassword(password);
    for (const U &u : users) {
        db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_tel, user_memo, user_part, "
                               "user_area, user_store, emp_no) values (?,?,?,?,'','','','',?,'')"),
                {kDemoComp, QString::fromUtf8(u.no), QString::fromUtf8(u.name), hash, QString::fromUtf8(u.store)});
        // Clerks get the administrator's rights except the system settings and costs.
        const QString limit = u.limited ? QStringLiteral("'N'") : QStringLiteral("u_delete");
        // limit and lock are SQL fragments put into %1 and %2: the literal 'N' for a limited
        // clerk, or the column's own name so that a full clerk keeps the administrator's value.
        const QString lock = u.limited ? QStringLiteral("'N'") : QStringLiteral("u_lock");
        // Copies each of the administrator's rights rows for the clerk. A01 and A02 lose u_view
        // and u_cost is always 'N', whichever clerk it is.
        db.exec(QStringLiteral("insert into acctright (comp, user_no, u_prog, u_progname, u_view, u_add, u_delete, u_save, "
                               "u_ptint, u_lock, u_cost, u_s1, u_s2, u_s3, mainitem) "
                               "select comp, ?, u_prog, u_progname, "
                               "case when u_prog in ('A01','A02') then 'N' else u_view end, "
                               "u_add, %1, u_save, u_ptint, %2, 'N', u_s1, u_s2, u_s3, mainitem "
                               "from acctright where comp = ? and user_no = ?")
                    .arg(limit, lock),
                {QString::fromUtf8(u.no), kDemoComp, kAdminUser});
    }
    tx.commit();
}

// What the workshop's jobs took comes in with Monday's goods, so its oil and
// filters do not run below nothing.
void restockRepairParts(const Db &db, const DemoRepairJobs &jobs)
{
    // Groups part quantities by the Monday of their week: a Wednesday (dayOfWeek 3) moves back 2
    // days, and a Sunday (7) moves back 6. Within a week, quantities of the same item add up, and
    // the map keeps the weeks in date order.
    std::map<QDate, std::map<QString, double>> weeks;
    for (const DemoRepairPart &p : jobs.parts) weeks[p.date.addDays(1 - p.date.dayOfWeek())][p.itemNo] += p.qty;
    const std::vector<DemoPartner> suppliers = demoPartners(db, kDemoComp, QStringLiteral("S"));
    // With no parts or no supplier, no purchase is written.
    if (weeks.empty() || suppliers.empty()) return;
    DocumentContext c;
    c.comp = kDemoComp;
    c.userName = QStringLiteral("管理者");
    c.qtyPattern = QStringLiteral("%.0f");
    c.amountPattern = QStringLiteral("%.0f");
    c.taxRate = 0.05;
    DemoDocumentWriter writer(db, c);
    for (const auto &[monday, parts] : weeks) {
        DemoDocument d;
        d.type = doctype::Purchase;
        d.date = monday;
        d.time = QTime(8, 0);
        d.store = kHeadStore;
        // Every restocking purchase goes to the first supplier; the pointer stays valid because
        // suppliers outlives the loop.
        d.partner = &suppliers.front();
        // An item number with no item row adds no line to the purchase.
        for (const auto &[no, qty] : parts)
            for (const QSqlRecord &r : db.rows(QStringLiteral("select item_name, item_ps, item_p1, item_cost from item "
                                                              "where comp = ? and item_no = ?"),
                                               {kDemoComp, no})) {
                const double cost = r.value(QStringLiteral("item_cost")).toDouble();
                // The line's price and cost are both item_cost, with item_p1 in between.
                d.lines.push_back({no, text(r, QStringLiteral("item_name")), text(r, QStringLiteral("item_ps")), qty, cost,
                                   r.value(QStringLiteral("item_p1")).toDouble(), cost});
            }
        const auto saved = writer.write(d);
        // A refused save becomes a DbError, which createDemoFolder turns into its error text.
        if (const auto *refusal = std::get_if<Refusal>(&saved)) throw DbError(refusal->text);
    }
}

QString addSmallDemo(const Db &db)
{
    {
        // The masters and the workshop commit together, before any document refers to them.
        Transaction tx(db);
        addDemoMasters(db, kDemoComp, QStringLiteral("管理者"));
        addDemoWorkshop(db, kDemoComp);
        tx.commit();
    }
    // Each document is saved in its own transaction, as the windows save them.
    const QDate today = QDate::currentDate();
    addDemoDocuments(db, kDemoComp, QStringLiteral("管理者"), today);
    // The workshop's last two months, each job saved as the repair window
    // saves it; the invoices some of them ask for come from books of their own.
    addDemoInvoiceBooks(db, kDemoComp, today.addDays(-59));
    // The jobs span the 60 days up to and including today; the parts they took come back as Monday
    // purchases.
    restockRepairParts(db, addDemoRepairJobs(db, kDemoComp, kAdminUser, kHeadStore, today.addDays(-59), today));
    // An empty text means the fill succeeded.
    return {};
}
}  // namespace

QString demoInvoiceLetters(const InvoicePeriod &p)
{
    // For example, year 113 and month 3 give 113*6 + 1 = 679, which becomes 'A' (679/26 = 26,
    // 26%26 = 0) followed by 'D' (679%26 = 3), so "AD". The letters repeat after 676 indices.
    const int index = p.year.toInt() * 6 + p.month.toInt() / 2;
    return QString(QChar(u'A' + (index / 26) % 26)) + QChar(u'A' + index % 26);
}

int addDemoInvoiceBooks(const Db &db, const QString &comp, const QDate &today)
{
    // This is the company's invoice kind; it is empty when no company row matches.
    const QString kind = db.scalar(QStringLiteral("select comp_invtype from company where comp_name = ?"), {comp}).toString();
    QStringList stores;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select store_no from store where comp = ? order by store_no"), {comp}))
        stores << text(r, QStringLiteral("store_no"));
    const InvoicePeriod current = invoicePeriod(today);
    // The first day of the current period plus two months falls in the next period: with today
    // 2024-12-20 and period month 11, this gives 2025-01-01.
    const QDate next = QDate(today.year(), current.month.toInt(), 1).addMonths(2);
    int added = 0;
    Transaction tx(db);
    for (const QDate &day : {today, next}) {
        const InvoicePeriod p = invoicePeriod(day);
        const QString letters = demoInvoiceLetters(p);
        // This is the highest number with these letters that the period already has for this
        // company and kind, over all of its stores.
        const QString last = db.scalar(QStringLiteral("select max(inv_no) from inv_set where comp = ? and inv_year = ? and inv_mon = ? "
                                                      "and inv_type = ? and inv_comp = ? and inv_no like ?"),
                                       {comp, p.year, p.month, kind, comp, letters + QLatin1Char('%')})
                                 .toString();
        // The first whole book after what the period has.
        qint64 first = last.isEmpty() ? 0 : (last.mid(2).toLongLong() + kDemoBook) / kDemoBook * kDemoBook;
        // With last = AD00000073, first = (73+50)/50*50 = 100, and the stores then take 100, 150
        // and 200 in store_no order; an empty last starts at 0.
        for (const QString &store : stores) {
            const InvoiceBook book{comp, p.year, p.month, kind, store, comp};
            // The start number is the letters followed by eight zero-padded digits, and the count
            // is one book of 50.
            const auto r = generateInvoiceNumbers(db, book, letters + QStringLiteral("%1").arg(first, 8, 10, QLatin1Char('0')),
                                                  QString::number(kDemoBook));
            // A refusal throws before the commit, so neither period's books are kept.
            if (const auto *refusal = std::get_if<Refusal>(&r)) throw DbError(refusal->text);
            added += std::get<int>(r);
            first += kDemoBook;
        }
    }
    tx.commit();
    return added;
}

// The default fill is the small demo.
DemoResult createDemoFolder(const QString &dirPath) { return createDemoFolder(dirPath, addSmallDemo); }

DemoResult createDemoFolder(const QString &dirPath, const std::function<QString(const Db &db)> &fill)
{
    DemoResult r;
    QDir dir(dirPath);
    // A folder that already has its link file is left untouched.
    if (dir.exists(kLinkFileName)) {
        r.error = QStringLiteral("%1 已有 link.txt, 不覆寫").arg(dirPath);
        return r;
    }
    // A 12-character random password is shared by the administrator and both clerks.
    r.login = {kDemoComp, kHeadStore, kAdminUser, randomPassword(12)};
    r.error = initAppFolder({dirPath, kDemoComp, QStringLiteral("示範汽車保養廠"), r.login.password, allTables()});
    if (!r.error.isEmpty()) return r;
    const QString appDir = dir.absolutePath();
    auto params = mainConnectionParams(embeddedLinkSettings(), appDir);
    const QString name = QStringLiteral("demo");
    // Whatever happens inside the try, the connection named "demo" is closed below.
    r.error = openConnection(name, *params);
    if (r.error.isEmpty()) {
        try {
            // db lives only inside the try, so it is gone before closeConnection runs.
            const Db db(name);
            addDemoCompany(db, r.login.password);
            r.error = fill(db);
            // Books are added only after a successful fill. They begin after any numbers the fill
            // has already given the current period.
            if (r.error.isEmpty()) addDemoInvoiceBooks(db, kDemoComp, QDate::currentDate());
        } catch (const DbError &e) {
            r.error = e.text();
        }
    }
    closeConnection(name);
    // The accounting database the vouchers of the demo's documents go to.
    if (r.error.isEmpty()) r.error = createDemoAccounting(appDir, kDemoComp);
    if (!r.error.isEmpty()) return r;

    r.loginFile = dir.filePath(QStringLiteral("demo-login.txt"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial login file.
    QSaveFile f(r.loginFile);
    if (!f.open(QIODevice::WriteOnly)) {
        r.error = f.errorString();
        return r;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString body = QStringLiteral("公司: %1\n門市: %2\n帳號: %3\n密碼: %4\n"
                                        "(clerk1 王小明 @ 總公司 and clerk2 李小華 @ 二號店 use the same password;\n"
                                        " clerk2 may not delete or review)\n")
                             .arg(r.login.comp, r.login.store, r.login.user, r.login.password);
    f.write(body.toUtf8());
    // On a failed commit, the error is set but loginFile still names the path.
    if (!f.commit()) r.error = f.errorString();
    // The permissions are set again on the committed path, so the final file is owner-only.
    QFile::setPermissions(r.loginFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return r;
}

}  // namespace orbel
