/*
 * Inserts one syslog row for a document action, stamped with today's date and the current time to
 * the second, and reports the outcome as a boolean instead of throwing.
 */
#include "work_log.h"

#include "platform/dates.h"

#include <QDebug>

namespace orbel {

bool writeWorkLog(const Db &db, const WorkLogEntry &e)
{
    // On PostgreSQL a failed statement spoils the caller's whole transaction;
    // a savepoint keeps the failure to the log row.
    static const QString point = QStringLiteral("orbel_work_log");
    bool savepoint = false;
    // Only inside a PostgreSQL transaction; elsewhere the insert runs bare, and a failed SAVEPOINT
    // just leaves savepoint false.
    if (db.kind() == DbKind::Postgres && db.inTransaction()) {
        try {
            db.exec(QStringLiteral("SAVEPOINT ") + point);
            savepoint = true;
        } catch (const DbError &) {
        }
    }
    try {
        db.exec(QStringLiteral("INSERT INTO syslog (log_comp, rec_no, rec_date, rec_type, log_date, log_time, log_type, "
                               "log_user) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.comp, e.docNo, e.docDate, e.docKind, todayText(), nowSecText(), e.action, e.userName});
        if (savepoint) db.exec(QStringLiteral("RELEASE SAVEPOINT ") + point);
        return true;
    } catch (const DbError &err) {
        // Rolls back to and releases the savepoint, so the caller's transaction continues as it
        // was before the insert; errors here are swallowed.
        if (savepoint) {
            try {
                db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + point);
                db.exec(QStringLiteral("RELEASE SAVEPOINT ") + point);
            } catch (const DbError &) {
            }
        }
        qWarning().noquote() << "work log not written:" << err.text();
        return false;
    }
}

}  // namespace orbel
