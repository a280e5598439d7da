/*
 * Builds the two files an outside uploader reads to issue or void an electronic invoice, writes
 * them into an owner-only folder, and starts the uploader without waiting. loadEinvoiceData reads
 * the document header, its lines and the company row into EinvoiceData. einvsetLine turns that
 * data into a comma-separated settings line, and einvxmlIssue or einvxmlVoid turns it into one
 * line of XML. writeEinvoiceFiles encodes the settings line in CP950 before touching the disk,
 * then writes both files, and startUploader runs the program. The settings line carries an update
 * of stock_m.stock_4, which needsTransmittedVoid and voidConfirmed read back; einvoiceIssueRefusal
 * runs the same checks and encoding without writing anything.
 */
#include "einvoice.h"

#include "platform/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbel {

namespace {

// Refusals are built as {box title, message}: kError and kDataError are the titles, kMobile and
// kCertificate are the carrier kinds carrierTypeCode maps, and kX fills a blank settings field.
const QString kError = QStringLiteral("錯誤");
const QString kDataError = QStringLiteral("資料錯誤");
const QString kMobile = QStringLiteral("手機");
const QString kCertificate = QStringLiteral("自然憑證");
const QString kX = QStringLiteral("x");

// The C library message is decoded with the local 8-bit codec, so it reads correctly in a
// non-ASCII locale.
QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Gives "path: message" under the data-error title; callers pass an errno they saved before any
// close could overwrite it.
Refusal fileError(const QString &path, int code) { return {kDataError, QStringLiteral("%1: %2").arg(path, systemError(code))}; }

// A value as one field of the settings line.
QString field(QString v)
{
    // Commas separate the fields and CR LF ends the line, so dropping them keeps every value one
    // field wide; for example "A,B\r\n" becomes "AB".
    v.remove(QLatin1Char(','));
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
}

// Only blank or whitespace-only values become "x"; any other value is returned as it was,
// untrimmed.
QString orX(const QString &v) { return v.trimmed().isEmpty() ? kX : v; }

// Goes into the uploader's statement between quotes.
bool safeInStatement(const QString &v)
{
    // Quotes, backslash and semicolon could end the quoted literal or start another statement;
    // comma and line breaks are refused too, because field() would strip them and the statement
    // would then name a different document.
    for (QChar c : v)
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char(';') ||
            c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    return true;
}

// Opens the declaration and the root element; each builder appends its elements and closes the
// root itself.
const QString kXmlHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Invoice XDVersion=\"2.8\">");

double number(const QSqlRecord &r, const char *column) { return r.value(QString::fromLatin1(column)).toDouble(); }
QString value(const QSqlRecord &r, const char *column) { return text(r, QString::fromLatin1(column)); }

// Writes bytes to path, created owner-only and never through a link.
MaybeRefusal writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, O_TRUNC
    // drops old content, and the 0600 mode applies only when the file is created.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fileError(path, errno);
    // A file left from before may have been wider.
    if (::fchmod(fd, 0600) != 0) {
        // errno is copied before close, which may change it.
        const int e = errno;
        ::close(fd);
        return fileError(path, e);
    }
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    // write may take fewer bytes than asked, so the loop moves the pointer by what was written
    // until nothing is left; EINTR retries without moving.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return fileError(path, e);
        }
        p += n;
        left -= n;
    }
    // A failing close is reported, because a deferred write error can first appear there.
    if (::close(fd) != 0) return fileError(path, errno);
    return std::nullopt;
}

MaybeRefusal preparePrivateFolder(const QString &folder)
{
    // lstat, not stat, so a symbolic link at the folder path is seen as a link and refused rather
    // than followed.
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT) return fileError(folder, errno);
        // EEXIST is tolerated for a folder made between the two calls; the second lstat then
        // checks whatever is there.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return fileError(folder, errno);
        if (::lstat(name.constData(), &st) != 0) return fileError(folder, errno);
    }
    if (!S_ISDIR(st.st_mode)) return fileError(folder, ENOTDIR);  // a link or a file in its place
    // All 07777 bits are compared, so any extra bit (e.g. 0755 or a sticky 01700) leads to a chmod
    // back to 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0) return fileError(folder, errno);
    return std::nullopt;
}

}  // namespace

