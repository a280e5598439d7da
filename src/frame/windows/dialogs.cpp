/*
 * Dialogs answers typed questions, such as message boxes, text and file prompts, print dialogs,
 * previews and desktop opens, through handlers registered with answer. dialogsOf picks the Dialogs
 * object for a widget: first the nearest widget or parent carrying the property, then the
 * program-wide object, then one built on first use with the Qt-based handlers of
 * addDesktopDialogs. The handlers here wrap QMessageBox, QInputDialog, QFileDialog, QPrintDialog
 * and QDesktopServices.
 */
#include "dialogs.h"

#include "report_preview.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <cstdio>

namespace orbel {

namespace {
// The property a window's dialogs object is kept in.
const char *const kProperty = "orbelDialogs";

const Dialogs *&programObject()
{
    // A function-local static returned by reference, so setProgramDialogs can assign it; it stays
    // null until something is set.
    static const Dialogs *d = nullptr;
    return d;
}

const Dialogs &desktopObject()
{
    // Built once, on first use, and kept for the rest of the run.
    static const Dialogs *d = [] {
        auto *plain = new Dialogs;
        addDesktopDialogs(*plain);
        return plain;
    }();
    return *d;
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

bool messageBox(QWidget *parent, const MessageBoxQuestion &q)
{
    QMessageBox box(iconFor(q.kind), q.caption, q.text, QMessageBox::NoButton, parent);
    if (!q.details.isEmpty()) box.setDetailedText(q.details);
    // A plain message shows only OK and always returns false.
    if (!q.question) {
        box.addButton(QMessageBox::Ok);
        box.exec();
        return false;
    }
    QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    // No is both default and escape button, so Enter or Esc answers no; only a click on Yes gives
    // true.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
}  // namespace

void Dialogs::unanswered(const std::type_info &question) const
{
    // A question without an answer is a missing registration, not a user's choice.
    std::fprintf(stderr, "orbel: nobody answers %s\n", question.name());
}

const Dialogs &dialogsOf(const QWidget *widget)
{
    // The nearest widget or parent carrying the property wins, so one object set on a window
    // answers for all its children unless a child has its own.
    for (const QObject *o = widget; o; o = o->parent()) {
        const QVariant v = o->property(kProperty);
        if (v.isValid()) return *static_cast<const Dialogs *>(v.value<const void *>());
    }
    if (const Dialogs *p = programObject()) return *p;
    return desktopObject();
}

void setDialogs(QWidget *widget, const Dialogs *dialogs)
{
    if (!widget) return;
    // Only the pointer is stored, so the Dialogs object must outlive its use here. A null pointer
    // removes the property, and lookups continue with the parents.
    widget->setProperty(kProperty, dialogs ? QVariant::fromValue<const void *>(dialogs) : QVariant());
}

void setProgramDialogs(const Dialogs *dialogs) { programObject() = dialogs; }

const Dialogs *programDialogs() { return programObject(); }

void addDesktopDialogs(Dialogs &d)
{
    d.answer<MessageBoxQuestion>(messageBox);
    // The desktop set always answers PrintRoute with no destination.
    d.answer<PrintRoute>([](QWidget *, const PrintRoute &) { return std::optional<PrintDestination>(); });
    d.answer<TextQuestion>([](QWidget *parent, const TextQuestion &q) -> std::optional<QString> {
        bool ok = false;
        const QString typed = QInputDialog::getText(parent, q.caption, q.prompt,
                                                    q.password ? QLineEdit::Password : QLineEdit::Normal, q.initial, &ok);
        // Cancel gives nullopt; an accepted empty entry still returns an empty string.
        if (!ok) return std::nullopt;
        return typed;
    });
    d.answer<FileQuestion>([](QWidget *parent, const FileQuestion &q) -> std::optional<QString> {
        const QString f = q.mode == FileQuestion::Mode::Open
                              ? QFileDialog::getOpenFileName(parent, q.caption, q.start, q.filter)
                              : QFileDialog::getSaveFileName(parent, q.caption, q.start, q.filter);
        // A cancelled file dialog returns an empty name, which becomes nullopt.
        if (f.isEmpty()) return std::nullopt;
        return f;
    });
    d.answer<DesktopOpen>([](QWidget *, const DesktopOpen &q) {
        // isUrl decides whether the target is parsed as a URL or taken as a local file path.
        return QDesktopServices::openUrl(q.isUrl ? QUrl(q.target) : QUrl::fromLocalFile(q.target));
    });
    d.answer<PrintDialogQuestion>([](QWidget *parent, const PrintDialogQuestion &q) {
        QPrintDialog dialog(q.printer, parent);
        // The page range is at least 1 to 1, even when pageCount is 0 or negative.
        dialog.setMinMax(1, std::max(1, q.pageCount));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    });
    d.answer<PreviewQuestion>([](QWidget *, const PreviewQuestion &q) { q.preview->exec(); });
}

}  // namespace orbel
