#pragma once
// The workshop's lists, each a description of the one list window:
//   `serlist1` "維修統計" (heading "維修項目統計"), `serlist2` "維修進度"
//   (heading "維修狀況查詢"), `serlist3` "維修帳款查詢", `serlist5`
//   "維修利潤統計", `serlist6` "維修歷史查詢", `serlist10` "零件使用統計".
// "調閱單據" opens the row's job in the repair job window.

#include "masters/windows/list_window.h"
#include "service/service_lists.h"

namespace orbel {

struct ServiceListDescription : ListDescription {
    ServiceListKind kind = ServiceListKind::ItemStats;
    QString caption;  // the window's caption; title is its heading
};
const std::vector<ServiceListDescription> &serviceListDescriptions();
const ServiceListDescription *serviceListDescription(const QString &windowName);

}  // namespace orbel
