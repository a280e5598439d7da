#pragma once
// Adding a task window to the user's favourites.

#include "platform/database.h"
#include "platform/refusal.h"

#include <optional>
#include <vector>

namespace orbel {

enum class FavouriteOutcome { Added, Duplicate, NotInCatalogue };

struct FavouriteResult {
    FavouriteOutcome outcome;
    Refusal message;  // what to show ("加入完成!" or "重複加入!"); empty when nothing is shown
    int sn = 0;
};

FavouriteResult addFavourite(const Db &db, const QString &comp, const QString &userNo, const QString &windowName);

// One favourite of a user: a menu item to click, an outside program or document to open, or both.
struct Favourite {
    QString address;  // the engine's row address: the table has no key
    int sn = 0;
    QString itemName;  // main-menu item
    QString caption;   // u_progname, shown on its button
    QString window;    // u_prog
    QString outPath;
};

inline constexpr int kFavouriteButtons = 15;

// The user's favourites as the page and the edit panel list them: highest position first.
std::vector<Favourite> loadFavourites(const Db &db, const QString &comp, const QString &userNo);
// The favourite behind button n, if there is one.
std::optional<Favourite> favouriteAt(const Db &db, const QString &comp, const QString &userNo, int sn);

// Button n (1..15) and its caption; positions outside 1..15 are kept but get no button.
struct FavouriteButton {
    int number = 0;
    QString caption;
    bool operator==(const FavouriteButton &) const = default;
};
std::vector<FavouriteButton> favouriteButtons(const std::vector<Favourite> &favourites);

// Positions for a list shown top to bottom: the top keeps the highest, so the order the user
// sees survives every save. {a, b, c} -> {3, 2, 1}.
std::vector<int> positionsForShownOrder(int count);

// "新增" of the edit panel: an outside program or document under a name of its own.
MaybeRefusal checkOutsideFavourite(const QString &name, const QString &path);
// Adds it on top of the list (the highest position) and renumbers, in one transaction.
MaybeRefusal addOutsideFavourite(const Db &db, const QString &comp, const QString &userNo, const QString &name,
                                 const QString &path);

// "存檔": the rows still shown, top to bottom, take their positions; the removed rows go. One transaction.
void saveFavourites(const Db &db, const QString &comp, const QString &userNo, const QStringList &shownAddresses,
                    const QStringList &removedAddresses);

}  // namespace orbel
