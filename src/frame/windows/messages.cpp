#include "messages.h"

#include "platform/refusal.h"
#include "frame/rights.h"

#include <QMessageBox>
#include <QPushButton>

namespace orbel {

namespace {
MessageHook &hook()
{
    static MessageHook h;
    return h;
}

QMessageBox::Icon iconFor(MessageKind k)
{
    switch (k) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation:
    case MessageKind::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

void showMessage(QWidget *parent, MessageKind kind, const QString &caption, const QString &text, const QString &details)
{
    if (hook()) {
        hook()({kind, caption, text, false});
        return;
    }
    QMessageBox box(iconFor(kind), caption, text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
}

void showRefusal(QWidget *parent, const Refusal &r, MessageKind kind) { showMessage(parent, kind, r.caption, r.text); }

bool askYesNo(QWidget *parent, MessageKind kind, const QString &caption, const QString &text)
{
    if (hook()) return hook()({kind, caption, text, true});
    QMessageBox box(iconFor(kind), caption, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool askLeave(QWidget *parent)
{
    return askYesNo(parent, MessageKind::Warning, QStringLiteral("離開確認"), QStringLiteral("確定要離開嗎?"));
}

bool checkRight(QWidget *parent, bool held)
{
    if (!held) showRefusal(parent, noRightRefusal());
    return held;
}

}  // namespace orbel
