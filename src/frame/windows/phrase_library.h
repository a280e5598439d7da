#pragma once
// The phrase library: stock sentences a user adds to a text field by
// double-clicking it. The library window registers itself; without it a
// double click does what it always does.

#include <QString>
#include <optional>

class QWidget;

namespace orbel {

class PhraseLibrary {
public:
    virtual ~PhraseLibrary();
    // Lets the user choose a phrase; std::nullopt when nothing was chosen.
    virtual std::optional<QString> pickPhrase(QWidget *parent) = 0;
};

// Not owned; pass nullptr to unregister.
void setPhraseLibrary(PhraseLibrary *library);
PhraseLibrary *phraseLibrary();

}  // namespace orbel
