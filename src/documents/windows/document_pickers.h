#pragma once
// The document pickers the document windows open: "單據瀏覽" (a document of
// a type), the source document of a return, "訂單轉入" (an open store
// order), the repair jobs, and the view-only "交易查詢". Each hands back its
// choice as a value; nothing when left by "離開".

#include "documents/document_queries.h"
#include "frame/windows/record_lookup.h"

#include <QSqlRecord>

#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

struct Session;

// The questions of the document pickers; each picker's pick() asks its own
// of the parent's dialogs object.
struct PickDocument {
    using Answer = std::optional<QString>;  // the document's number
    Db db;
    const Session *session;
    QString type;
};
struct PickReturnSource {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    const Session *session;
    QString type;
};
struct PickStoreOrder {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    const Session *session;
};
struct PickRepairJob {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    const Session *session;
};
// "交易查詢", for a look only.
struct ShowTradeHistory {
    using Answer = void;
    Db db;
    const Session *session;
    QString type, itemNo, partner;
};

// "單據瀏覽": opens on today's documents of the type not yet paid; "搜尋"
// looks within the dates for the text; Enter in the text searches too and
// says "單據不存在!" when nothing is found.
class DocumentBrowser : public RecordLookup {
    Q_OBJECT
public:
    DocumentBrowser(const Db &db, const Session &session, const QString &type, QWidget *parent = nullptr);

    // The number of the document picked; nullopt when left.
    static std::optional<QString> pick(QWidget *parent, const Db &db, const Session &session, const QString &type);
    // The dialog itself: how the program answers PickDocument.
    static std::optional<QString> showModal(QWidget *parent, const Db &db, const Session &session, const QString &type);

    std::optional<QString> chosenNumber() const;
    QLineEdit *fromDateEdit() const { return dates_.from; }
    QLineEdit *toDateEdit() const { return dates_.to; }
    QPushButton *fromCalendarButton() const { return dates_.fromCalendar; }
    // What Enter in the search box does.
    void searchTyped();

protected:
    void search(const QString &text) override;

private:
    QString type_;
    DateRangeFields dates_;
};

// The source document of a return ("銷貨" or "進貨"): "搜尋" lists the open
// documents whose partner, number, name or invoice number contain the text;
// Enter takes the text as a document number first. Nothing found:
// "訂購單不存在!". Hands back the document's header row.
class ReturnSourcePicker : public RecordLookup {
    Q_OBJECT
public:
    ReturnSourcePicker(const Db &db, const Session &session, const QString &type, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session, const QString &type);
    // The dialog itself: how the program answers PickReturnSource.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session, const QString &type);

    QString type() const { return type_; }
    // What Enter in the search box does: the exact number, else the search.
    void lookUpNumber();

protected:
    void search(const QString &text) override;

private:
    QString type_;
};

// "訂單轉入": the open store orders, as the source-document picker.
class StoreOrderPicker : public ReturnSourcePicker {
    Q_OBJECT
public:
    StoreOrderPicker(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickStoreOrder.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session);
};

// The repair jobs: dates and text over the jobs, oldest first; a double
// click or Enter hands back the job. Lists nothing while the repair tables
// do not exist.
class RepairJobPicker : public RecordLookup {
    Q_OBJECT
public:
    RepairJobPicker(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickRepairJob.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session);

    QLineEdit *fromDateEdit() const { return dates_.from; }
    QLineEdit *toDateEdit() const { return dates_.to; }

protected:
    void search(const QString &text) override;

private:
    DateRangeFields dates_;
};

// "交易查詢": the lines of a product with a partner, for a look only.
class TradeHistoryDialog : public RecordLookup {
    Q_OBJECT
public:
    TradeHistoryDialog(const Db &db, const Session &session, const QString &type, const QString &itemNo,
               const QString &partner, QWidget *parent = nullptr);

    static void showHistory(QWidget *parent, const Db &db, const Session &session, const QString &type,
                            const QString &itemNo, const QString &partner);
    // The dialog itself: how the program answers ShowTradeHistory.
    static void showModal(QWidget *parent, const Db &db, const Session &session, const QString &type,
                          const QString &itemNo, const QString &partner);

    QLabel *partnerLabel() const { return partner_; }
    QLabel *productLabel() const { return product_; }

private:
    QLabel *partner_, *product_;
};

}  // namespace orbel
