#include "phrase_library.h"

namespace orbel {

namespace {
PhraseLibrary *&current()
{
    static PhraseLibrary *p = nullptr;
    return p;
}
}  // namespace

PhraseLibrary::~PhraseLibrary()
{
    // A library that goes away must not be called afterwards.
    if (current() == this) current() = nullptr;
}

void setPhraseLibrary(PhraseLibrary *library) { current() = library; }

PhraseLibrary *phraseLibrary() { return current(); }

}  // namespace orbel
