/*
 * Builds each message box as a MessageBoxQuestion and asks it of the parent's dialogs object. The
 * question flag decides between an OK box and Yes/No; only the Yes/No forms return the answer.
 */
#include "messages.h"

#include "dialogs.h"
#include "platform/refusal.h"
#include "frame/rights.h"

namespace orbel {

void showMessage(QWidget *parent, MessageKind kind, const QString &caption, const QString &text, const QString &details)
{
    // An OK box: question is false and the answer is dropped.
    dialogsOf(parent).ask(parent, MessageBoxQuestion{kind, caption, text, details, false});
}

void showDataError(QWidget *parent, const QString &text)
{
    showMessage(parent, MessageKind::Error, QStringLiteral("資料錯誤"), text);
}

void showRefusal(QWidget *parent, const Refusal &r, MessageKind kind) { showMessage(parent, kind, r.caption, r.text); }

bool askYesNo(QWidget *parent, MessageKind kind, const QString &caption, const QString &text)
{
    return dialogsOf(parent).ask(parent, MessageBoxQuestion{kind, caption, text, {}, true});
}

bool askLeave(QWidget *parent)
{
    return askYesNo(parent, MessageKind::Warning, QStringLiteral("離開確認"), QStringLiteral("確定要離開嗎?"));
}

bool checkRight(QWidget *parent, bool held)
{
    // The wording comes from noRightRefusal(); the right itself is passed through unchanged as the
    // result.
    if (!held) showRefusal(parent, noRightRefusal());
    return held;
}

}  // namespace orbel
