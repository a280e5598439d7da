#pragma once
// How the program answers the questions of the invoice dialogs.

namespace orbel {
class Dialogs;
void addInvoiceDialogs(Dialogs &d);
}  // namespace orbel
