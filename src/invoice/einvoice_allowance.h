#pragma once
// The electronic invoice allowance ("發票折讓") of a sales return, purchase or
// purchase return, and its void ("折讓作廢"). They travel the invoice's road
// (einvoice.h): the two files, then the uploader, which sends the allowance
// and runs the settings line's statement: stock_4 becomes "折讓OK", and the
// void's empties it again.
//
//   uploaderReady(path), allowanceRefusal(stock_ivno)    -> before asking
//   exportAllowance(db, job)                             -> files + uploader, no wait
//   allowanceVoidRefusal(stock_4), exportAllowanceVoid(db, job)

#include "documents/document_types.h"
#include "invoice/einvoice.h"

namespace orbel {

enum class AllowanceAction { Allowance, Void };

// What both files say about one allowance: the document with the original
// invoice it returns against (stock_ivno, stock_invdate), and the parties.
struct AllowanceData {
    EinvoiceData document;
    QString companyName;  // comp_title
    QString stock4;       // the transmission mark
    // A purchase or purchase return: the company is the buyer and issues the
    // allowance to its supplier (type "1"); a sales return: the seller (type "2").
    bool companyBuys = false;
};

// The document, its lines in stock_sn order and the company, read for the job.
std::variant<AllowanceData, Refusal> loadAllowanceData(const Db &db, const EinvoiceJob &job);

// "沒有發票號碼不可以折讓!" (box "注意") for a document without an invoice number.
MaybeRefusal allowanceRefusal(const QString &stockIvno);
// "尚未上傳折讓不可以作廢" (no caption) while no allowance was sent.
MaybeRefusal allowanceVoidRefusal(const QString &stock4);

// The settings line: the invoice's 26 fields (its issue for the allowance,
// its void for the void), with field 1 "發票折讓" or "折讓作廢" and field 23
// the statement that sets stock_4 to "折讓OK" or empties it. Refused, as the
// invoice's, when the company, kind or number would break out of its quotes.
std::variant<QString, Refusal> allowanceSetLine(const EinvoiceData &d, AllowanceAction action, const QDateTime &now);
// The allowance and its void as one line of XML each, ended by CR LF,
// escaped as the invoice's.
QString allowanceXml(const AllowanceData &a);
QString allowanceVoidXml(const AllowanceData &a, const QDateTime &now);

// Refuses a document without an invoice number, writes both files
// owner-only and starts the uploader. A missing uploader is refused after
// the files are written.
MaybeRefusal exportAllowance(const Db &db, const EinvoiceJob &job);
// Refuses a document whose allowance was not sent, then as above.
MaybeRefusal exportAllowanceVoid(const Db &db, const EinvoiceJob &job);

}  // namespace orbel
