#pragma once

namespace orbel {

// What a window's records are doing: shown, being changed, or being added.
enum class DataState { Browse, Edit, Insert };

}  // namespace orbel
