#pragma once
// The demonstration workshop: vehicles of the company's customers, a service
// price list and maintenance packages, so that the workshop's windows have
// something to show.

#include "platform/database.h"

#include <QDate>

#include <vector>

namespace orbel {

// Written on the caller's transaction, after the customers, products and the
// catalogue (service categories "M", makes and models). scale multiplies the
// base amounts: 200 vehicles, 60 services in the six categories, 8 packages.
// The same seed writes the same workshop.
void addDemoWorkshop(const Db &db, const QString &comp, int scale = 1, quint32 seed = 20261214);

// A spare part a demo repair job took from the store's stock.
struct DemoRepairPart {
    QDate date;
    QString itemNo;
    double qty = 0;
};

struct DemoRepairJobs {
    int jobs = 0;
    int invoiced = 0;  // of them, with a uniform invoice
    std::vector<DemoRepairPart> parts;  // in the order the jobs were saved
};

// Repair jobs of the workshop from `from` to `to`: two to four each day the
// shop is open (not Sundays), on the company's vehicles, by the user userNo
// of `store` as the mechanic. About half follow a maintenance package of the
// vehicle's make, the others have one to three labour lines of one kind of
// work and now and then a part. Each passes 待修, 維修中 and ends 完工 or
// 已交車; most are paid in full on the day (現金 or 刷卡), some in part, and
// fleets have half of theirs on account. Each is saved through saveRepairJob
// in its own transaction, so numbers, stock, the trade-document row and the
// work log are as the repair window leaves them. One private customer's job
// in five has its tax included and a uniform invoice of the company's kind,
// issued as the window issues it (none when the book is used up or the
// invoice is electronic and no uploader is set up). Needs
// addDemoWorkshop first; the same seed writes the same jobs. share below 1
// keeps that share of the jobs (a shop of a smaller volume). A refused save
// throws DbError.
DemoRepairJobs addDemoRepairJobs(const Db &db, const QString &comp, const QString &userNo, const QString &store,
                                 const QDate &from, const QDate &to, quint32 seed = 20261215, double share = 1.0);

}  // namespace orbel
