#include "open_protocol.h"

namespace orbel {

OpenStep decideOpen(int openCount, bool alreadyOpen, bool singleInstance, int limit)
{
    if (openCount >= limit) return OpenStep::RefuseLimit;
    if (singleInstance && alreadyOpen) return OpenStep::BringForward;
    return OpenStep::CheckRights;
}

QString windowLimitMessage() { return QStringLiteral("\n\r超過最大模組數!請先關閉其他模組"); }

bool waitDoesAnything(int seconds) { return seconds > 0 && seconds < 10; }

}  // namespace orbel
