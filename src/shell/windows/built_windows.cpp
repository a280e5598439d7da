#include "shell/windows/window_registry.h"

namespace orbel {

WindowRegistry builtWindows()
{
    WindowRegistry r;
    // Each task window adds its line here as it is built.
    return r;
}

}  // namespace orbel
