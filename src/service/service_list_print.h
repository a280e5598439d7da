#pragma once
// What a workshop list's template (rep/slist1.xml ... rep/slist10.xml) is
// given: its named datasets (the company row, the list, and for the account
// and profit lists the lines of every listed job) and the values it asks for.
// The window turns the tables into report datasets.
//
//   const ServiceListPrint p = serviceListPrint(kind, db, comp, filter, rows,
//                                               {s.qtyFormat, s.priceFormat, s.amountFormat}, rights.canSeeCost);
//   for (const auto &[name, table] : p.datasets)
//       r.addDataset(report::Dataset::fromRecords(name, table.rows, table.columns));
//   r.setVariables(p.variables);

#include "documents/slip_print_data.h"
#include "service/service_lists.h"

#include <QString>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace orbel {

// The template of a list, under rep/.
QString serviceListTemplate(ServiceListKind kind);

struct ServiceListPrint {
    // In the order named:
    //   slist1rep0 company, slist1rep1 the list (slist2..., slist6... alike);
    //   slist3rep0 company, slist3rep1 the jobs, slist3rep2 their parts
    //     (stock_item), slist3rep3 their service lines (service_item),
    //     slist3rep4 their receipts (service_ar), slist3lines the lines the
    //     ticks ask to print;
    //   slist5rep0 company, slist5rep1 the jobs, slist5rep2 parts,
    //     slist5rep3 service lines, slist5lines the lines to print;
    //   slist10rep1 the list, slist10rep2 company.
    // Every line carries its job's ser_no (the parts too), so a detail band
    // joins them to their job; lines keep the job's own order.
    std::vector<std::pair<QString, PrintTable>> datasets;
    // sfor1, pfor1, qfor1 (the masks) and the list's criteria as typed:
    //   slist1  item1 item2 (維修項目), sn1 (車號), date1 date2, stype
    //   slist2  date1 date2, stype
    //   slist3  num1 num2 num3 (serviceAccountTotals), cusno, date1 date2,
    //           detail (列印維修明細) and detail2 (列印收款明細) as "true"/"false"
    //   slist5  cus1 cus2, item1 item2 (車號), date1 date2, detail
    //   slist6  item1 item2 (車號), cus1 cus2, date1 date2, stype
    //   slist10 item1 item2 (產品編號), cus1 cus2, date1 date2
    QVariantMap variables;

    const PrintTable *table(const QString &name) const;
};

// The "...lines" table: for each job in the list's order, a title row
// (`section` "維修明細", "零件明細", "收款明細"), a caption row (cap_sn, cap_a,
// cap_b, cap_c, cap_q, cap_p, cap_s, cap_cost, cap_memo) and the lines
// (line_sn, col_a, col_b, col_c, item_q, item_p, item_s, item_cost,
// item_memo). Service lines and parts come when `detail` is ticked,
// receipts when `detail2` is (account list only); a job without lines of a
// kind has no title for it. item_cost (the line's cost: a part's unit cost
// times its quantity) is filled in the profit list only, and only with the
// see-cost right.
//
// Without the see-cost right every cost column is empty: the list's
// ser_cost1, ser_cost2, ser_bon (runServiceList already left them so) and
// the lines' item_cost.
ServiceListPrint serviceListPrint(ServiceListKind kind, const Db &db, const QString &comp, const ListFilter &f,
                                  const ListRows &rows, const SlipMasks &masks, bool seeCost);

}  // namespace orbel
