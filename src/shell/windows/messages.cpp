/*
 * Shows the shell's message boxes unless a hook was set with setMessageHook. With a hook set,
 * every message and yes/no question goes to the hook and no box opens. The hook gets the kind,
 * caption, text and whether an answer is wanted. For questions its bool is the answer; for plain
 * messages it is ignored, and details are not passed on.
 */
#include "messages.h"

#include "platform/refusal.h"

#include <QMessageBox>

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
    // Reached only for a value outside the enum's listed cases.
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
    QMessageBox box(iconFor(kind), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default button, so Enter alone declines.
    box.setDefaultButton(QMessageBox::No);
    box.setButtonText(QMessageBox::Yes, QStringLiteral("是"));
    box.setButtonText(QMessageBox::No, QStringLiteral("否"));
    return box.exec() == QMessageBox::Yes;
}

}  // namespace orbel
