#pragma once
// How the program answers the questions of the document pickers: with the
// pickers themselves.

namespace orbel {
class Dialogs;
void addDocumentsDialogs(Dialogs &d);
}  // namespace orbel
