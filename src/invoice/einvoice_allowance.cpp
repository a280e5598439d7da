/*
 * Builds and exports allowances against an issued invoice, and their voids, on top of the invoice
 * code. loadAllowanceData reuses loadEinvoiceData and adds whether the company is the buyer
 * (document type with acctType "ap"), the current stock_4 and the company title. allowanceSetLine
 * derives its settings line from einvsetLine, while allowanceXml and allowanceVoidXml build the
 * XML with the parties swapped when the company buys. exportAllowanceFiles checks the refusal for
 * the action, then writes both files through writeEinvoiceFiles and starts the uploader. The
 * statement in the line sets stock_4 to kAllowanceUploaded on allowance and clears it on void, and
 * allowanceVoidRefusal reads that value.
 */
#include "einvoice_allowance.h"

#include "documents/document_types.h"
#include "platform/dates.h"
#include "platform/numbers.h"

namespace orbel {

namespace {

QString allowanceHead(const char *root)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><%1 XDVersion=\"2.8\">").arg(QLatin1String(root));
}

struct AllowanceParties {
    QString sellerId, sellerName, buyerId, buyerName;
};

// When the company buys, the document's buyer becomes the seller, and the company's tax number and
// title become the buyer.
AllowanceParties partiesOf(const AllowanceData &a)
{
    const EinvoiceData &d = a.document;
    if (a.companyBuys) return {d.buyerNo, d.buyerName, d.companyTaxNo, a.companyName};
    return {d.companyTaxNo, a.companyName, d.buyerNo, d.buyerName};
}

// The document's tax spread over its lines by amount, whole dollars; the
// last line takes what rounding left, so the lines add up to the tax.
std::vector<double> lineTaxes(const EinvoiceData &d)
{
    double sum = 0;
    for (const EinvoiceItem &i : d.items) sum += i.amount;
    std::vector<double> taxes;
    double given = 0;
    // With tax 5 and amounts 1, 1, 1: the first two get round(5/3) = 2 each, the last gets 5 - 4 =
    // 1. With a zero sum, every line but the last gets 0 and the last takes the whole tax; no
    // items give an empty vector.
    for (size_t k = 0; k < d.items.size(); ++k) {
        const bool last = k + 1 == d.items.size();
        const double share = last ? roundHalfAway(d.tax - given, 4)
                                  : (sum != 0 ? roundHalfAway(d.tax * d.items[k].amount / sum, 0) : 0.0);
        taxes.push_back(share);
        given += share;
    }
    return taxes;
}

// The refusal for the action is checked before any line or file is built, so a refused allowance
// writes nothing.
MaybeRefusal exportAllowanceFiles(const Db &db, const EinvoiceJob &job, AllowanceAction action)
{
    const auto data = loadAllowanceData(db, job);
    if (const auto *r = std::get_if<Refusal>(&data)) return *r;
    const AllowanceData &a = std::get<AllowanceData>(data);
    const bool allowance = action == AllowanceAction::Allowance;
    if (auto r = allowance ? allowanceRefusal(a.document.invoiceNo) : allowanceVoidRefusal(a.stock4)) return r;
    const QDateTime now = job.now.isValid() ? job.now : QDateTime::currentDateTime();
    const auto line = allowanceSetLine(a.document, action, now);
    if (const auto *r = std::get_if<Refusal>(&line)) return *r;
    const QString xml = allowance ? allowanceXml(a) : allowanceVoidXml(a, now);
    if (auto r = writeEinvoiceFiles(job.appDir, std::get<QString>(line), xml)) return r;
    return startUploader(job.uploader, einvoiceFolder(job.appDir));
}

}  // namespace

