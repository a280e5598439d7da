#pragma once
// Rights written as letters in test tables: a add, s save, d delete, p print,
// l lock, c cost.

#include "frame/session.h"

namespace orbel::test {

inline Rights rightsOf(const QString &letters)
{
    Rights r;
    r.canAdd = letters.contains(QLatin1Char('a'));
    r.canSave = letters.contains(QLatin1Char('s'));
    r.canDelete = letters.contains(QLatin1Char('d'));
    r.canPrint = letters.contains(QLatin1Char('p'));
    r.canLock = letters.contains(QLatin1Char('l'));
    r.canSeeCost = letters.contains(QLatin1Char('c'));
    return r;
}

}  // namespace orbel::test
