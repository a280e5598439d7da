#pragma once
// The decisions of the open-window protocol, apart from the widgets that
// carry them out.

#include <QString>

namespace orbel {

inline constexpr int kMaxChildWindows = 10;

enum class OpenStep { RefuseLimit, BringForward, CheckRights };

// openCount counts every child window (the start wizard too). The limit is
// checked first, so at the limit even an open window is refused.
OpenStep decideOpen(int openCount, bool alreadyOpen, bool singleInstance = true, int limit = kMaxChildWindows);

QString windowLimitMessage();  // "\n\r超過最大模組數!請先關閉其他模組"

// Wait(n): 0 and 10 or more (and negatives) do nothing.
bool waitDoesAnything(int seconds);

}  // namespace orbel
