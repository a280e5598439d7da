#include "work_log.h"

#include "platform/dates.h"

#include <QDebug>

namespace orbel {

bool writeWorkLog(const Db &db, const WorkLogEntry &e)
{
    try {
        db.exec(QStringLiteral("INSERT INTO syslog (log_comp, rec_no, rec_date, rec_type, log_date, log_time, log_type, "
                               "log_user) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.comp, e.docNo, e.docDate, e.docKind, todayText(), nowSecText(), e.action, e.userName});
        return true;
    } catch (const DbError &err) {
        qWarning().noquote() << "work log not written:" << err.text();
        return false;
    }
}

}  // namespace orbel
