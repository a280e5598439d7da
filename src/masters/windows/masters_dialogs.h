#pragma once
// How the program answers the questions of the masters' dialogs (partners,
// addresses, products, categories): with the dialogs themselves.

namespace orbel {
class Dialogs;
void addMastersDialogs(Dialogs &d);
}  // namespace orbel
