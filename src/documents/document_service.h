#pragma once
// The one way a trade document of any type is started, saved, deleted,
// reviewed and unlocked: a header record set (one stock_m row) and a line
// record set (its stock_item rows), written in one transaction. Each window
// configures the service for its type instead of repeating the steps.
//
//   DocumentService docs(db, documentConfig(doctype::Sale), documentContext(session));
//   RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
//   RecordSet lines(QStringLiteral("stock_item"), documentLineKeys());
//   docs.startNew(head, lines, QDate::currentDate());
//   ... the window fills header and lines ...
//   const SaveOutcome out = docs.save(head, lines);
//   if (out.refusal) showRefusal(this, *out.refusal);
//   else if (out.renumbered) showRefusal(this, renumberedWarning(), MessageKind::Warning);

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"
#include "documents/document_types.h"
#include "documents/numbering.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace orbel {

struct Session;

// The login values a save needs.
struct DocumentContext {
    QString comp;
    QString userName;
    QString store;
    QString qtyPattern;     // C001
    QString amountPattern;  // C003
    double taxRate = 0;     // C004, a fraction such as 0.05
    QString companyInvType;  // the company's comp_invtype
    QDateTime now;           // invalid: the clock
};
DocumentContext documentContext(const Session &s);

// What bulk saves keep from one document to the next: the numbering rule,
// the last number saved on each base (the next one follows from it), and
// the insert statements of the columns that carry a value.
struct BulkState {
    QHash<QString, NumberRule> rules;        // by company
    QHash<QString, QString> last;            // by company and base
    QHash<QByteArray, QString> insertSql;    // by table and the columns with a value
};

// How the service treats one type; documentConfig() gives the type table's
// answer, and a window changes what its type does differently.
struct DocumentConfig {
    DocumentType type;
    QString numberingKind;  // nosetup kind of the numbers
    // stock_num = item_q x this, rounded by the quantity pattern; nullopt:
    // the window writes each line's stock_num (transfer, assembly).
    std::optional<int> stockSign;
    bool linesTakeStore = true;    // the header's store (lineStoreColumn) onto every line
    QString lineStoreColumn = QStringLiteral("stock_store");
    bool linesTakeDate = true;     // the header's stock_date onto every line
    bool linesTakePartner = false;  // the header's stock_ip onto every line
    // A sale's discount line (item_s below 0) moves no stock.
    bool discountLinesMoveNoStock = false;
    // Line amounts, net unit prices, currency and tax mode on the lines, and
    // the header's totals by its tax mode.
    bool computeAmounts = true;
    // The money fields from the document's payment rows (receivables, payables).
    bool recomputeMoney = true;
    // Invoice date and form on saving (documents that may carry an invoice).
    bool fillInvoiceFields = true;
    QString paymentTerm;             // stock_pay on saving ("現收"); empty: left
    bool changeStampWithTime = false;  // stock_chtime 'yyyy/mm/dd-hh:mm:ss' instead of the date
    // item_cost = item_p on every line (purchases, returned tools, adjustments:
    // what the goods cost is what was paid or what they are worth).
    bool costFollowsPrice = false;
    // Valued at cost instead of sold: stock_total = the sum of stock_num x
    // item_p, no tax, stock_sum = stock_total (returned tools, adjustments).
    bool valueAtCost = false;
    // A line with quantity 0 is dropped on saving.
    bool dropZeroQuantityLines = false;
    // Header dates checked against the company's stock closing date on save
    // and delete ("日期小於庫存關帳日!").
    QStringList stockClosingDates;
    // A transfer's lines arrive too: each saved line is mirrored, in the same
    // transaction, by one with the same number and the opposite movement in
    // the header's storeColumn, dated with its dateColumn (not before the
    // document's date). The mirrors replace those saved before; they are
    // never loaded (shownLines).
    struct Mirror {
        QString storeColumn = QStringLiteral("stock_store");
        QString dateColumn = QStringLiteral("stock_date1");
    };
    std::optional<Mirror> mirror;
    // A condition on the lines a document shows (fixed text, never input);
    // empty: every line of the document.
    QString shownLines;
    // The printed slip lists every line, in this order (fixed text), instead
    // of the lines shown by stock_sn.
    QString printEveryLineBy;
    int lineNumberDigits = 3;          // stock_sn "001"; the assembly and the counter use 2
    int renumberTries = 50;            // saves lost to other workstations before giving up
    // Bulk writing (thousands of documents in one transaction, nothing shown;
    // best with a StatementCache on the connection): startNew keeps the sets'
    // columns instead of reading them, a new document is inserted with the
    // columns that carry a value (an empty one stays NULL, which reads as
    // empty text), the saved document is not read back (the
    // sets hold what was written, not what alsoWrite changed), and the next
    // number on a base follows from the last one saved through this config
    // without a query. Every rule of the save stays: the check that the
    // number is free (a taken one falls back to the query), alsoWrite, the
    // money fields, the work-log row, one transaction (a savepoint in the
    // caller's).
    bool bulk = false;
    std::shared_ptr<BulkState> bulkState;  // made by the service when bulk; copies share it
    // The type's own rows, written on the save's transaction after the
    // document and before its money fields (the invoice register, ...).
    AlsoWrite alsoWrite;
    // The type's own rows to delete with the document, before its header.
    AlsoWrite alsoDelete;
    // Why the saved document (comp, number) may not be deleted besides its
    // state; checked first in the delete's transaction.
    std::function<MaybeRefusal(const Db &, const QString &comp, const QString &no)> deleteGuard;
};
DocumentConfig documentConfig(const QString &stockType);