// Works on UTF-16 units, so surrogate pairs pass through unchanged; for example "a<b\n" becomes
// "a&lt;b&#10;", and a NUL or escape character disappears while a tab stays.
QString xmlText(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        // The file is one line; a line break in a memo stays a character.
        case '\r': out += QStringLiteral("&#13;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        default:
            // Other control characters are not allowed in XML at all.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) break;
            out += c;
        }
    }
    return out;
}

void appendXmlElement(QString &out, const char *name, const QString &value)
{
    // An empty value still gives <name></name>, never a self-closing tag.
    const QString tag = QString::fromLatin1(name);
    out += QLatin1Char('<') + tag + QLatin1Char('>') + xmlText(value) + QStringLiteral("</") + tag + QLatin1Char('>');
}

// The number goes through shortestText before escaping.
void appendXmlElement(QString &out, const char *name, double value) { appendXmlElement(out, name, shortestText(value)); }

QStringList carrierKinds() { return {kMobile, kCertificate}; }

// Only an exact match maps; any other text gives an empty code, which is then carried as the
// carrier type.
QString carrierTypeCode(const QString &kind)
{
    if (kind == kMobile) return carrier::Mobile;
    if (kind == kCertificate) return carrier::Certificate;
    return {};
}

std::variant<BuyerChoice, Refusal> buyerChoiceFor(BuyerButton button, const QString &carrierKind, const QString &carrierNo,
                                                  const QString &donationCode)
{
    // Each choice fills only its own fields, in BuyerChoice order code, carrierNo, carrierType,
    // donation; a carrier or donation code is stored trimmed.
    switch (button) {
    case BuyerButton::Paper:
        return BuyerChoice{QStringLiteral("2"), {}, {}, {}};
    case BuyerButton::Carrier:
        if (carrierNo.trimmed().isEmpty()) return Refusal{kError, QStringLiteral("載具不可以為空!")};
        return BuyerChoice{QStringLiteral("0"), carrierNo.trimmed(), carrierTypeCode(carrierKind), {}};
    case BuyerButton::Donate:
        if (donationCode.trimmed().isEmpty()) return Refusal{kError, QStringLiteral("愛心碼不可以為空!")};
        return BuyerChoice{QStringLiteral("1"), {}, {}, donationCode.trimmed()};
    }
    // Reached only for a value outside the three enumerators; it falls back to paper.
    return BuyerChoice{QStringLiteral("2"), {}, {}, {}};
}

QString choiceCodeOf(const QSqlRecord &header)
{
    // A donation code wins over a carrier number: a header with both inv_love and inv_code gives
    // "1".
    if (!value(header, "inv_love").trimmed().isEmpty()) return QStringLiteral("1");
    if (!value(header, "inv_code").trimmed().isEmpty()) return QStringLiteral("0");
    return QStringLiteral("2");
}

std::variant<QString, Refusal> einvsetLine(const EinvoiceData &d, EinvoiceAction action, const QDateTime &now)
{
    // Only these three values are quoted into the statement; the stamp comes from a fixed date
    // format and needs no check.
    if (!safeInStatement(d.comp) || !safeInStatement(d.kind) || !safeInStatement(d.no))
        return Refusal{kDataError, QStringLiteral("單據資料含有不可使用的字元，無法產生電子發票!")};
    const bool issue = action == EinvoiceAction::Issue;
    // Issuing stores the time as year/month/day-hour:minute in stock_4; voiding stores an empty
    // string, which needsTransmittedVoid and voidConfirmed read as not sent.
    const QString stamp = issue ? now.toString(QStringLiteral("yyyy/MM/dd-HH:mm")) : QString();
    const QString statement = QStringLiteral("update stock_m set stock_4='%1' where comp='%2' and stock_type='%3' and stock_no='%4'")
                                  .arg(stamp, d.comp, d.kind, d.no);
    // A negative currentItem or one past the end gives an empty item with blank price, quantity
    // and amount; with 3 items, currentItem 3 gives blanks, not zeros.
    const bool hasItem = d.currentItem >= 0 && size_t(d.currentItem) < d.items.size();
    const EinvoiceItem item = hasItem ? d.items[size_t(d.currentItem)] : EinvoiceItem{};
    // The third field says electronic only for carrier ("0") or donation ("1") on issue; a void is
    // always marked paper.
    const bool electronic = d.choiceCode == QLatin1String("0") || d.choiceCode == QLatin1String("1");

    // The 26 positions are fixed; allowanceSetLine rewrites index 0 and the statement at index 22
    // by position. On void, donation and carrier become "x" and the service charge "0".
    const QStringList fields{
        issue ? QStringLiteral("發票開立") : QStringLiteral("發票作廢"),
        issue ? QStringLiteral("B2C") : QStringLiteral("B2B"),
        issue && electronic ? QStringLiteral("電子") : QStringLiteral("紙本"),
        d.comp,
        d.kind,
        d.no,
        d.invoiceNo,
        d.invoiceDate,
        d.invoiceTime,
        d.random,
        orX(d.buyerNo),
        shortestText(d.net),
        shortestText(d.tax),
        shortestText(d.total),
        item.code,
        item.name,
        hasItem ? shortestText(item.price) : QString(),
        hasItem ? shortestText(item.quantity) : QString(),
        hasItem ? shortestText(item.amount) : QString(),
        QString::number(d.items.size()),
        d.companyTaxNo,
        d.companyKey,
        statement,
        issue ? orX(d.donation) : kX,
        issue ? orX(d.carrierNo) : kX,
        issue ? shortestText(d.serviceCharge) : QStringLiteral("0"),
    };
    QString line;
    // Every field, the last one too, is followed by a comma, so the line ends ",\r\n";
    // allowanceSetLine chops those three characters.
    for (const QString &f : fields) line += field(f) + QLatin1Char(',');
    return line + QStringLiteral("\r\n");
}

