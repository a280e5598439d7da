/*
 * Reads the user's acctright row for one company and program and turns its letter columns into a
 * Rights value, or gives nothing when the user may not open the program.
 */
#include "rights.h"

namespace orbel {

std::optional<Rights> checkRights(const Db &db, const QString &comp, const QString &userNo, const QString &progCode)
{
    auto rows = db.rows(QStringLiteral("select * from acctright where comp = ? and user_no = ? and u_prog = ?"),
                        {comp, userNo, progCode});
    if (rows.empty()) return std::nullopt;
    const QSqlRecord &r = rows.front();
    if (text(r, QStringLiteral("u_view")) == QLatin1String("N")) return std::nullopt;
    // A right is granted only by exactly "Y"; an empty value, "N" or any other text denies it.
    auto yes = [&](const char *c) { return text(r, QString::fromLatin1(c)) == QLatin1String("Y"); };
    Rights out;
    out.canAdd = yes("u_add");
    out.canSave = yes("u_save");
    out.canDelete = yes("u_delete");
    out.canPrint = yes("u_ptint");
    out.canLock = yes("u_lock");
    out.canSeeCost = yes("u_cost");
    return out;
}

Refusal noRightRefusal() { return {QStringLiteral("確認"), QStringLiteral("\n\r沒有權限!")}; }

}  // namespace orbel
