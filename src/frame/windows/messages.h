#pragma once
// Every message box of the program goes through here, so that the wording is
// exact; the boxes are asked of the window's dialogs object (dialogs.h), so
// tests answer them instead of a person.

#include <QString>

class QWidget;

namespace orbel {
struct Refusal;

enum class MessageKind { Information, Warning, Error, Confirmation, Question };

// Shows a message with an OK button.
void showMessage(QWidget *parent, MessageKind kind, const QString &caption, const QString &text,
                 const QString &details = {});
void showRefusal(QWidget *parent, const Refusal &r, MessageKind kind = MessageKind::Error);
// "資料錯誤": what the database or a file said, or a value refused.
void showDataError(QWidget *parent, const QString &text);
// Yes/No with No as the default; true for Yes.
bool askYesNo(QWidget *parent, MessageKind kind, const QString &caption, const QString &text);
// "離開確認" / "確定要離開嗎?": leaving a window with unsaved changes (or the
// program); true to leave.
bool askLeave(QWidget *parent);
// An action's right: when the user lacks it, says so and returns false.
bool checkRight(QWidget *parent, bool held);

}  // namespace orbel
