#pragma once
// The work log `syslog`: who did what to which document.

#include "platform/database.h"

namespace orbel {

struct WorkLogEntry {
    QString comp;
    QString docNo;
    QString docDate;
    QString docKind;
    QString action;  // "新增", "存檔", "刪除", "審核", "解鎖"
    QString userName;
};

// Writes one row, stamped now. A failure does not stop the document action:
// it returns false and reports the error on the debug log. Callers that save
// a document call it inside their own transaction.
bool writeWorkLog(const Db &db, const WorkLogEntry &e);

}  // namespace orbel