QStringList documentHeaderKeys();  // comp, stock_type, stock_no
QStringList documentLineKeys();    // comp, stock_type, stock_no, stock_sn

struct SaveOutcome {
    MaybeRefusal refusal;     // nothing was written
    bool renumbered = false;  // the number was taken meanwhile: saved as `number` (renumberedWarning())
    QString number;
};

class DocumentService {
public:
    DocumentService(const Db &db, DocumentConfig config, DocumentContext context);

    const DocumentConfig &config() const { return config_; }
    // The window's own rows written with each save (see DocumentConfig::alsoWrite).
    void setAlsoWrite(AlsoWrite also) { config_.alsoWrite = std::move(also); }
    const DocumentContext &context() const { return context_; }

    // Loads the document (empty sets when there is none); lines by stock_sn.
    void load(RecordSet &header, RecordSet &lines, const QString &stockNo) const;
    // The saved header row of the document, as the database has it now.
    std::optional<QSqlRecord> savedHeader(const QString &stockNo) const;

    // Where a window of the type goes (empty: nowhere). The newest: by date,
    // then number. A neighbour: the next number up or down. After a delete:
    // the number below the deleted one, else the highest there is.
    QString newestNumber() const;
    QString neighbourNumber(const QString &stockNo, bool next) const;
    QString numberAfterDelete(const QString &deletedNo) const;
    // The lowest number that begins with prefix (the number typed in search).
    QString numberWithPrefix(const QString &prefix) const;
    // "日期小於庫存關帳日!" when the saved document's dates lie in the closed
    // stock period (types that check it), as the database has it now.
    MaybeRefusal stockClosedRefusal(const QSqlRecord &saved) const;
    // Empty sets and one new header row: the type's values, the session's
    // store and user, the date and its proposed number. Refused when no
    // number can be proposed (the document is not started).
    MaybeRefusal startNew(RecordSet &header, RecordSet &lines, const QDate &date) const;
    // A proposal for a new document of the type dated date.
    std::variant<QString, Refusal> proposeNumber(const QDate &date) const;

    // Completes header and lines (completeLines, completeHeader) and writes
    // them in one transaction with the type's own rows, the money fields and
    // the work-log row "存檔"; then reloads both from the database. A new
    // document whose number another workstation took is saved under the next
    // free number. On refusal nothing is written and the sets keep the edits.
    SaveOutcome save(RecordSet &header, RecordSet &lines) const;
    // Deletes lines, own payment rows, the invoice-register row (sales), the
    // type's own rows and the header, in that order, with the work-log row
    // "刪除". Refused when reviewed, invoiced or settled, as the database has it.
    MaybeRefusal remove(RecordSet &header, RecordSet &lines) const;
    // Review: stock_lock = user, stock_locktime = today; "審核" in the work log.
    MaybeRefusal review(RecordSet &header) const;
    // Review of the saved document inside the caller's transaction (a
    // payment that settles it): stock_lock = user, stock_locktime = day, and
    // "審核" in the work log.
    void markReviewed(const QString &stockNo, const QString &stockDate, const QString &day) const;
    // Clears the review unless settlement money is recorded; "解鎖".
    MaybeRefusal unlock(RecordSet &header) const;

    // The in-memory steps of save(): lines without a product dropped, lines
    // numbered and given the header's values, stock movement and amounts;
    // header totals, signs, accounting date and audit columns.
    void completeLines(RecordSet &header, RecordSet &lines) const;
    void completeHeader(RecordSet &header, const RecordSet &lines) const;

private:
    MaybeRefusal stockClosed(const Db &db, const std::function<QString(const QString &)> &dateOf) const;
    void writeMirrors(const Db &db, const RecordSet &header, int h, const RecordSet &lines) const;
    bool numberTaken(const QString &no) const;
    MaybeRefusal insertNew(RecordSet &header, RecordSet &lines, const AlsoWrite &also) const;
    void insertNewRows(const RecordSet &set) const;
    QString today() const;
    QString stamp() const;
    WorkLogEntry logEntry(const RecordSet &header, const QString &action) const;
    void reload(RecordSet &header, RecordSet &lines, const QString &no) const;

    Db db_;
    DocumentConfig config_;
    DocumentContext context_;
};

}  // namespace orbel
