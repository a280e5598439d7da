#pragma once
// Electronic invoices on the issuing side: the buyer's choice, the two files
// the outside uploader reads (einvset.txt in CP950, einvxml.txt in UTF-8),
// and starting the uploader. The uploader sends the invoice and then runs the
// statement the settings line carries, which sets or clears stock_4.
//
// Issuing, as a document window does it:
//   uploaderReady(path), einvoiceTaxModeRefusal(mode)  -> before taking a number
//   ... take the number, save the document ...
//   exportEinvoiceIssue(db, job)                        -> files + uploader, no wait
// Voiding:
//   uploaderReady(path); needsTransmittedVoid(header) false -> void locally
//   exportEinvoiceVoid(db, job), then poll voidConfirmed() until stock_4 is empty.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace orbel {

// Carrier type codes of the electronic invoice standard.
namespace carrier {
inline const QString Mobile = QStringLiteral("3J0002");       // 手機條碼
inline const QString Certificate = QStringLiteral("CQ0001");  // 自然人憑證
}  // namespace carrier

// The carrier kinds the buyer chooses from, the preset first: "手機", "自然憑證".
QStringList carrierKinds();
// "3J0002" for "手機", "CQ0001" for "自然憑證"; empty for anything else.
QString carrierTypeCode(const QString &kind);

// What the buyer chose for the invoice.
struct BuyerChoice {
    QString code;  // "0" carrier, "1" donation, "2" paper
    QString carrierNo, carrierType, donation;
    bool operator==(const BuyerChoice &) const = default;
};

// The buttons of the buyer's choice that choose ("取消" chooses nothing).
enum class BuyerButton { Paper, Carrier, Donate };

// The choice a button makes from the dialog's fields. An empty carrier
// number ("載具") or donation code ("捐贈") is refused (box "錯誤").
std::variant<BuyerChoice, Refusal> buyerChoiceFor(BuyerButton button, const QString &carrierKind, const QString &carrierNo,
                                                  const QString &donationCode);

// The choice code a saved header stands for: "1" with a donation code, "0"
// with a carrier number, else "2".
QString choiceCodeOf(const QSqlRecord &header);

// ---- the files

struct EinvoiceItem {
    QString code, name, unit;  // item_no, item_name, item_ps
    double price = 0, quantity = 0, amount = 0;  // item_p, item_q, item_s
};

// What both files say about one invoice.
struct EinvoiceData {
    QString comp, kind, no, date;  // the document: comp, stock_type, stock_no, stock_date
    QString invoiceNo, invoiceDate, invoiceTime, random;  // stock_ivno, stock_invdate, stock_invtime, inv_rand
    QString buyerNo, buyerName, buyerAddress;  // stock_invname, stock_name, stock_add
    QString remark, reason;                    // stock_memo1, stock_memo2
    QString choiceCode;                        // "0", "1", "2"
    QString carrierType, carrierNo, donation;  // inv_code1, inv_code, inv_love
    double net = 0, tax = 0, total = 0, serviceCharge = 0;  // stock_sum, stock_text, stock_total, stock_option
    std::vector<EinvoiceItem> items;
    int currentItem = 0;  // the line fields 15-19 of the settings line describe
    QString companyTaxNo, companyKey;  // comp_invno, comp_key
};

enum class EinvoiceAction { Issue, Void };

// The settings line: 26 fields, each followed by a comma, ended by CR LF;
// commas and line breaks are taken out of every value. Field 23 is the
// statement the uploader runs; refused when the company, kind or number
// would break out of its quotes.
std::variant<QString, Refusal> einvsetLine(const EinvoiceData &d, EinvoiceAction action, const QDateTime &now);
// A text as XML character data on one line: markup characters and line
// breaks as references, other control characters left out.
QString xmlText(const QString &v);
// <name>value</name>, the value as xmlText; a number in its shortest form.
void appendXmlElement(QString &out, const char *name, const QString &value);
void appendXmlElement(QString &out, const char *name, double value);

// The invoice and the void as one line of XML each, ended by CR LF.
QString einvxmlIssue(const EinvoiceData &d);
QString einvxmlVoid(const EinvoiceData &d, const QTime &now);

// The text in code page 950; a character it lacks is refused.
std::variant<QByteArray, Refusal> encodeCp950(const QString &text);

// <appDir>/einvoice: the folder the files are written to and the uploader runs in.
QString einvoiceFolder(const QString &appDir);
// Writes einvset.txt (CP950) and einvxml.txt (UTF-8) into the folder, made
// owner-only (0700, files 0600). Nothing is written when the settings line
// cannot be encoded.
MaybeRefusal writeEinvoiceFiles(const QString &appDir, const QString &settingsLine, const QString &xml);

// ---- the uploader

// The configured uploader (setting::InvoiceUploader) is there and may be run:
// else "電子發票設定錯誤".
MaybeRefusal uploaderReady(const QString &path);
// Starts it without arguments in workDir, without waiting.
MaybeRefusal startUploader(const QString &path, const QString &workDir);

// ---- issue and void

// The invoice must include its tax: "需為內含" for a document whose tax mode
// (stock_invtype) is "外加".
MaybeRefusal einvoiceTaxModeRefusal(const QString &stockInvtype);

struct EinvoiceJob {
    QString comp, kind, no;  // the saved document
    QString appDir;          // the files go to einvoiceFolder(appDir)
    QString uploader;        // setting::InvoiceUploader
    QString choiceCode;      // the buyer's choice; empty: choiceCodeOf(header)
    int currentItem = 0;     // the window's current line, by stock_sn order
    QDateTime now;           // invalid: the clock
    bool requireInclusiveTax = true;  // the counter does not check
};

// The document as both files need it (stock_m, stock_item, company).
std::variant<EinvoiceData, Refusal> loadEinvoiceData(const Db &db, const EinvoiceJob &job);

// Why the saved document's invoice could not be handed to the uploader: the
// uploader missing, "需為內含" (when required), a text the settings line cannot
// carry in CP950. Checked before a number is taken, with the buyer's choice
// about to be written.
MaybeRefusal einvoiceIssueRefusal(const Db &db, const EinvoiceJob &job, const std::optional<BuyerChoice> &choice);
// Issue export: refuses "需為內含" (when required), writes both files and
// starts the uploader. A missing uploader is refused after the files are written.
MaybeRefusal exportEinvoiceIssue(const Db &db, const EinvoiceJob &job);
// Void export: both files of the void, then the uploader. The caller then
// waits for voidConfirmed().
MaybeRefusal exportEinvoiceVoid(const Db &db, const EinvoiceJob &job);

// An invoice the uploader has sent (stock_4 set) is voided through it; one
// never sent is voided locally at once.
bool needsTransmittedVoid(const QSqlRecord &header);
// The uploader has sent the void: the document's stock_4 is empty again.
// False when the document is gone.
bool voidConfirmed(const Db &db, const QString &comp, const QString &kind, const QString &no);

}  // namespace orbel
