#include "service/windows/service_windows.h"

#include "frame/windows/window_registry.h"
#include "service/repair_job_settlement.h"
#include "service/windows/maintenance_package_window.h"
#include "service/windows/repair_job_window.h"
#include "service/windows/service_items_window.h"
#include "service/windows/service_list_windows.h"
#include "service/windows/vehicle_window.h"

namespace orbel {

void addServiceWindows(WindowRegistry &r)
{
    // Where the workshop is, a settlement that takes a repair job recomputes
    // it as a job: its counter receipts count, its approval follows.
    registerRepairJobSettlement();
    r.add(QStringLiteral("cardetial"), [](const WindowContext &c) { return new VehicleWindow(c); });
    r.add(repairjob::WindowName, [](const WindowContext &c) { return new RepairJobWindow(c); });
    r.add(QStringLiteral("maintain_setup"), [](const WindowContext &c) { return new MaintenancePackageWindow(c); });
    r.add(QStringLiteral("service_base1"), [](const WindowContext &c) { return new ServiceItemsWindow(c); });
    for (const ServiceListDescription &d : serviceListDescriptions())
        r.add(d.windowName, [&d](const WindowContext &c) {
            auto *w = new ListWindow(c, d);
            w->setWindowTitle(d.caption);
            return w;
        });
}

}  // namespace orbel
