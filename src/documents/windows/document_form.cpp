#include "document_form.h"
#include "document_form_lines.h"

#include "masters/windows/partner_lookup.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "frame/work_log.h"
#include "documents/document_types.h"
#include "documents/numbering.h"
#include "documents/document_queries.h"
#include "documents/windows/document_pickers.h"
#include "documents/windows/stock_enquiry_dialog.h"
#include "masters/windows/product_pickers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

using namespace formline;

namespace {

// The lines always carry the partner of the header they were saved with.
DocumentConfig formDocumentConfig(const QString &stockType)
{
    DocumentConfig c = documentConfig(stockType);
    c.linesTakePartner = true;
    return c;
}

}  // namespace


DocumentForm::DocumentForm(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main), config_(std::move(config)),
      service_(db_, formDocumentConfig(config_.stockType), documentContext(ctx.session)),
      head_(new RecordSet(QStringLiteral("stock_m"), documentHeaderKeys(), this)),
      lines_(new RecordSet(QStringLiteral("stock_item"), documentLineKeys(), this))
{
    const Session &s = session();
    qtyPattern_ = s.qtyPattern;
    pricePattern_ = s.pricePattern;
    amountPattern_ = s.amountPattern;
    qtyMask_ = s.qtyFormat;
    priceMask_ = s.priceFormat;
    amountMask_ = s.amountFormat;
    setTitle(config_.title);
    setWindowTitle(config_.title);

    // The columns exist before the first document is shown.
    try {
        head_->load(db_, QStringLiteral("select * from stock_m where 1 = 0"));
        lines_->load(db_, QStringLiteral("select * from stock_item where 1 = 0"));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    fields_ = new RecordFields(head_, this);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    auto *pictures = new QHBoxLayout;
    for (const QString &c : config_.pictureButtons) {
        auto *b = fieldButton(c, panel());
        b->setObjectName(QStringLiteral("picture_") + c);
        b->setMinimumSize(72, 34);
        buttons_.insert(c, b);
        pictures->addWidget(b);
    }
    pictures->addStretch(1);
    layout->addLayout(pictures);
    auto *headerBox = new QWidget(panel());
    buildHeader(headerBox);
    layout->addWidget(headerBox);
    auto *gridBox = new QWidget(panel());
    buildGrid(gridBox);
    layout->addWidget(gridBox, 1);
    totalsBox_ = new QWidget(panel());
    buildTotals(totalsBox_);
    layout->addWidget(totalsBox_);

    // The buttons the frame answers itself; parts answer the others.
    const auto on = [this](const char *caption, auto slot) {
        if (QPushButton *b = buttons_.value(QString::fromUtf8(caption))) connect(b, &QPushButton::clicked, this, slot);
    };
    on("產品", &DocumentForm::scanProducts);
    on("刪單", [this] { onDelete(); });
    on("刪除產品", &DocumentForm::removeCurrentLine);
    on("選取產品", &DocumentForm::pickProducts);
    on("選擇產品", &DocumentForm::pickProducts);
    on("庫存查詢", &DocumentForm::showLineStock);
    on("交易查詢", &DocumentForm::showHistory);
    on("刷取條碼", &DocumentForm::scanProducts);
    on("產品圖片", &DocumentForm::pictureProducts);

    connect(fields_, &RecordFields::edited, this, &DocumentForm::headerEdited);
    // A typed date is checked once typed, not at each key.
    if (auto *date = qobject_cast<QLineEdit *>(fields_->field(QStringLiteral("stock_date"))); date && !date->isReadOnly())
        connect(date, &QLineEdit::editingFinished, this, &DocumentForm::dateTyped);
    connect(lines_, &RecordSet::rowChanged, this, &DocumentForm::lineChanged);
    for (RecordSet *set : {head_, lines_})
        connect(set, &RecordSet::stateChanged, this, [this](DataState) { refreshControls(); });
    connect(lines_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->setCurrentIndex(linesModel_->index(row, std::max(0, grid_->currentIndex().column())));
    });

    loadLists();
}

void DocumentForm::start()
{
    const QString given = session().openDocNo;
    if (given.isEmpty() || !showDocument(given)) showNewest();
}

DocumentForm::~DocumentForm() = default;

QWidget *DocumentForm::field(const QString &column) const { return fields_->field(column); }

QString DocumentForm::text(const QString &column) const
{
    return head_->current() < 0 ? QString() : head_->text(column);
}

