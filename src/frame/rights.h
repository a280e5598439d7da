#pragma once
// Program rights: the check before a window opens.

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/session.h"

#include <optional>

namespace orbel {

// The rights of (comp, user, program); std::nullopt when the user may not use
// it (no row, or u_view "N"; an empty u_view allows).
std::optional<Rights> checkRights(const Db &db, const QString &comp, const QString &userNo, const QString &progCode);
Refusal noRightRefusal();

}  // namespace orbel
