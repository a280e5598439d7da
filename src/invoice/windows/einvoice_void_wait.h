#pragma once
// Waits for the uploader to send an invoice's void: reads the document every
// 2 seconds, up to 7 times, until its stock_4 is empty. The window keeps
// running meanwhile (a timer, no sleeping); the busy cursor shows and the
// window given is disabled until the wait ends.
//
// Given the invoice (setLocalVoid), the wait also finishes the void here once
// the uploader confirmed it, whether or not the window that started it is
// still open: a wait made without a parent and told to delete itself when
// done outlives its window.
//
//   auto *wait = new EinvoiceVoidWait(db, comp, kind, no);
//   wait->setLocalVoid(number, invoiceKind);
//   wait->setDeleteWhenDone(true);
//   wait->setBlockedWidget(this);
//   connect(wait, &EinvoiceVoidWait::confirmed, this, [..] { show the document again });
//   connect(wait, &EinvoiceVoidWait::failed, this, [..] { showRefusal(this, EinvoiceVoidWait::failure()); });
//   wait->start();  // after exportEinvoiceVoid() started the uploader

#include "platform/database.h"
#include "platform/refusal.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace orbel {

class EinvoiceVoidWait : public QObject {
    Q_OBJECT
public:
    EinvoiceVoidWait(const Db &db, QString comp, QString kind, QString no, QObject *parent = nullptr);
    ~EinvoiceVoidWait() override;

    void setInterval(int ms) { timer_.setInterval(ms); }  // 2000 unless a test changes it
    void setMaxReads(int reads) { maxReads_ = reads; }    // 7
    // Disabled while waiting, so nothing else runs in it.
    void setBlockedWidget(QWidget *w) { blocked_ = w; }
    // The invoice voided once the uploader confirms (voidInvoiceLocally).
    void setLocalVoid(const QString &number, const QString &invoiceKind)
    {
        number_ = number;
        invoiceKind_ = invoiceKind;
    }
    // Deletes itself once the wait ended (a wait that has no owner).
    void setDeleteWhenDone(bool on) { deleteWhenDone_ = on; }
    // Why the local void after the confirmation was refused; nullopt when it was done (or not asked for).
    const MaybeRefusal &localVoidRefusal() const { return localRefusal_; }

    void start();
    bool waiting() const { return waiting_; }
    int reads() const { return reads_; }

    // "電子發票作廢失敗，請檢查相關設定!" (box "資料錯誤"), for the caller to show.
    static Refusal failure();

signals:
    void stillWaiting(int reads);  // after each read that found the void not yet sent
    void confirmed();
    void failed();

private:
    void read();
    void release();
    void finish();

    Db db_;
    QString comp_, kind_, no_;
    QString number_, invoiceKind_;
    MaybeRefusal localRefusal_;
    QTimer timer_;
    QPointer<QWidget> blocked_;
    int maxReads_ = 7;
    int reads_ = 0;
    bool waiting_ = false;
    bool deleteWhenDone_ = false;
};

}  // namespace orbel