QString einvxmlIssue(const EinvoiceData &d)
{
    // Elements go out in a fixed order and are written even when their value is empty.
    QString x = kXmlHead;
    appendXmlElement(x, "InvoiceNumber", d.invoiceNo);
    appendXmlElement(x, "InvoiceDate", d.invoiceDate);
    appendXmlElement(x, "InvoiceTime", d.invoiceTime);
    appendXmlElement(x, "OrderId", d.no);
    appendXmlElement(x, "OrderDate", d.date);
    appendXmlElement(x, "BuyerIdentifier", d.buyerNo);
    appendXmlElement(x, "BuyerName", d.buyerName);
    appendXmlElement(x, "BuyerAddress", d.buyerAddress);
    // These five are always sent as empty elements.
    for (const char *empty : {"BuyerPersonInCharge", "BuyerTelephoneNumber", "BuyerFacsimileNumber", "BuyerEmailAddress",
                              "CheckNumber"})
        appendXmlElement(x, empty, QString());
    appendXmlElement(x, "Remark", d.remark);
    appendXmlElement(x, "InvoiceType", QStringLiteral("07"));
    appendXmlElement(x, "TaxType", QStringLiteral("1"));
    appendXmlElement(x, "TaxRate", QStringLiteral("0.05"));
    appendXmlElement(x, "DonateMark", d.choiceCode);
    appendXmlElement(x, "CarrierType", d.carrierType);
    appendXmlElement(x, "CarrierId1", d.carrierNo);
    // The one carrier number fills both carrier ids.
    appendXmlElement(x, "CarrierId2", d.carrierNo);
    appendXmlElement(x, "NPOBAN", d.donation);
    appendXmlElement(x, "RandomNumber", d.random);
    // A buyer without a business number is shown the total only.
    if (!d.buyerNo.trimmed().isEmpty()) {
        appendXmlElement(x, "SaleAmount", d.net);
        appendXmlElement(x, "TaxAmount", d.tax);
    } else {
        // For example total 105, net 100, tax 5 without a buyer number gives SaleAmount 105 and
        // TaxAmount 0.
        appendXmlElement(x, "SaleAmount", d.total);
        appendXmlElement(x, "TaxAmount", QStringLiteral("0"));
    }
    appendXmlElement(x, "TotalAmount", d.total);
    appendXmlElement(x, "PayWay", QStringLiteral("1"));
    x += QStringLiteral("<Details>");
    auto product = [&](const QString &code, const QString &name, const QString &quantity, const QString &unit,
                       const QString &price, const QString &amount) {
        x += QStringLiteral("<ProductItem>");
        appendXmlElement(x, "ProductionCode", code);
        appendXmlElement(x, "Description", name);
        appendXmlElement(x, "Quantity", quantity);
        appendXmlElement(x, "Unit", unit);
        appendXmlElement(x, "UnitPrice", price);
        appendXmlElement(x, "Amount", amount);
        x += QStringLiteral("</ProductItem>");
    };
    for (const EinvoiceItem &i : d.items)
        product(i.code, i.name, shortestText(i.quantity), i.unit, shortestText(i.price), shortestText(i.amount));
    // A nonzero service charge, negative included, becomes one more line coded "000" with quantity
    // 1 and the charge as both price and amount.
    if (d.serviceCharge != 0)
        product(QStringLiteral("000"), QStringLiteral("服務費"), QStringLiteral("1"), QStringLiteral("次"),
                shortestText(d.serviceCharge), shortestText(d.serviceCharge));
    x += QStringLiteral("</Details></Invoice>\r\n");
    return x;
}

