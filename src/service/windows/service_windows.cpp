#include "service/windows/service_windows.h"

#include "frame/windows/window_registry.h"
#include "service/windows/maintenance_package_window.h"
#include "service/windows/repair_job_window.h"
#include "service/windows/service_items_window.h"
#include "service/windows/vehicle_window.h"

namespace orbel {

void addServiceWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("cardetial"), [](const WindowContext &c) { return new VehicleWindow(c); });
    r.add(QStringLiteral("cservice"), [](const WindowContext &c) { return new RepairJobWindow(c); });
    r.add(QStringLiteral("maintain_setup"), [](const WindowContext &c) { return new MaintenancePackageWindow(c); });
    r.add(QStringLiteral("service_base1"), [](const WindowContext &c) { return new ServiceItemsWindow(c); });
}

}  // namespace orbel
