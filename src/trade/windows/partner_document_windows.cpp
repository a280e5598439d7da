/*
 * Builds one document window that serves the sales return, the purchase and the purchase return,
 * choosing its form from a PartnerDocumentKind. partnerDocumentFormConfig turns a kind into the
 * form's captions, partner kind, price source and buttons. The window wires "開單", "轉單" and "列印發票"
 * to its slots, and shows or enables them each time the form's controls refresh. The three small
 * classes at the end only pass their kind to the shared constructor.
 */
#include "trade/windows/partner_document_windows.h"

#include "accounts/windows/document_payment_part.h"
#include "documents/document_queries.h"
#include "documents/document_types.h"
#include "documents/windows/document_pickers.h"
#include "documents/windows/slip_printing.h"
#include "frame/rights.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "invoice/tax_register.h"
#include "invoice/windows/document_allowance_part.h"
#include "invoice/windows/document_invoice_part.h"
#include "platform/user_settings.h"
#include "trade/windows/quick_document.h"

#include <QFileInfo>
#include <QPushButton>

namespace orbel {

namespace {

const QString kQuick = QStringLiteral("開單");
const QString kCopy = QStringLiteral("轉單");
const QString kPrintInvoice = QStringLiteral("列印發票");

}  // namespace

const PartnerDocumentKind &salesReturnKind()
{
    // Not purchase side, and copies from a sale, so the sales return gets the "轉單" button and its
    // source picker lists sales.
    static const PartnerDocumentKind k{doctype::SaleReturn, QStringLiteral("銷退單"), false, doctype::Sale};
    return k;
}

const PartnerDocumentKind &purchaseKind()
{
    // An empty copiesFrom means no "轉單" button, so button(kCopy) returns nothing for the purchase
    // window.
    static const PartnerDocumentKind k{doctype::Purchase, QStringLiteral("進貨單"), true, QString()};
    return k;
}

const PartnerDocumentKind &purchaseReturnKind()
{
    static const PartnerDocumentKind k{doctype::PurchaseReturn, QStringLiteral("進退單"), true, doctype::Purchase};
    return k;
}

DocumentFormConfig partnerDocumentFormConfig(const PartnerDocumentKind &kind)
{
    // Every difference below follows from purchaseSide alone, except the "轉單" button, which
    // depends on copiesFrom.
    const bool buy = kind.purchaseSide;
    DocumentFormConfig c = partnerDocumentConfig(kind.stockType, kind.title);
    c.partnerCaption = buy ? QStringLiteral("廠商編號") : QStringLiteral("客戶編號");
    // The header is rebuilt after the caption is set, so it uses the supplier or customer wording.
    c.header = partnerDocumentHeader(c.partnerCaption);
    c.partnerKind = buy ? QStringLiteral("S") : QStringLiteral("C");
    c.receivedCaption = buy ? QStringLiteral("已收款") : QStringLiteral("收款");
    // A supplier is always chosen: there is no walk-in one.
    c.walkInPartner = !buy;
    // Purchase-side lines are priced at cost, sales-side lines at the customer's price level.
    c.priceSource = buy ? PriceSource::Cost : PriceSource::CustomerLevel;
    c.memoOpensStockEnquiry = buy;
    if (buy) c.printTemplate = QStringLiteral("astock1.xml");
    HeaderField level;
    level.column = QStringLiteral("stock_cuslevel");
    level.caption = QStringLiteral("等級");
    level.kind = HeaderField::Kind::ReadOnly;
    level.row = 3;
    level.slot = 1;
    c.header.push_back(level);
    DocumentInvoicePart::addNumberFieldsTo(c);
    c.pictureButtons = {kQuick, QStringLiteral("產品"), QStringLiteral("結帳"), QStringLiteral("刪單")};
    if (!kind.copiesFrom.isEmpty()) c.pictureButtons << kCopy;
    c.sideButtons << QStringLiteral("結帳付款");
    // "列印發票" exists only on the purchase side, so the sales return's button(kPrintInvoice) is
    // null.
    if (buy) c.sideButtons << QStringLiteral("庫存查詢") << kPrintInvoice;
    DocumentPaymentPart::addTo(c);
    DocumentAllowancePart::addTo(c);
    return c;
}

PartnerDocumentWindow::PartnerDocumentWindow(const WindowContext &ctx, const PartnerDocumentKind &kind, QWidget *parent)
    : DocumentForm(ctx, partnerDocumentFormConfig(kind), parent), kind_(kind), payment_(new DocumentPaymentPart(this))
{
    // Created for its effect on the form and not kept in a member.
    new DocumentAllowancePart(this);
    connect(button(kQuick), &QPushButton::clicked, this, &PartnerDocumentWindow::quickDocument);
    // The copy and invoice buttons are looked up with a null check because, as above, only some
    // kinds have them; kQuick is in every kind's buttons.
    if (QPushButton *b = button(kCopy)) connect(b, &QPushButton::clicked, this, &PartnerDocumentWindow::copySource);
    if (QPushButton *b = button(kPrintInvoice))
        connect(b, &QPushButton::clicked, this, &PartnerDocumentWindow::printNextInvoice);
    // The invoice number is typed (a supplier's), so the field is open from the start.
    connect(this, &DocumentForm::documentStarted, this,
            [this] { header()->setValue(QStringLiteral("stock_invp"), QStringLiteral("手開")); });
    connect(this, &DocumentForm::controlsRefreshed, this, [this] {
        const SlipControls c = controls();
        button(kQuick)->setVisible(c.insert);
        // mayCopy is checked again on each refresh, so typing a product into a new document hides
        // "轉單".
        if (QPushButton *b = button(kCopy)) b->setVisible(mayCopy());
        if (QPushButton *b = button(kPrintInvoice)) {
            b->setVisible(invoiceToolReady());
            // Enabled only while browsing a saved, not reviewed document that has a current header
            // row.
            b->setEnabled(c.browse && !reviewed() && header()->current() >= 0);
        }
    });
    // Called after all the connections, so the signals it sets off reach the handlers above.
    start();
}

void PartnerDocumentWindow::quickDocument()
{
    // The purchase side always asks for the supplier; the sales return asks only when the company
    // value pos1 is "Y", otherwise keeping the walk-in customer.
    const bool askPartner = kind_.purchaseSide || session().companyValue(QStringLiteral("pos1")) == QStringLiteral("Y");
    if (!orbel::quickDocument(this, payment_, askPartner)) return;
    // Only the sales-side document offers its slip, and only after the quick document was saved.
    if (!kind_.purchaseSide) offerSlipPrint(this);
}

void PartnerDocumentWindow::copySource()
{
    // Checked again here because the slot is public and can be called while the button is hidden.
    if (kind_.copiesFrom.isEmpty() || !mayCopy()) return;
    const auto source = ReturnSourcePicker::pick(this, db(), session(), kind_.copiesFrom);
    if (!source) return;
    // Only the source's stock_no is passed on; copyFrom reads the rest of the document itself.
    copyFrom(kind_.copiesFrom, source->value(QStringLiteral("stock_no")).toString());
}

bool PartnerDocumentWindow::invoiceToolReady()
{
    const QString tool = userSettings().value(setting::InvoicePrinterTool).trimmed();
    // Both a non-empty setting and an existing file are needed; a path to a folder or a removed
    // file counts as not set up.
    return !tool.isEmpty() && QFileInfo(tool).isFile();
}

bool PartnerDocumentWindow::mayCopy() const
{
    if (!rights().canAdd) return false;
    // While browsing, "轉單" starts a new document, so nothing typed can be lost.
    if (controls().browse) return true;
    // A new document nothing was typed into yet gives way to the copy.
    if (!isAdding()) return false;
    // Any line with a product number means the user has begun the document, and the copy would
    // overwrite it.
    for (int i = 0; i < lines()->count(); ++i)
        if (!lines()->text(i, QStringLiteral("item_no")).isEmpty()) return false;
    return true;
}

void PartnerDocumentWindow::printNextInvoice()
{
    if (header()->current() < 0 || isAdding() || !invoiceToolReady()) return;
    // Numbering the invoice writes the document.
    if (!rights().canSave) {
        showRefusal(this, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    if (!mayWrite()) return;
    // A refusal here (an existing number, or an invoice type that may not be numbered) stops
    // before any database read.
    if (auto r = invoiceIssueRefusal(text(QStringLiteral("stock_ivno")), text(QStringLiteral("stock_invtype")))) {
        showRefusal(this, *r, MessageKind::Warning);
        return;
    }
    QString last;
    try {
        // The first seven characters of the document date serve as the month key, so the last
        // number is looked up within the document's month and type.
        last = lastInvoiceNumberInMonth(db(), session().comp, kind_.stockType, text(QStringLiteral("stock_date")).left(7));
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    const QString next = nextInvoiceNumber(last);
    // nextInvoiceNumber gives an empty result when it cannot go on from the last number, for
    // example when none exists yet; the user must then type the first number, so the focus goes to
    // that field.
    if (next.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("請自行輸入起始發票號碼!"));
        if (QWidget *w = field(QStringLiteral("stock_ivno"))) w->setFocus();
        return;
    }
    header()->setValue(QStringLiteral("stock_ivno"), next);
    // The invoice date copies the document date rather than today's date, keeping the invoice in
    // the month whose numbers were searched.
    header()->setValue(QStringLiteral("stock_invdate"), text(QStringLiteral("stock_date")));
    header()->setValue(QStringLiteral("stock_invtype1"), QStringLiteral("三聯式"));
    // Refreshed before the save so the fields show, and the save writes, the values just set.
    fields()->refresh();
    if (!saveDocument()) return;
    // If no print route is chosen, the invoice still goes to the preview rather than being
    // skipped, because the number is already saved.
    const auto route = dialogsOf(this).ask(this, PrintRoute{QStringLiteral("ainv1.xml")});
    if (auto r = printPaperInvoice(db(), session(), kind_.stockType, text(QStringLiteral("stock_no")), userSettings(),
                                   route ? *route : PrintDestination{ReportTarget::Preview, QString()}))
        showRefusal(this, *r);
}

SalesReturnWindow::SalesReturnWindow(const WindowContext &ctx, QWidget *parent)
    : PartnerDocumentWindow(ctx, salesReturnKind(), parent)
{
}

PurchaseWindow::PurchaseWindow(const WindowContext &ctx, QWidget *parent) : PartnerDocumentWindow(ctx, purchaseKind(), parent) {}

PurchaseReturnWindow::PurchaseReturnWindow(const WindowContext &ctx, QWidget *parent)
    : PartnerDocumentWindow(ctx, purchaseReturnKind(), parent)
{
}

}  // namespace orbel
