#pragma once
// Adding a task window to the user's favourites.

#include "platform/database.h"
#include "platform/refusal.h"

namespace orbel {

enum class FavouriteOutcome { Added, Duplicate, NotInCatalogue };

struct FavouriteResult {
    FavouriteOutcome outcome;
    Refusal message;  // what to show ("加入完成!" or "重複加入!"); empty when nothing is shown
    int sn = 0;
};

FavouriteResult addFavourite(const Db &db, const QString &comp, const QString &userNo, const QString &windowName);

}  // namespace orbel