std::variant<AllowanceData, Refusal> loadAllowanceData(const Db &db, const EinvoiceJob &job)
{
    auto document = loadEinvoiceData(db, job);
    if (const auto *r = std::get_if<Refusal>(&document)) return *r;
    AllowanceData a;
    a.document = std::move(std::get<EinvoiceData>(document));
    const DocumentType *type = documentType(job.kind);
    // An unknown kind has no type and counts as the company selling.
    a.companyBuys = type && type->acctType == QStringLiteral("ap");
    // Both values are read with scalar; a DbError becomes a data-error refusal.
    try {
        a.stock4 = db.scalar(QStringLiteral("select stock_4 from stock_m where stock_type = ? and comp = ? and stock_no = ?"),
                             {job.kind, job.comp, job.no})
                       .toString();
        a.companyName = db.scalar(QStringLiteral("select comp_title from company where comp_name = ?"), {job.comp}).toString();
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    return a;
}

MaybeRefusal allowanceRefusal(const QString &stockIvno)
{
    if (stockIvno.trimmed().isEmpty()) return Refusal{QStringLiteral("注意"), QStringLiteral("沒有發票號碼不可以折讓!")};
    return std::nullopt;
}

MaybeRefusal allowanceVoidRefusal(const QString &stock4)
{
    // The title is left empty; the check rests on isAllowanceUploaded.
    if (!isAllowanceUploaded(stock4)) return Refusal{QString(), QStringLiteral("尚未上傳折讓不可以作廢")};
    return std::nullopt;
}

std::variant<QString, Refusal> allowanceSetLine(const EinvoiceData &d, AllowanceAction action, const QDateTime &now)
{
    const bool allowance = action == AllowanceAction::Allowance;
    // The invoice's line checks the company, kind and number the statement quotes.
    const auto invoiceLine = einvsetLine(d, allowance ? EinvoiceAction::Issue : EinvoiceAction::Void, now);
    if (const auto *r = std::get_if<Refusal>(&invoiceLine)) return *r;
    // Values carry no commas, so the fields split back exactly.
    QStringList fields = std::get<QString>(invoiceLine).chopped(3).split(QLatin1Char(','));
    fields[0] = allowance ? QStringLiteral("發票折讓") : QStringLiteral("折讓作廢");
    // Index 22 is the statement: an allowance sets stock_4 to kAllowanceUploaded, a void clears
    // it.
    fields[22] = QStringLiteral("update stock_m set stock_4='%1' where comp='%2' and stock_type='%3' and stock_no='%4'")
                     .arg(allowance ? kAllowanceUploaded : QString(), d.comp, d.kind, d.no);
    return fields.join(QLatin1Char(',')) + QStringLiteral(",\r\n");
}

QString allowanceXml(const AllowanceData &a)
{
    const EinvoiceData &d = a.document;
    const AllowanceParties p = partiesOf(a);
    QString x = allowanceHead("Allowance");
    appendXmlElement(x, "AllowanceNumber", d.no);
    appendXmlElement(x, "AllowanceDate", d.date);
    appendXmlElement(x, "SellerIdentifier", p.sellerId);
    appendXmlElement(x, "SellerName", p.sellerName);
    appendXmlElement(x, "BuyerIdentifier", p.buyerId);
    appendXmlElement(x, "BuyerName", p.buyerName);
    // Type "1" when the company buys, "2" when it sells.
    appendXmlElement(x, "AllowanceType", a.companyBuys ? QStringLiteral("1") : QStringLiteral("2"));
    x += QStringLiteral("<Details>");
    // Taxes come per line from lineTaxes, so the Tax elements add up to TaxAmount.
    const std::vector<double> taxes = lineTaxes(d);
    for (size_t k = 0; k < d.items.size(); ++k) {
        const EinvoiceItem &i = d.items[k];
        // The return's lines stand in the order of the invoice's they were copied from.
        const QString sequence = QString::number(k + 1);
        x += QStringLiteral("<ProductItem>");
        appendXmlElement(x, "OriginalInvoiceDate", d.invoiceDate);
        appendXmlElement(x, "OriginalInvoiceNumber", d.invoiceNo);
        appendXmlElement(x, "OriginalSequenceNumber", sequence);
        appendXmlElement(x, "OriginalDescription", i.name);
        appendXmlElement(x, "Quantity", i.quantity);
        appendXmlElement(x, "Unit", i.unit);
        appendXmlElement(x, "UnitPrice", i.price);
        appendXmlElement(x, "Amount", i.amount);
        appendXmlElement(x, "Tax", taxes[k]);
        appendXmlElement(x, "AllowanceSequenceNumber", sequence);
        appendXmlElement(x, "TaxType", QStringLiteral("1"));
        x += QStringLiteral("</ProductItem>");
    }
    x += QStringLiteral("</Details>");
    appendXmlElement(x, "TaxAmount", d.tax);
    appendXmlElement(x, "TotalAmount", d.net);  // before tax
    x += QStringLiteral("</Allowance>\r\n");
    return x;
}

QString allowanceVoidXml(const AllowanceData &a, const QDateTime &now)
{
    const EinvoiceData &d = a.document;
    const AllowanceParties p = partiesOf(a);
    QString x = allowanceHead("CancelAllowance");
    appendXmlElement(x, "CancelAllowanceNumber", d.no);
    appendXmlElement(x, "AllowanceDate", d.date);
    appendXmlElement(x, "BuyerId", p.buyerId);
    appendXmlElement(x, "SellerId", p.sellerId);
    // Unlike the invoice void, both the cancel date and time come from now.
    appendXmlElement(x, "CancelDate", dateText(now.date()));
    appendXmlElement(x, "CancelTime", timeSecText(now.time()));
    // A blank reason is replaced by a fixed text.
    appendXmlElement(x, "CancelReason", d.reason.trimmed().isEmpty() ? QStringLiteral("折讓作廢") : d.reason);
    appendXmlElement(x, "Remark", d.remark);
    x += QStringLiteral("</CancelAllowance>\r\n");
    return x;
}

// Both entries run exportAllowanceFiles, which differs only by action.
MaybeRefusal exportAllowance(const Db &db, const EinvoiceJob &job) { return exportAllowanceFiles(db, job, AllowanceAction::Allowance); }

MaybeRefusal exportAllowanceVoid(const Db &db, const EinvoiceJob &job) { return exportAllowanceFiles(db, job, AllowanceAction::Void); }

}  // namespace orbel
