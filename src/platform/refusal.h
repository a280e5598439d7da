#pragma once
// A refused action carries the exact message the window shows.

#include <QString>
#include <optional>

namespace orbel {

struct Refusal {
    QString caption;  // message box caption, e.g. "資料錯誤"
    QString text;     // message text, exactly as shown
    bool operator==(const Refusal &) const = default;
};

using MaybeRefusal = std::optional<Refusal>;

}  // namespace orbel