// CancelDate is the document date; only the time comes from now.
QString einvxmlVoid(const EinvoiceData &d, const QTime &now)
{
    QString x = kXmlHead;
    appendXmlElement(x, "InvoiceNumber", d.invoiceNo);
    appendXmlElement(x, "InvoiceDate", d.invoiceDate);
    appendXmlElement(x, "BuyerId", d.buyerNo);
    appendXmlElement(x, "CancelDate", d.date);
    appendXmlElement(x, "CancelTime", now.toString(QStringLiteral("HH:mm:ss")));
    // A blank reason is replaced by a fixed text; a non-blank one is sent untrimmed.
    appendXmlElement(x, "Reason", d.reason.trimmed().isEmpty() ? QStringLiteral("發票作廢") : d.reason);
    appendXmlElement(x, "ReturnTaxDocumentNumber", QString());
    appendXmlElement(x, "Remark", d.remark);
    x += QStringLiteral("</Invoice>\r\n");
    return x;
}

std::variant<QByteArray, Refusal> encodeCp950(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("CP950", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return Refusal{kDataError, QStringLiteral("CP950: %1").arg(systemError(errno))};
    // Code page 950 never takes more bytes than UTF-8 for the same text.
    QByteArray out(utf8.size() + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    // One call converts the whole text; on failure in and inLeft point at the first byte that was
    // not converted.
    size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    // errno is saved at once, because the flush and iconv_close below may change it.
    const int e = errno;
    // The flush runs only after a successful conversion, writing any bytes needed to return to the
    // initial state.
    if (rc != size_t(-1)) rc = iconv(cd, nullptr, nullptr, &dst, &outLeft);  // the end of the shift state
    iconv_close(cd);
    // Input left over counts as a failure even when iconv returned normally.
    if (rc == size_t(-1) || inLeft != 0) {
        if (e == EILSEQ || e == EINVAL) {
            // The character that has no code, as the user typed it.
            const QString rest = QString::fromUtf8(in, qsizetype(inLeft));
            // A character outside the BMP is two UTF-16 units, so both are taken and the message
            // shows the whole character.
            const QString bad = rest.isEmpty() ? QString() : rest.left(rest.at(0).isHighSurrogate() ? 2 : 1);
            return Refusal{kDataError, QStringLiteral("電子發票資料含有無法轉換的字元「%1」!").arg(bad)};
        }
        return Refusal{kDataError, QStringLiteral("CP950: %1").arg(systemError(e))};
    }
    // Bytes written are the buffer size minus what is left; the rest is cut off.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QString einvoiceFolder(const QString &appDir) { return QDir(appDir).filePath(QStringLiteral("einvoice")); }

MaybeRefusal writeEinvoiceFiles(const QString &appDir, const QString &settingsLine, const QString &xml)
{
    // The line is encoded first, so an unencodable character leaves both files and the folder
    // untouched.
    const auto set = encodeCp950(settingsLine);
    if (const auto *r = std::get_if<Refusal>(&set)) return *r;
    const QString folder = einvoiceFolder(appDir);
    if (auto r = preparePrivateFolder(folder)) return r;
    const QDir dir(folder);
    // The settings file is written before the XML; when the XML write fails, the new settings file
    // stays on disk.
    if (auto r = writePrivateFile(dir.filePath(QStringLiteral("einvset.txt")), std::get<QByteArray>(set))) return r;
    return writePrivateFile(dir.filePath(QStringLiteral("einvxml.txt")), xml.toUtf8());
}

MaybeRefusal uploaderReady(const QString &path)
{
    // A relative, missing, non-file or non-executable path gives the same refusal as an empty one.
    const QFileInfo fi(path.trimmed());
    if (path.trimmed().isEmpty() || !fi.isAbsolute() || !fi.isFile() || !fi.isExecutable())
        return Refusal{kDataError, QStringLiteral("電子發票設定錯誤")};
    return std::nullopt;
}

MaybeRefusal startUploader(const QString &path, const QString &workDir)
{
    if (auto r = uploaderReady(path)) return r;
    // The trimmed path is made absolute and started with no arguments, with workDir as its working
    // folder; a failed start gives the same text as a bad path.
    if (!QProcess::startDetached(QFileInfo(path.trimmed()).absoluteFilePath(), {}, workDir))
        return Refusal{kDataError, QStringLiteral("電子發票設定錯誤")};
    return std::nullopt;
}

MaybeRefusal einvoiceTaxModeRefusal(const QString &stockInvtype)
{
    // Only the exact text refuses; any other mode, empty included, passes.
    if (stockInvtype == QStringLiteral("外加")) return Refusal{QStringLiteral("注意"), QStringLiteral("需為內含")};
    return std::nullopt;
}

std::variant<EinvoiceData, Refusal> loadEinvoiceData(const Db &db, const EinvoiceJob &job)
{
    // A DbError from any of the three queries becomes a data-error refusal with the database's
    // text.
    try {
        const auto heads = db.rows(QStringLiteral("select * from stock_m where stock_type = ? and comp = ? and stock_no = ? limit 1"),
                                   {job.kind, job.comp, job.no});
        // A missing header is refused; missing lines or a missing company row are not.
        if (heads.empty()) return Refusal{kDataError, QStringLiteral("單據不存在!")};
        const QSqlRecord &h = heads.front();
        EinvoiceData d;
        d.comp = job.comp;
        d.kind = job.kind;
        d.no = job.no;
        d.date = value(h, "stock_date");
        d.invoiceNo = value(h, "stock_ivno");
        d.invoiceDate = value(h, "stock_invdate");
        d.invoiceTime = value(h, "stock_invtime");
        d.random = value(h, "inv_rand");
        d.buyerNo = value(h, "stock_invname");
        d.buyerName = value(h, "stock_name");
        d.buyerAddress = value(h, "stock_add");
        d.remark = value(h, "stock_memo1");
        d.reason = value(h, "stock_memo2");
        // A non-empty job.choiceCode wins; an empty one falls back to choiceCodeOf, e.g. "1" when
        // the header has a donation code.
        d.choiceCode = job.choiceCode.isEmpty() ? choiceCodeOf(h) : job.choiceCode;
        d.carrierType = value(h, "inv_code1");
        d.carrierNo = value(h, "inv_code");
        d.donation = value(h, "inv_love");
        d.net = number(h, "stock_sum");
        d.tax = number(h, "stock_text");
        d.total = number(h, "stock_total");
        d.serviceCharge = number(h, "stock_option");
        // Lines are read in stock_sn order so that currentItem indexes them as the window lists
        // them.
        for (const QSqlRecord &l : db.rows(QStringLiteral("select * from stock_item where stock_no = ? and stock_type = ? and comp = ? "
                                                          "order by stock_sn"),
                                           {job.no, job.kind, job.comp}))
            d.items.push_back({value(l, "item_no"), value(l, "item_name"), value(l, "item_ps"), number(l, "item_p"),
                               number(l, "item_q"), number(l, "item_s")});
        // Copied unchecked; einvsetLine checks the range.
        d.currentItem = job.currentItem;
        const auto company = db.rows(QStringLiteral("select comp_invno, comp_key from company where comp_name = ?"), {job.comp});
        // Without a company row the tax number and key stay empty.
        if (!company.empty()) {
            d.companyTaxNo = value(company.front(), "comp_invno");
            d.companyKey = value(company.front(), "comp_key");
        }
        return d;
    } catch (const DbError &e) {
        return Refusal{kDataError, e.text()};
    }
}

namespace {

// Load, settings line, XML, files, uploader: a refusal at any step stops the later ones, so an
// unsafe document writes nothing.
MaybeRefusal exportFiles(const Db &db, const EinvoiceJob &job, EinvoiceAction action)
{
    const auto data = loadEinvoiceData(db, job);
    if (const auto *r = std::get_if<Refusal>(&data)) return *r;
    const EinvoiceData &d = std::get<EinvoiceData>(data);
    // An invalid job.now falls back to the clock; the same instant gives the stamp and the void's
    // time.
    const QDateTime now = job.now.isValid() ? job.now : QDateTime::currentDateTime();
    const auto line = einvsetLine(d, action, now);
    if (const auto *r = std::get_if<Refusal>(&line)) return *r;
    const QString xml = action == EinvoiceAction::Issue ? einvxmlIssue(d) : einvxmlVoid(d, now.time());
    if (auto r = writeEinvoiceFiles(job.appDir, std::get<QString>(line), xml)) return r;
    return startUploader(job.uploader, einvoiceFolder(job.appDir));
}

}  // namespace

MaybeRefusal exportEinvoiceIssue(const Db &db, const EinvoiceJob &job)
{
    // A null stock_invtype reads as an empty string and passes; the uploader itself is checked
    // only inside exportFiles, after the files are written.
    if (job.requireInclusiveTax) {
        try {
            const QVariant mode = db.scalar(QStringLiteral("select stock_invtype from stock_m where stock_type = ? and comp = ? "
                                                           "and stock_no = ?"),
                                            {job.kind, job.comp, job.no});
            if (auto r = einvoiceTaxModeRefusal(mode.toString())) return r;
        } catch (const DbError &e) {
            return Refusal{kDataError, e.text()};
        }
    }
    return exportFiles(db, job, EinvoiceAction::Issue);
}

MaybeRefusal einvoiceIssueRefusal(const Db &db, const EinvoiceJob &job, const std::optional<BuyerChoice> &choice)
{
    // Checks in order: uploader, document, tax mode, then the settings line and its CP950
    // encoding; nothing is written and no uploader is started.
    if (auto r = uploaderReady(job.uploader)) return r;
    const auto data = loadEinvoiceData(db, job);
    if (const auto *r = std::get_if<Refusal>(&data)) return *r;
    EinvoiceData d = std::get<EinvoiceData>(data);
    if (job.requireInclusiveTax) {
        try {
            const QVariant mode = db.scalar(QStringLiteral("select stock_invtype from stock_m where stock_type = ? and comp = ? "
                                                           "and stock_no = ?"),
                                            {job.kind, job.comp, job.no});
            if (auto r = einvoiceTaxModeRefusal(mode.toString())) return r;
        } catch (const DbError &e) {
            return Refusal{kDataError, e.text()};
        }
    }
    // What the issue will add is plain ASCII; a stand-in of its shape will do.
    d.invoiceNo = QStringLiteral("AA00000000");
    // The document date serves as the invoice date here.
    d.invoiceDate = d.date;
    d.invoiceTime = QStringLiteral("00:00:00");
    d.random = QStringLiteral("0000");
    // Without a choice, the values from the header or job.choiceCode stay.
    if (choice) {
        d.choiceCode = choice->code;
        d.carrierType = choice->carrierType;
        d.carrierNo = choice->carrierNo;
        d.donation = choice->donation;
    }
    const auto line = einvsetLine(d, EinvoiceAction::Issue, job.now.isValid() ? job.now : QDateTime::currentDateTime());
    if (const auto *r = std::get_if<Refusal>(&line)) return *r;
    // The encoded bytes are discarded; only a refusal matters.
    if (const auto encoded = encodeCp950(std::get<QString>(line)); std::holds_alternative<Refusal>(encoded))
        return std::get<Refusal>(encoded);
    return std::nullopt;
}

// Same path as issuing, without the tax-mode check.
MaybeRefusal exportEinvoiceVoid(const Db &db, const EinvoiceJob &job) { return exportFiles(db, job, EinvoiceAction::Void); }

// A non-blank stock_4 means the issue statement has run.
bool needsTransmittedVoid(const QSqlRecord &header) { return !value(header, "stock_4").trimmed().isEmpty(); }

bool voidConfirmed(const Db &db, const QString &comp, const QString &kind, const QString &no)
{
    // Unlike loadEinvoiceData, a DbError from this query is not caught here.
    const auto rows = db.rows(QStringLiteral("select stock_4 from stock_m where stock_type = ? and comp = ? and stock_no = ? limit 1"),
                              {kind, comp, no});
    // No row gives false, so a document that is gone never counts as confirmed.
    return !rows.empty() && value(rows.front(), "stock_4").trimmed().isEmpty();
}

}  // namespace orbel
