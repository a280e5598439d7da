/*
 * Polls the document with a timer until the uploader confirms the void, or until the reads run
 * out. start shows the busy cursor and disables the blocked widget. Each read asks voidConfirmed.
 * On confirmation, the wait optionally voids the invoice here, then finishes and emits confirmed.
 * If the last read is still unconfirmed, it emits failed; any earlier unconfirmed read emits
 * stillWaiting.
 */
#include "einvoice_void_wait.h"

#include "invoice/document_invoice.h"
#include "invoice/einvoice.h"

#include <QApplication>
#include <QWidget>

namespace orbel {

EinvoiceVoidWait::EinvoiceVoidWait(const Db &db, QString comp, QString kind, QString no, QObject *parent)
    : QObject(parent), db_(db), comp_(std::move(comp)), kind_(std::move(kind)), no_(std::move(no))
{
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &EinvoiceVoidWait::read);
}

EinvoiceVoidWait::~EinvoiceVoidWait()
{
    // Restores the cursor and re-enables the widget if the wait is destroyed mid-way.
    if (waiting_) release();
}

Refusal EinvoiceVoidWait::failure() { return {QStringLiteral("資料錯誤"), QStringLiteral("電子發票作廢失敗，請檢查相關設定!")}; }

void EinvoiceVoidWait::start()
{
    // A second start is ignored, so the override cursor is not stacked twice.
    if (waiting_) return;
    waiting_ = true;
    reads_ = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (blocked_) blocked_->setEnabled(false);
    timer_.start();
}

void EinvoiceVoidWait::release()
{
    timer_.stop();
    waiting_ = false;
    if (blocked_) blocked_->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void EinvoiceVoidWait::finish()
{
    release();
    // deleteLater defers deletion to the event loop, so the signals emitted right after finish
    // still come from a live object.
    if (deleteWhenDone_) deleteLater();
}

void EinvoiceVoidWait::read()
{
    ++reads_;
    bool done = false;
    try {
        done = voidConfirmed(db_, comp_, kind_, no_);
    } catch (const DbError &) {
        // A read that fails counts as one without confirmation.
    }
    if (done) {
        // The local void runs only when setLocalVoid gave a number; its refusal is kept for
        // localVoidRefusal.
        if (!number_.isEmpty()) localRefusal_ = voidInvoiceLocally(db_, comp_, kind_, no_, number_, invoiceKind_);
        finish();
        emit confirmed();
        return;
    }
    // With maxReads_ at 7, the seventh unconfirmed read ends the wait with failed, not
    // stillWaiting.
    if (reads_ >= maxReads_) {
        finish();
        emit failed();
        return;
    }
    emit stillWaiting(reads_);
}

}  // namespace orbel
