/*
 * Hands one Dialogs object to the vehicle, service-picker and repair-slip registrars in turn, so
 * each adds its own answers.
 */
#include "service/windows/service_dialogs.h"

#include "service/windows/repair_slip_dialog.h"
#include "service/windows/service_pickers.h"
#include "service/windows/vehicle_lookups.h"

namespace orbel {

void addServiceDialogs(Dialogs &d)
{
    addVehicleDialogs(d);
    addServicePickerDialogs(d);
    addRepairSlipDialogs(d);
}

}  // namespace orbel