double DocumentForm::number(const QString &column) const
{
    return head_->current() < 0 ? 0.0 : head_->value(column).toDouble();
}

bool DocumentForm::reviewed() const { return isReviewed(text(QStringLiteral("stock_lock"))); }

bool DocumentForm::editing() const
{
    return adding_ || head_->state() != DataState::Browse || head_->hasChanges() || lines_->state() != DataState::Browse ||
           lines_->hasChanges();
}

void DocumentForm::writeLog(const QString &action)
{
    writeWorkLog(db_, WorkLogEntry{session().comp, text(QStringLiteral("stock_no")), text(QStringLiteral("stock_date")),
                                   config_.stockType, action, session().userName});
}

// --- showing -----------------------------------------------------------------

bool DocumentForm::showDocument(const QString &stockNo)
{
    try {
        service_.load(*head_, *lines_, stockNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    adding_ = false;
    lineCounter_ = lines_->isEmpty() ? 0 : lines_->text(lines_->count() - 1, QStringLiteral("stock_sn")).toInt();
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    refreshControls();
    return !head_->isEmpty();
}

void DocumentForm::showNewest()
{
    QString no;
    try {
        no = service_.newestNumber();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (!no.isEmpty() && showDocument(no)) return;
    if (rights().canAdd) startDocument();
    else refreshControls();
}

void DocumentForm::showNeighbour(bool next)
{
    const QString current = text(QStringLiteral("stock_no"));
    QString no;
    try {
        no = service_.neighbourNumber(current, next);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // At either end the slip stays.
    showDocument(no.isEmpty() ? current : no);
}

void DocumentForm::onPrior()
{
    if (controls_.browse) showNeighbour(false);
}

void DocumentForm::onNext()
{
    if (controls_.browse) showNeighbour(true);
}

// --- the controls --------------------------------------------------------------

void DocumentForm::refreshControls()
{
    SlipState s;
    s.isNew = adding_;
    s.shown = head_->current() >= 0;
    s.headerEditing = !adding_ && (head_->state() != DataState::Browse || head_->hasChanges());
    s.linesEditing = !adding_ && (lines_->state() != DataState::Browse || lines_->hasChanges());
    s.reviewed = reviewed();
    const Rights &r = rights();
    s.canAdd = r.canAdd;
    s.canSave = r.canSave;
    s.canDelete = r.canDelete;
    s.canPrint = r.canPrint;
    s.canReview = r.canLock;
    s.invoiceMode = text(QStringLiteral("stock_invp"));
    s.invoiceNo = text(QStringLiteral("stock_ivno"));
    controls_ = slipControls(s);

    // A reviewed slip takes no edit anywhere: nothing could save it.
    const bool locked = s.reviewed;
    fields_->setLocked(locked);
    grid_->setEditable(!locked);
    for (const char *c : {"刪除產品", "選取產品", "選擇產品", "刷取條碼", "產品圖片", "產品"})
        if (QPushButton *b = buttons_.value(QString::fromUtf8(c))) b->setEnabled(s.shown && !locked);
    if (QPushButton *b = buttons_.value(QStringLiteral("刪單"))) b->setVisible(controls_.remove);
    const auto enable = [this](HeaderField::Button which, bool on) {
        if (QPushButton *b = fieldButtons_.value(which)) b->setEnabled(on);
    };
    enable(HeaderField::Button::Address, s.shown && !locked);
    enable(HeaderField::Button::Date, controls_.newOnly);
    enable(HeaderField::Button::Partner, controls_.newOnly);
    enable(HeaderField::Button::Browse, controls_.browse);
    if (QWidget *w = fields_->field(QStringLiteral("stock_store"))) w->setEnabled(controls_.newOnly);
    emit controlsRefreshed();
    setDataState(adding_ ? DataState::Insert : (editing() ? DataState::Edit : DataState::Browse), s.reviewed);
}

void DocumentForm::adjustToolbar(TaskToolbar *bar)
{
    bar->insertButton()->setEnabled(controls_.insert);
    bar->deleteButton()->setEnabled(controls_.remove);
    bar->postButton()->setEnabled(controls_.save);
    bar->cancelButton()->setEnabled(controls_.cancel);
    bar->printButton()->setEnabled(controls_.print);
    bar->lockButton()->setEnabled(controls_.review);
    bar->unlockButton()->setEnabled(controls_.unlock);
    bar->priorButton()->setEnabled(controls_.browse);
    bar->nextButton()->setEnabled(controls_.browse);
    bar->reloadButton()->setEnabled(head_->current() >= 0);
}

// --- a new document ------------------------------------------------------------

bool DocumentForm::startDocument()
{
    if (auto r = service_.startNew(*head_, *lines_, QDate::currentDate())) {
        showRefusal(this, *r);
        return false;
    }
    const Session &s = session();
    const QString store = s.store;
    head_->setValue(QStringLiteral("stock_invtype"), s.taxKind);
    head_->setValue(QStringLiteral("stock_cuslevel"), QStringLiteral("1"));
    if (config_.walkInPartner) {
        head_->setValue(QStringLiteral("stock_ip"), QStringLiteral("000"));
        head_->setValue(QStringLiteral("stock_name"), QStringLiteral("門市客"));
        head_->setValue(QStringLiteral("stock_sname"), QStringLiteral("門市客"));
    }
    adding_ = true;
    emit documentStarted();
    lineCounter_ = 0;
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    writeLog(QStringLiteral("新增"));
    // A line waits for the first code to be typed or scanned.
    const int row = appendLine();
    if (row >= 0) {
        grid_->setCurrentIndex(linesModel_->index(row, linesModel_->gridColumnIndex(ItemNo)));
        grid_->setFocus();
    }
    refreshControls();
    return true;
}

void DocumentForm::onInsert()
{
    if (!controls_.insert) return;
    startDocument();
}

void DocumentForm::pickPartner()
{
    if (!controls_.newOnly) return;
    const auto partner = PartnerLookup::pick(this, db_, session().comp, config_.partnerKind);
    if (!partner) return;
    const auto v = [&](const char *c) { return partner->value(QLatin1String(c)).toString(); };
    head_->setValue(QStringLiteral("stock_ip"), v("cus_no"));
    head_->setValue(QStringLiteral("stock_name"), v("cus_fname"));
    head_->setValue(QStringLiteral("stock_sname"), v("cus_name"));
    head_->setValue(QStringLiteral("stock_tel1"), v("cus_tel1"));
    head_->setValue(QStringLiteral("stock_add"), v("cus_add"));
    head_->setValue(QStringLiteral("stock_att"), v("cus_att"));
    head_->setValue(QStringLiteral("stock_invname"), v("cus_inv"));
    head_->setValue(QStringLiteral("stock_cuslevel"), v("cus_level"));
    head_->setValue(QStringLiteral("stock_title"), v("cus_title"));
    // A customer without a tax mode of its own takes the company's default.
    head_->setValue(QStringLiteral("stock_invtype"), v("cus_text").isEmpty() ? session().taxKind : v("cus_text"));
    for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_ip"), v("cus_no"));
    fields_->refresh();
    recomputeTotals();
}

// --- header changes ------------------------------------------------------------

void DocumentForm::headerEdited(const QString &column)
{
    if (column == QStringLiteral("stock_cash")) {
        changeCurrency();

    } else if (column == QStringLiteral("stock_invtype")) {
        recomputeTotals();
    }
    refreshControls();
}

void DocumentForm::dateTyped()
{
    if (head_->current() < 0 || reviewed()) return;
    QString day = text(QStringLiteral("stock_date")).trimmed();
    const QDate date = parseDate(day);
    if (!date.isValid()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("日期格式錯誤"));
        day = todayText();
    } else {
        day = dateText(date);  // as stored: 'yyyy/mm/dd'
        bool same = day == text(QStringLiteral("stock_date"));
        for (int i = 0; same && i < lines_->count(); ++i) same = lines_->text(i, QStringLiteral("stock_date")) == day;
        if (same) return;
    }
    head_->setValue(QStringLiteral("stock_date"), day);
    fields_->refresh(QStringLiteral("stock_date"));
    for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_date"), day);
    // A new document's number carries its date.
    if (adding_) {
        const auto number = service_.proposeNumber(parseDate(day));
        if (const auto *n = std::get_if<QString>(&number)) {
            head_->setValue(QStringLiteral("stock_no"), *n);
            fields_->refresh(QStringLiteral("stock_no"));
        } else {
            showRefusal(this, std::get<Refusal>(number));
        }
    }
}

void DocumentForm::changeCurrency()
{
    const QString code = text(QStringLiteral("stock_cash"));
    const double oldRate = number(QStringLiteral("stock_cash1"));
    std::optional<double> rate;
    try {
        const QVariant v = db_.scalar(QStringLiteral("select cuery_num from cuery where comp = ? and cuery_no = ?"),
                                      {session().comp, code});
        if (!v.isNull()) rate = v.toDouble();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (auto r = currencyRateRefusal(rate)) {
        // The currency the prices are in stays, with its rate and prices.
        head_->setValue(QStringLiteral("stock_cash"), currency_);
        fields_->refresh(QStringLiteral("stock_cash"));
        showRefusal(this, *r);
        return;
    }
    currency_ = code;
    head_->setValue(QStringLiteral("stock_cash1"), *rate);
    fields_->refresh(QStringLiteral("stock_cash1"));
    const double from = oldRate > 0 ? oldRate : 1;
    applying_ = true;
    for (int i = 0; i < lines_->count(); ++i) {
        const ConvertedPrices c = convertPrices(lines_->value(i, ListPrice).toDouble(), lines_->value(i, Price).toDouble(),
                                                lines_->value(i, Cost).toDouble(), from, *rate, pricePattern_);
        lines_->setValue(i, ListPrice, c.listPrice);
        lines_->setValue(i, Price, c.price);
        lines_->setValue(i, Cost, c.cost);
        lines_->setValue(i, QStringLiteral("item_cash"), code);
        lines_->setValue(i, QStringLiteral("item_cash1"), shortestText(*rate));
        recomputeLine(i);
    }
    applying_ = false;
    recomputeTotals();
}

// --- lines -------------------------------------------------------------------

void DocumentForm::setUpLine(int row)
{
    const int h = head_->current();
    for (const char *c : {"stock_no", "stock_type", "stock_date", "comp", "stock_ip", "stock_store"})
        lines_->setValue(row, QLatin1String(c), head_->value(h, QLatin1String(c)));
    lines_->setValue(row, QStringLiteral("item_cash"), head_->text(h, QStringLiteral("stock_cash")));
    lines_->setValue(row, QStringLiteral("item_cash1"), shortestText(head_->value(h, QStringLiteral("stock_cash1")).toDouble()));
    lines_->setValue(row, QStringLiteral("rec_type"), QStringLiteral("S"));
    lines_->setValue(row, QStringLiteral("item_ms"), 0.0);
    lines_->setValue(row, Qty, 1.0);
    for (const char *c : {"item_sp", "item_sp1", "stock_area"}) lines_->setValue(row, QLatin1String(c), QString());
}

int DocumentForm::appendLine()
{
    if (head_->current() < 0) return -1;
    applying_ = true;
    const int row = lines_->append();
    setUpLine(row);
    ++lineCounter_;
    // A grid that shows line numbers gives the new line its number at once.
    if (lines_->columnIndex(QStringLiteral("stock_sn")) >= 0 &&
        std::any_of(config_.lines.begin(), config_.lines.end(), [](const LineColumn &c) { return c.column == QStringLiteral("stock_sn"); }))
        lines_->setValue(row, QStringLiteral("stock_sn"), QStringLiteral("%1").arg(lineCounter_, 3, 10, QLatin1Char('0')));
    applying_ = false;
    refreshControls();
    return row;
}

void DocumentForm::setLineCode(int row, const QString &code)
{
    // The product lookup runs as the code is set.
    lines_->setValue(row, ItemNo, code.trimmed());
}

void DocumentForm::lineChanged(int row, int column)
{
    if (applying_ || row < 0 || column < 0) return;
    const QString name = lines_->columns().at(column);
    if (name == ItemNo) {
        const QString code = lines_->text(row, ItemNo);
        if (code.isEmpty()) return;
        std::vector<QSqlRecord> found;
        try {
            found = db_.rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {session().comp, code});
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
            return;
        }
        if (found.empty()) {
            refuseCode(row, code);
            return;
        }
        applyProduct(row, found.front());
        afterEdit([this] { keepEntryLine(); });
    } else if (name == Qty || name == Price) {
        if (name == Qty && config_.negativeQuantity == NegativeQuantity::Zero && lines_->value(row, Qty).toDouble() < 0) {
            applying_ = true;
            lines_->setValue(row, Qty, 0.0);
            applying_ = false;
        }
        recomputeLine(row);
    } else if (name == Discount) {
        const double d = lines_->value(row, Discount).toDouble();
        applying_ = true;
        lines_->setValue(row, Price, priceForDiscount(lines_->value(row, ListPrice).toDouble(), d, pricePattern_));
        applying_ = false;
        recomputeLine(row);
    } else {
        return;
    }
    // The totals follow each scan and each typed figure; the line being
    // typed into stays.
    recomputeTotals(EmptyLines::Keep);
}

void DocumentForm::applyProduct(int row, const QSqlRecord &item)
{
    const ProductLine p = productLine(item, text(QStringLiteral("stock_cuslevel")), number(QStringLiteral("stock_cash1")),
                                      pricePattern_, config_.priceSource);
    applying_ = true;
    lines_->setValue(row, ItemName, p.name);
    lines_->setValue(row, QStringLiteral("item_ps"), p.unit);
    lines_->setValue(row, ListPrice, p.listPrice);
    lines_->setValue(row, Price, p.price);
    lines_->setValue(row, Cost, p.cost);
    lines_->setValue(row, Qty, 1.0);
    if (config_.storagePlace) lines_->setValue(row, QStringLiteral("stock_area"), storagePlace(row, item));
    applying_ = false;
    recomputeLine(row);
}

QString DocumentForm::storagePlace(int row, const QSqlRecord &item)
{
    try {
        return db_.scalar(QStringLiteral("select area from item_store where comp = ? and item_no = ? and store_no = ?"),
                          {session().comp, item.value(ItemNo), lines_->text(row, QStringLiteral("stock_store"))})
            .toString();
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return {};
    }
}

void DocumentForm::recomputeLine(int row)
{
    const QVariant p = lines_->value(row, Price), q = lines_->value(row, Qty);
    if (p.isNull() || q.isNull() || p.toString().isEmpty() || q.toString().isEmpty()) return;
    const DocumentConfig &c = service_.config();
    const LineFigures f = lineFigures(p.toDouble(), q.toDouble(), lines_->value(row, ListPrice).toDouble(),
                                      c.stockSign.value_or(0), c.type.accountSign.value_or(0), qtyPattern_, amountPattern_);
    const bool was = applying_;
    applying_ = true;
    if (c.computeAmounts) {
        lines_->setValue(row, Amount, f.amount);
        lines_->setValue(row, Discount, f.discount);
        lines_->setValue(row, QStringLiteral("stock_acct"), f.acct);
    }
    lines_->setValue(row, QStringLiteral("stock_num"), f.stockNum);
    if (c.costFollowsPrice) lines_->setValue(row, Cost, p.toDouble());
    applying_ = was;
}

void DocumentForm::afterEdit(const std::function<void()> &step)
{
    // Typed into the grid, a value is still being handed over by its editor:
    // a message box or rows added or removed now would pull the editor from
    // under it.
    if (linesModel_->isCommitting()) QTimer::singleShot(0, this, step);
    else step();
}

void DocumentForm::refuseCode(int row, const QString &code)
{
    afterEdit([this, row, code] {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("產品編號錯誤!"));
        if (row < lines_->count() && lines_->text(row, ItemNo) == code) lines_->remove(row);
        keepEntryLine();
        refreshControls();
    });
}

void DocumentForm::keepEntryLine()
{
    if (head_->current() < 0 || reviewed() || !(adding_ || editing())) return;
    const int last = lines_->count() - 1;
    if (last >= 0 && lines_->text(last, ItemNo).trimmed().isEmpty()) return;
    const int keep = lines_->current();
    appendLine();
    if (keep >= 0) lines_->setCurrent(keep);
}

void DocumentForm::dropCodelessLines(bool keepEntry)
{
    bool kept = !keepEntry;
    for (int i = lines_->count() - 1; i >= 0; --i) {
        if (!lines_->text(i, ItemNo).trimmed().isEmpty()) continue;
        // The last empty line waits for the next code.
        if (!kept && i == lines_->count() - 1) {
            kept = true;
            continue;
        }
        lines_->remove(i);
    }
}

void DocumentForm::recomputeTotals() { recomputeTotals(EmptyLines::KeepEntry); }

void DocumentForm::recomputeTotals(EmptyLines empty)
{
    if (head_->current() < 0) return;
    const int keep = lines_->current();
    const QString keepCode = keep >= 0 ? lines_->text(keep, ItemNo) : QString();
    const bool dropEmptyLines = empty != EmptyLines::Keep;
    if (dropEmptyLines) dropCodelessLines(empty == EmptyLines::KeepEntry);
    if (service_.config().valueAtCost) {
        // Valued at cost: what the moved goods are worth, no tax.
        double value = 0;
        for (int i = 0; i < lines_->count(); ++i)
            if (!lines_->text(i, ItemNo).isEmpty())
                value += lines_->value(i, QStringLiteral("stock_num")).toDouble() * lines_->value(i, Price).toDouble();
        const double total = roundByPattern(value, amountPattern_);
        head_->setValue(QStringLiteral("stock_total"), total);
        head_->setValue(QStringLiteral("stock_sum"), total);
        head_->setValue(QStringLiteral("stock_text"), 0.0);
    } else {
        recomputeMoney();
    }
    // The line that was current stays current.
    if (dropEmptyLines && keep >= 0 && !keepCode.isEmpty() && lines_->count() > 0)
        lines_->setCurrent(std::min(keep, lines_->count() - 1));
    if (empty == EmptyLines::KeepEntry) keepEntryLine();
    for (const TotalField &f : totalFields()) fields_->refresh(f.column);
    refreshControls();
}

void DocumentForm::recomputeMoney()
{
    double sum = 0;
    for (int i = 0; i < lines_->count(); ++i) {
        const QVariant s = lines_->value(i, Amount);
        if (!s.isNull() && !s.toString().isEmpty() && !lines_->text(i, ItemNo).isEmpty()) sum += s.toDouble();
    }
    const QVariant rateValue = head_->value(QStringLiteral("stock_rate"));
    const double rate = rateValue.isNull() || rateValue.toString().isEmpty() ? session().taxRate.toDouble() : rateValue.toDouble();
    const DocumentTotals t = documentTotals(sum, text(QStringLiteral("stock_invtype")), rate, 0, amountPattern_);
    const int sign = service_.config().type.accountSign.value_or(0);
    head_->setValue(QStringLiteral("stock_sum"), t.net);
    head_->setValue(QStringLiteral("stock_text"), t.tax);
    head_->setValue(QStringLiteral("stock_option"), 0.0);
    head_->setValue(QStringLiteral("stock_total"), t.total);
    head_->setValue(QStringLiteral("stock_acct"), t.total * sign);
    // Received on the slip and settled later, as its type counts them.
    const double received = number(QStringLiteral("stock_re1"));
    head_->setValue(QStringLiteral("stock_ar"), outstandingWhileEditing(t.total * sign, received,
                                                                        number(QStringLiteral("stock_re")) - received,
                                                                        amountPattern_));
}

bool DocumentForm::enterAt(const QModelIndex &at)
{
    if (!at.isValid()) return false;
    const QString column = linesModel_->gridColumn(at.column()).column;
    if (column == Qty || column == Price || column == Discount) {
        recomputeTotals();
        return false;
    }
    if (column != ItemNo && !(column == ItemName && config_.enterOnNameAppends)) return false;
    // Enter after a code: a new line waits for the next scan.
    if (lines_->text(at.row(), ItemNo).isEmpty() || at.row() >= lines_->count()) return false;
    int row = lines_->count() - 1;
    if (!lines_->text(row, ItemNo).isEmpty()) row = appendLine();
    if (row < 0) return false;
    const QModelIndex target = linesModel_->index(row, linesModel_->gridColumnIndex(ItemNo));
    grid_->setCurrentIndex(target);
    grid_->scrollTo(target);
    return true;
}

void DocumentForm::removeCurrentLine()
{
    const int row = lines_->current();
    if (row < 0 || reviewed()) return;
    lines_->remove(row);
    recomputeTotals();
}

bool DocumentForm::hasCustomer()
{
    if (!config_.productsNeedPartner || !text(QStringLiteral("stock_ip")).isEmpty()) return true;
    showMessage(this, MessageKind::Error, QStringLiteral("操作錯誤"), QStringLiteral("請選取客戶!"));
    return false;
}

void DocumentForm::pickProducts()
{
    if (head_->current() < 0 || reviewed() || !hasCustomer()) return;
    const std::vector<QSqlRecord> picked = ProductMultiPicker::pickMany(this, db_, session());
    for (const QSqlRecord &item : picked) {
        const int row = appendLine();
        setLineCode(row, item.value(ItemNo).toString());
        lines_->setValue(row, ItemName, item.value(ItemName));
    }
    if (!picked.empty()) recomputeTotals();
}

void DocumentForm::scanProducts()
{
    if (head_->current() < 0 || reviewed() || !hasCustomer()) return;
    // The dialog offers each product at the price the grid would give it.
    const auto list = BarcodePicker::pick(this, db_, session(), [this](const QSqlRecord &item) {
        return productLine(item, text(QStringLiteral("stock_cuslevel")), number(QStringLiteral("stock_cash1")), pricePattern_,
                           config_.priceSource)
            .price;
    });
    if (!list) return;
    for (const PickedProduct &p : *list) {
        const int row = appendLine();
        setLineCode(row, p.code);
        if (row >= lines_->count() || lines_->text(row, ItemNo) != p.code) continue;
        lines_->setValue(row, ItemName, p.name);
        lines_->setValue(row, Qty, lineQuantity(p.quantity, config_.negativeQuantity, qtyPattern_));
        // Bought goods keep their cost: the dialog's price is a sales price.
        if (config_.priceSource != PriceSource::Cost) lines_->setValue(row, Price, roundByPattern(p.unitPrice, pricePattern_));
        lines_->setValue(row, Memo, p.memo);
    }
    recomputeTotals();
}

void DocumentForm::pictureProducts()
{
    if (head_->current() < 0 || reviewed()) return;
    const auto list = ProductPicturePicker::pick(this, db_, session());
    if (!list) return;
    for (const PickedProduct &p : *list) {
        const int row = appendLine();
        setLineCode(row, p.code);
        if (row >= lines_->count() || lines_->text(row, ItemNo) != p.code) continue;
        if (config_.pictureTakesQuantity && p.quantity != 0) lines_->setValue(row, Qty, roundByPattern(p.quantity, qtyPattern_));
        lines_->setValue(row, Memo, p.memo);
    }
    recomputeTotals();
}

void DocumentForm::showLineStock()
{
    const int row = lines_->current();
    if (row < 0 || lines_->text(row, ItemNo).isEmpty()) return;
    StockEnquiryDialog::showStock(this, session(), lines_->text(row, ItemNo));
}

void DocumentForm::showHistory()
{
    const int row = lines_->current();
    if (row < 0) return;
    TradeHistoryDialog::showHistory(this, db_, session(), config_.stockType, lines_->text(row, ItemNo), text(QStringLiteral("stock_ip")));
}

// --- saving and the rest of the toolbar ------------------------------------------

bool DocumentForm::mayWrite()
{
    if (head_->current() < 0) return false;
    if (!rights().canSave && !adding_) return false;
    if (reviewed()) {
        showRefusal(this, reviewedSaveRefusal());
        return false;
    }
    return true;
}

bool DocumentForm::saveDocument()
{
    if (head_->current() < 0) return false;
    // A cell still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
    if (!adding_ && !editing()) return true;  // nothing to write
    if (!mayWrite()) return false;
    head_->post();
    lines_->post();
    recomputeTotals(EmptyLines::DropAll);
    if (auto r = documentSaveRefusal(text(QStringLiteral("stock_ip")), text(QStringLiteral("stock_store")),
                                     lines_->count(), config_.saveChecks)) {
        keepEntryLine();
        showRefusal(this, *r);
        return false;
    }
    const SaveOutcome out = service_.save(*head_, *lines_);
    if (out.refusal) {
        keepEntryLine();
        showRefusal(this, *out.refusal);
        return false;
    }
    if (out.renumbered) showRefusal(this, renumberedWarning(), MessageKind::Warning);
    adding_ = false;
    lineCounter_ = lines_->count();
    fields_->refresh();
    refreshControls();
    return true;
}

void DocumentForm::onPost()
{
    if (!controls_.save) return;
    saveDocument();
}

void DocumentForm::onCancel()
{
    const QString no = adding_ ? QString() : head_->savedValue(std::max(0, head_->current()), QStringLiteral("stock_no")).toString();
    head_->cancel();
    lines_->cancel();
    adding_ = false;
    if (no.isEmpty() || !showDocument(no)) {
        // A new slip never saved: back to the newest there is.
        head_->clear();
        lines_->clear();
        showNewest();
        return;
    }
    refreshControls();
}

void DocumentForm::onReload()
{
    if (editing() &&
        !askYesNo(this, MessageKind::Question, QStringLiteral("操作提示"), QStringLiteral("目前修改中, 要重讀嗎?!")))
        return;
    onCancel();
}

void DocumentForm::onSearch(const QString &typed)
{
    const QString prefix = typed.trimmed();
    if (prefix.isEmpty() || !controls_.browse) return;
    QString no;
    try {
        no = service_.numberWithPrefix(prefix);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    if (no.isEmpty()) showMessage(this, MessageKind::Information, QString(), QStringLiteral("單據不存在!"));
    else showDocument(no);
}

bool DocumentForm::copyFrom(const QString &sourceType, const QString &sourceNo)
{
    std::optional<SourceDocument> source;
    try {
        source = readSourceDocument(db_, session().comp, sourceType, sourceNo);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return false;
    }
    if (!source) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("單據不存在!"));
        return false;
    }
    // A new document being started anew is the caller's choice.
    if (!(controls_.insert || adding_) || !startDocument()) return false;
    for (const QString &c : copiedHeaderColumns()) head_->setValue(c, source->header.value(c));
    currency_ = text(QStringLiteral("stock_cash"));
    dropCodelessLines(false);
    for (const QSqlRecord &l : source->lines) {
        const int row = appendLine();
        if (row < 0) break;
        lines_->setValue(row, QStringLiteral("stock_store"), text(QStringLiteral("stock_store")));
        lines_->setValue(row, QStringLiteral("stock_ip"), text(QStringLiteral("stock_ip")));
        // The lookup first, as typing the code would; the source's figures then stand.
        setLineCode(row, l.value(ItemNo).toString());
        if (row >= lines_->count() || lines_->text(row, ItemNo) != l.value(ItemNo).toString()) continue;
        for (const QString &c : {ItemName, Qty, Price, Amount, Memo}) lines_->setValue(row, c, l.value(c));
        lines_->setValue(row, QStringLiteral("srec_no"), sourceNo);
        lines_->setValue(row, QStringLiteral("srec_type"), sourceType);
    }
    fields_->refresh();
    recomputeTotals(EmptyLines::DropAll);
    return saveDocument();
}

void DocumentForm::onDelete()
{
    if (!controls_.remove || head_->current() < 0) return;
    const QString no = text(QStringLiteral("stock_no"));
    try {
        const auto saved = service_.savedHeader(no);
        if (!saved) {
            showRefusal(this, conflictRefusal());
            return;
        }
        const DocumentStatus status = documentStatus(*saved, amountPattern_);
        if (auto r = deleteRefusal(service_.config().type, status)) {
            showRefusal(this, *r);
            return;
        }
        if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
        if (deleteNeedsSecondConfirmation(status) &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("已經拋轉傳票確定刪除嗎?")))
            return;
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (auto r = service_.remove(*head_, *lines_)) {
        showRefusal(this, *r);
        showDocument(no);
        return;
    }
    showAfterDelete(no);
}

void DocumentForm::showAfterDelete(const QString &deletedNo)
{
    QString no;
    try {
        no = service_.numberAfterDelete(deletedNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (no.isEmpty() || !showDocument(no)) {
        head_->clear();
        lines_->clear();
        adding_ = false;
        fields_->refresh();
        refreshControls();
    }
}

void DocumentForm::onLock()
{
    if (!controls_.review) return;
    if (auto r = service_.review(*head_)) showRefusal(this, *r);
    fields_->refresh();
    refreshControls();
}

void DocumentForm::onUnlock()
{
    if (!controls_.unlock) return;
    if (auto r = service_.unlock(*head_)) showRefusal(this, *r);
    fields_->refresh();
    refreshControls();
}

void DocumentForm::closeEvent(QCloseEvent *event)
{
    if (editing() && !askLeave(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void DocumentForm::resizeEvent(QResizeEvent *event)
{
    ToolbarWindow::resizeEvent(event);
    // The grid keeps to 930 on a narrow window, else to the window less 80;
    // the side buttons come on top of that.
    constexpr int kSideButtons = 100;
    if (grid_) grid_->setMaximumWidth(width() <= 1050 ? 930 + kSideButtons : width() - 80);
}

void DocumentForm::onPrint() { printDocument(); }

void DocumentForm::printDocument()
{
    if (!controls_.print || head_->current() < 0) return;
    SlipPrintJob job;
    job.title = config_.title;
    job.stockType = config_.stockType;
    job.stockNo = text(QStringLiteral("stock_no"));
    job.seeCost = rights().canSeeCost;
    job.currentLine = std::max(0, lines_->current());
    job.slipTemplate = config_.printTemplate.isEmpty() ? slipTemplateFor(session().companyValue(QStringLiteral("pos2")))
                                                       : SlipTemplate{config_.printTemplate, false};
    job.partnerCaption = config_.partnerCaption;
    job.receivedCaption = config_.receivedCaption;
    const auto destination = dialogsOf(this).ask(this, PrintRoute{job.slipTemplate.fileName});
    printSlip(this, session(), job, destination);
}

}  // namespace orbel
