/*
 * Builds the tax register window: a filter row of dates, kind and category, a grid over a
 * RecordSet of the "inv" table, and a row of totals. Listing, loading from documents and clearing
 * each read the filter, call the tax-register functions and then list again, and each does nothing
 * while rows are being edited or wait to be saved. A cell edit reaches rowEdited, which lets
 * taxRowEdited adjust the row and fills the partner's details from a typed number, with adjusting_
 * guarding against its own re-entry. Record-set signals keep the totals, the buttons and the
 * grid's current row in step. The daily report is fed from the rows, the totals and the filter
 * last listed.
 */
#include "tax_register_window.h"

#include "invoice/invoice_schema.h"
#include "masters/partners.h"
#include "masters/windows/partner_lookup.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/report/dataset.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {


namespace {

// Caption for every database error and for the bad-date message.
const QString kDataError = QStringLiteral("資料錯誤");
const QString kClearCaption = QStringLiteral("清除確認");
// The column whose cells get the lookup delegate and whose edits look up the partner; rowEdited
// compares against it case-insensitively.
const QString kPartnerColumn = QStringLiteral("cus_no");

// The 對象編號 cell: painted as the grid paints, edited in a box with a
// lookup button; Enter keeps the typed value and walks on.
class PartnerCellDelegate : public QStyledItemDelegate {
public:
    // The base is the grid's own delegate, kept for painting. The delegate is parented to the
    // grid, which therefore deletes it.
    PartnerCellDelegate(QAbstractItemDelegate *base, ColorGrid *grid, std::function<void(int row)> lookup)
        : QStyledItemDelegate(grid), base_(base), grid_(grid), lookup_(std::move(lookup))
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Painting goes through the base delegate so this column looks like the rest of the grid;
        // only editing differs.
        base_->paint(p, option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // The cell's own length limit comes from TextLimitRole, so the lookup editor keeps the
        // same limit as a plain cell.
        limitLength(edit, index.data(TextLimitRole).toInt());
        QAction *pick = edit->addAction(grid_->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        pick->setToolTip(QStringLiteral("對象查詢"));
        // The row number is copied because index is only a reference and the lambda runs later,
        // after createEditor has returned.
        const int row = index.row();
        // The signal is the delegate's way to close its editor; the const is createEditor's.
        auto *self = const_cast<PartnerCellDelegate *>(this);
        QObject::connect(pick, &QAction::triggered, edit, [self, edit, row] {
            // The picked partner replaces what was being typed.
            emit self->closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
            self->lookup_(row);
        });
        return edit;
    }

protected:
    // QStyledItemDelegate filters its editors' events, so key presses typed in the editor arrive
    // here first.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // Only a plain Return or keypad Enter is taken. Shift+Return, for example, leaves a
            // modifier after the keypad bit is masked off and falls through to the default
            // handling.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & ~Qt::KeypadModifier) == 0) {
                if (auto *editor = qobject_cast<QWidget *>(o)) {
                    // The value is committed before the editor closes so it reaches the model;
                    // enterKey runs last so the grid moves on with no editor open.
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    grid_->enterKey();
                    // Returning true swallows the key, so the default filter does not act on the
                    // same Enter again.
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    QAbstractItemDelegate *base_;
    ColorGrid *grid_;
    std::function<void(int row)> lookup_;
};

// A masked ROC date edit such as 113/05/01; unfilled places show as '_'.
QLineEdit *rocDateEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask(QStringLiteral("999/99/99;_"));
    e->setFixedWidth(90);
    return e;
}

// A read-only figure with no focus, so Tab skips over it.
QLineEdit *totalBox(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(130);
    return e;
}

// The ROC date of a masked edit: "" when nothing is typed, nullopt when it is no date.
std::optional<QString> typedRocDate(const QLineEdit *e)
{
    // The slashes, spaces and mask blanks are removed to see whether anything was typed; an
    // untouched mask "   /  /  " leaves nothing.
    QString digits = e->text();
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    // An untouched edit yields an empty date rather than a refusal.
    if (digits.isEmpty()) return QString();
    const QString date = rocDateText(parseRocDate(e->text()));
    // A half-typed date such as 113/05/__ fails the mask's check; a complete text is also refused
    // when rocDateText gives it no text.
    if (!e->hasAcceptableInput() || date.isEmpty()) return std::nullopt;
    return date;
}

}  // namespace

// rows_ is parented to the window, which owns it; db_ uses the main connection.
TaxRegisterWindow::TaxRegisterWindow(const WindowContext &ctx, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main), rows_(new RecordSet(QStringLiteral("inv"), taxRegisterKeys(), this))
{
    setTitle(QStringLiteral("發票統計"));
    // Whole dollars, grouped as the company's amounts are.
    moneyMask_ = session().amountFormat.contains(QLatin1Char('#')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    const QString money = moneyMask_;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // When the table is not declared, inv is null and the text columns keep no length limit.
    const Table *inv = findTable(invoiceTables(), QStringLiteral("inv"));
    auto text = [inv](const char *column, const char *caption) {
        GridColumn c{QString::fromLatin1(column), QString::fromUtf8(caption), true, QString()};
        // The declared column width becomes the cell's limit, so typed text cannot exceed what the
        // column holds.
        if (const Column *declared = inv ? inv->column(c.column) : nullptr) c.maxLength = declared->width;
        return c;
    };
    auto number = [&](const char *column, const char *caption) {
        // Money columns are right-aligned and shown through the money mask; "%.0f" gives no
        // decimals.
        return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), true, money, right, QStringLiteral("%.0f")};
    };
    // This order is the grid's column order; the widths below and gridColumnIndex lookups depend
    // on it.
    model_ = new RecordSetModel(rows_,
                                {text("inv_st", "進/銷"), text("inv_it", "屬性"), text("inv_type", "發票聯式"),
                                 text("inv_no", "發票號碼"), text("inv_dat", "發票日期"), text("cus_no", "對象編號"),
                                 text("cus_inv", "統一編號"), number("inv_amou", "金額"), number("inv_tax", "稅額"),
                                 number("inv_total", "總額"), number("inv_num", "張數"), text("inv_stype", "單別"),
                                 text("inv_source", "來源單號")},
                                this);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 6, 10, 10);
    layout->setSpacing(6);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(6);
    from_ = rocDateEdit(QStringLiteral("fromDate"), panel());
    to_ = rocDateEdit(QStringLiteral("toDate"), panel());
    // Each date edit gets a calendar button; the calendar opens at the edit's date converted to
    // Gregorian and writes the picked day back in ROC form.
    auto calendarFor = [this](QLineEdit *e) {
        auto *b = fieldButton(QStringLiteral("日曆"), panel());
        b->setMaximumWidth(56);
        connect(b, &QPushButton::clicked, this, [b, e] {
            popupCalendar(b, gregorianFromRoc(e->text()), [e](const QString &day) { e->setText(rocFromGregorian(day)); });
        });
        return b;
    };
    kind_ = new QComboBox(panel());
    kind_->setObjectName(QStringLiteral("kind"));
    // The leading empty item of both boxes stands for every kind or category; the report prints it
    // as 全部.
    kind_->addItem(QString());
    kind_->addItems(taxKindChoices());
    category_ = new QComboBox(panel());
    category_->setObjectName(QStringLiteral("category"));
    category_->addItem(QString());
    category_->addItems(taxCategoryChoices());
    // The category starts at sales.
    category_->setCurrentText(taxcat::Sale);
    kind_->setMinimumWidth(84);
    category_->setMinimumWidth(70);
    filters->addWidget(new QLabel(QStringLiteral("日期"), panel()));
    filters->addWidget(from_);
    filters->addWidget(calendarFor(from_));
    filters->addWidget(new QLabel(QStringLiteral("到"), panel()));
    filters->addWidget(to_);
    filters->addWidget(calendarFor(to_));
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("發票聯式"), panel()));
    filters->addWidget(kind_);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("發票類別"), panel()));
    filters->addWidget(category_);
    filters->addSpacing(12);
    query_ = fieldButton(QStringLiteral("查詢"), panel());
    load_ = fieldButton(QStringLiteral("載入發票"), panel());
    clear_ = fieldButton(QStringLiteral("全清"), panel());
    excel_ = fieldButton(QStringLiteral("匯出至Excel"), panel());
    for (QPushButton *b : {query_, load_, clear_, excel_}) filters->addWidget(b);
    filters->addStretch(1);
    layout->addLayout(filters);

    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("invGrid"));
    grid_->setModel(model_);
    // Editing needs the add or the save right; pickPartner checks this too before looking up.
    grid_->setEditable(rights().canAdd || rights().canSave);
    grid_->setTempFolder(session().folders.tempFolder);
    // The delegate wraps whatever delegate the grid has at this point, so it must be set after
    // setModel.
    grid_->setItemDelegateForColumn(model_->gridColumnIndex(kPartnerColumn),
                                    new PartnerCellDelegate(grid_->itemDelegate(), grid_, [this](int row) { pickPartner(row); }));
    // Thirteen widths, one per model column in the order declared above.
    const int widths[]{48, 48, 64, 96, 80, 80, 80, 84, 70, 84, 44, 56, 100};
    for (int i = 0; i < int(std::size(widths)); ++i) grid_->setColumnWidth(i, widths[i]);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);

    auto *totals = new QHBoxLayout;
    totals->setSpacing(6);
    amountTotal_ = totalBox(QStringLiteral("amountTotal"), panel());
    taxTotal_ = totalBox(QStringLiteral("taxTotal"), panel());
    totalTotal_ = totalBox(QStringLiteral("totalTotal"), panel());
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("合計："), panel()));
    totals->addWidget(new QLabel(QStringLiteral("金額"), panel()));
    totals->addWidget(amountTotal_);
    totals->addWidget(new QLabel(QStringLiteral("+ 稅額"), panel()));
    totals->addWidget(taxTotal_);
    totals->addWidget(new QLabel(QStringLiteral("= 總額"), panel()));
    totals->addWidget(totalTotal_);
    layout->addLayout(totals);

    // The print button's menu.
    auto *printMenu = new QMenu(this);
    dailyReport_ = printMenu->addAction(QStringLiteral("&列印日報表"));
    connect(dailyReport_, &QAction::triggered, this, [this] { printDailyReport(); });
    // With MenuButtonPopup the button keeps its own click and shows the menu from its arrow.
    toolbar()->printButton()->setMenu(printMenu);
    toolbar()->printButton()->setPopupMode(QToolButton::MenuButtonPopup);

    connect(query_, &QPushButton::clicked, this, &TaxRegisterWindow::list);
    connect(load_, &QPushButton::clicked, this, &TaxRegisterWindow::loadInvoices);
    connect(clear_, &QPushButton::clicked, this, &TaxRegisterWindow::clearAll);
    connect(excel_, &QPushButton::clicked, this, &TaxRegisterWindow::exportExcel);
    // Every cell change goes through rowEdited, which adjusts the row and then the totals.
    connect(rows_, &RecordSet::rowChanged, this, &TaxRegisterWindow::rowEdited);
    // Any change in the number of rows reworks the totals.
    connect(rows_, &RecordSet::reset, this, [this] { refreshTotals(); });
    connect(rows_, &RecordSet::rowInserted, this, [this](int) { refreshTotals(); });
    connect(rows_, &RecordSet::rowRemoved, this, [this](int) { refreshTotals(); });
    // State changes re-enable the buttons and the toolbar.
    connect(rows_, &RecordSet::stateChanged, this, [this](DataState) { refresh(); });
    // The row check skips setCurrentIndex when the grid already sits on that row, which would
    // otherwise move the cursor back to column 0.
    connect(rows_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row) grid_->setCurrentIndex(model_->index(row, 0));
        refresh();
    });
    // With the connection above this links grid and record set both ways; each side only moves
    // when the row differs, which stops the loop.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) rows_->setCurrent(i.row());
    });

    // The period of today to begin with.
    const TaxPeriod period = taxPeriodOf(QDate::currentDate());
    from_->setText(period.from);
    to_->setText(period.to);
    // The window opens listing the current period.
    list();
}

// The grid goes in the destructor's body, before any child of the window such as model_ and rows_
// is destroyed.
TaxRegisterWindow::~TaxRegisterWindow() { delete grid_; }

// The session's own application folder wins; the folders setting is used only when it is empty.
QString TaxRegisterWindow::appDir() const { return session().appDir.isEmpty() ? session().folders.appDir : session().appDir; }

QString TaxRegisterWindow::templatePath() const { return QDir::cleanPath(QDir(appDir()).filePath(QStringLiteral("srep/invlist1.xml"))); }

void TaxRegisterWindow::dbError(const DbError &e) { showMessage(this, MessageKind::Error, kDataError, e.text()); }

// Pending rows count as editing even in Browse; list, load, clear, delete and closing all check
// this.
bool TaxRegisterWindow::editing() const { return rows_->state() != DataState::Browse || rows_->hasChanges(); }

QString TaxRegisterWindow::amountTotalText() const { return amountTotal_->text(); }
QString TaxRegisterWindow::taxTotalText() const { return taxTotal_->text(); }
QString TaxRegisterWindow::totalTotalText() const { return totalTotal_->text(); }

// Both dates are read before the check, so one message covers either date being wrong.
std::optional<TaxRegisterFilter> TaxRegisterWindow::filter()
{
    const std::optional<QString> from = typedRocDate(from_), to = typedRocDate(to_);
    if (!from || !to) {
        showMessage(this, MessageKind::Error, kDataError, QStringLiteral("日期格式錯誤"));
        return std::nullopt;
    }
    // The company comes from the session; kind and category pass their text as shown, empty for
    // all.
    return TaxRegisterFilter{session().comp, *from, *to, kind_->currentText(), category_->currentText()};
}

void TaxRegisterWindow::list()
{
    // While rows are pending, listing does nothing rather than replace them.
    if (editing()) return;
    const auto f = filter();
    if (!f) return;
    try {
        loadTaxRegister(*rows_, db_, *f);
        // listed_ changes only after a successful load, so on a database error the report keeps
        // the last good filter.
        listed_ = *f;
    } catch (const DbError &e) {
        dbError(e);
    }
    // Columns are set for the chosen category even after an error.
    showColumnsFor(f->category);
    refresh();
}

void TaxRegisterWindow::showColumnsFor(const QString &category)
{
    // Purchases carry the supplier's own number; it is not filed.
    const bool purchases = category == taxcat::Purchase || category == taxcat::PurchaseReturn;
    // Purchases and purchase returns hide cus_inv; any other category, the empty one included,
    // shows it.
    grid_->setColumnHidden(model_->gridColumnIndex(QStringLiteral("cus_inv")), purchases);
}

void TaxRegisterWindow::loadInvoices()
{
    // Loading needs the add right and nothing pending.
    if (editing() || !rights().canAdd) return;
    const auto f = filter();
    if (!f) return;
    // The category is checked before any question is asked.
    if (auto r = checkLoadCategory(f->category)) {
        showRefusal(this, *r);
        return;
    }
    // Only users with the delete right are asked; the first No stops the second question and
    // clearFirst is false.
    const bool clearFirst =
        rights().canDelete && askYesNo(this, MessageKind::Confirmation, kClearCaption, QStringLiteral("確定要清除嗎?")) &&
        askYesNo(this, MessageKind::Warning, kClearCaption, QStringLiteral("清除後整期資料都會不見!!"));
    try {
        // The wait cursor is restored on both paths before any message box, so no message shows
        // under it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto r = loadTaxRegisterFromDocuments(db_, *f, clearFirst);
        QApplication::restoreOverrideCursor();
        // Only a refusal alternative of the result is shown; any other outcome just leads to the
        // listing below.
        if (const auto *refusal = std::get_if<Refusal>(&r)) showRefusal(this, *refusal);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        dbError(e);
    }
    // The list is reloaded even after a refusal or error, to show what the database now holds.
    list();
}

void TaxRegisterWindow::clearAll()
{
    if (editing() || !rights().canDelete) return;
    const auto f = filter();
    if (!f) return;
    // Either No stops before anything is touched.
    if (!askYesNo(this, MessageKind::Confirmation, kClearCaption, QStringLiteral("確定要清除嗎?")) ||
        !askYesNo(this, MessageKind::Warning, kClearCaption, QStringLiteral("清除後整期資料都會不見!!")))
        return;
    try {
        // commit is reached only when clearTaxRegister returned without throwing.
        Transaction tx(db_);
        clearTaxRegister(db_, *f);
        tx.commit();
    } catch (const DbError &e) {
        dbError(e);
    }
    list();
}

void TaxRegisterWindow::exportExcel() { grid_->exportXlsx(); }

QString TaxRegisterWindow::partnerKind(int row) const
{
    // Rows whose inv_st begins with the purchase category look up suppliers ("S"); all others look
    // up customers ("C").
    return rows_->text(row, QStringLiteral("inv_st")).startsWith(taxcat::Purchase) ? QStringLiteral("S") : QStringLiteral("C");
}

void TaxRegisterWindow::pickPartner(int row)
{
    // An out-of-range row or a read-only grid ends the lookup at once.
    if (row < 0 || row >= rows_->count() || !grid_->isEditable()) return;
    const QString kind = partnerKind(row);
    // The lookup is limited to the session's company and the row's partner kind; nullopt means
    // nothing was picked.
    const auto partner = PartnerLookup::pick(this, db_, session().comp, kind);
    if (partner) fillPartner(row, *partner);
}

void TaxRegisterWindow::fillPartner(int row, const QSqlRecord &partner)
{
    // The four fields are copied by name from the picked partner record.
    const auto v = [&](const char *c) { return partner.value(QLatin1String(c)).toString(); };
    rows_->setValue(row, QStringLiteral("cus_no"), v("cus_no"));
    rows_->setValue(row, QStringLiteral("inv_cus"), v("cus_name"));
    rows_->setValue(row, QStringLiteral("cus_inv"), v("cus_inv"));
    rows_->setValue(row, QStringLiteral("cus_title"), v("cus_title"));
}

void TaxRegisterWindow::rowEdited(int row, int column)
{
    // Edits that come back here while the row is being adjusted, from taxRowEdited or fillPartner,
    // only refresh totals, so one user edit adjusts its row once.
    if (adjusting_) {
        refreshTotals();
        return;
    }
    adjusting_ = true;
    // A column outside the record set's columns, such as -1, gives an empty name.
    const QString name = column >= 0 && column < rows_->columns().size() ? rows_->columns()[column] : QString();
    taxRowEdited(*rows_, row, name);
    if (name.compare(kPartnerColumn, Qt::CaseInsensitive) == 0) {
        // A number typed by hand brings the partner's tax number and names, when it is one.
        const QString no = rows_->text(row, kPartnerColumn).trimmed();
        try {
            // An empty number skips the lookup; a number with no partner leaves the other fields
            // as they were.
            if (const auto p = no.isEmpty() ? std::nullopt : findPartnerByNumber(db_, session().comp, partnerKind(row), no))
                fillPartner(row, *p);
        } catch (const DbError &e) {
            dbError(e);
        }
    }
    // The flag is cleared even after a caught database error, so later edits are adjusted again.
    adjusting_ = false;
    refreshTotals();
    refresh();
}

void TaxRegisterWindow::refreshTotals()
{
    // The totals are kept in totals_ for the report as well as shown.
    totals_ = taxTotals(*rows_);
    amountTotal_->setText(formatByMask(totals_.amount, moneyMask_));
    taxTotal_->setText(formatByMask(totals_.tax, moneyMask_));
    totalTotal_->setText(formatByMask(totals_.total, moneyMask_));
}

void TaxRegisterWindow::refresh()
{
    DataState s = rows_->state();
    // Browse with pending changes is passed on as Edit, so the window shows rows waiting to be
    // saved.
    if (s == DataState::Browse && rows_->hasChanges()) s = DataState::Edit;
    setDataState(s, false);
    // The list is replaced by these: not while rows wait to be saved.
    const bool browse = !editing();
    query_->setEnabled(browse);
    load_->setEnabled(browse && rights().canAdd);
    clear_->setEnabled(browse && rights().canDelete);
}

void TaxRegisterWindow::adjustToolbar(TaskToolbar *bar)
{
    const DataState s = dataState();
    const int row = rows_->current();
    // Prior needs Browse and a current row past the first; -1 means no current row.
    bar->priorButton()->setEnabled(s == DataState::Browse && row > 0);
    // With 3 rows and row 2 current, 3 < 3 fails and Next is disabled.
    bar->nextButton()->setEnabled(s == DataState::Browse && row >= 0 && row + 1 < rows_->count());
    // Only one new row at a time: insert is off while one is pending.
    bar->insertButton()->setEnabled(s != DataState::Insert && rights().canAdd);
    bar->deleteButton()->setEnabled(s == DataState::Browse && row >= 0 && rights().canDelete);
    // Lock and unlock are never offered here.
    for (QToolButton *b : {bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

void TaxRegisterWindow::onInsert()
{
    // A second insert while one is pending does nothing.
    if (!rights().canAdd || rows_->state() == DataState::Insert) return;
    try {
        // The new row takes the chosen kind, category and today's date; a database error stops
        // before the cursor moves.
        rows_->append(newTaxRow(db_, *rows_, session().comp, kind_->currentText(), category_->currentText(), QDate::currentDate()));
    } catch (const DbError &e) {
        dbError(e);
        return;
    }
    // The cursor goes to the new row's invoice number, the first thing to type.
    grid_->setCurrentIndex(model_->index(rows_->current(), model_->gridColumnIndex(QStringLiteral("inv_no"))));
    grid_->setFocus();
    refreshTotals();
    refresh();
}

void TaxRegisterWindow::onPost()
{
    if (!editing()) return;
    // Without the save right, only a pending insert can be posted.
    if (!rights().canSave && rows_->state() != DataState::Insert) return;
    // A cell still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
    // Totals and buttons are refreshed whether or not the save was refused.
    if (auto r = saveTaxRegister(db_, *rows_, session().comp)) showRefusal(this, *r);
    refreshTotals();
    refresh();
}

void TaxRegisterWindow::onDelete()
{
    const int row = rows_->current();
    // Deleting requires nothing pending, because the save below writes the whole record set.
    if (row < 0 || !rights().canDelete || editing()) return;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    // The row is removed in the record set and saved at once; on refusal cancel drops the pending
    // removal.
    rows_->remove(row);
    if (auto r = saveRecordSets(db_, {rows_})) {
        showRefusal(this, *r);
        rows_->cancel();
    }
    refreshTotals();
    refresh();
}

void TaxRegisterWindow::onCancel()
{
    // Cancel drops every pending edit and insert of the record set.
    rows_->cancel();
    refreshTotals();
    refresh();
}

void TaxRegisterWindow::onPrior()
{
    // Moving is allowed only while browsing, so an unsaved row is never left behind.
    if (rows_->state() == DataState::Browse) rows_->prior();
}

void TaxRegisterWindow::onNext()
{
    if (rows_->state() == DataState::Browse) rows_->next();
}

// The print button's own click gives the daily report in preview.
void TaxRegisterWindow::onPrint() { printDailyReport(); }

bool TaxRegisterWindow::printDailyReport(ReportTarget target, const QString &pdfPath)
{
    // Without the print right nothing is printed and false is returned.
    if (!rights().canPrint) return false;
    report::Report r;
    if (!loadReport(this, r, templatePath())) return false;
    // The dataset carries every row in order with its raw values, not the grid's formatted text.
    report::Dataset rows(QStringLiteral("inv"), rows_->columns());
    for (int i = 0; i < rows_->count(); ++i) {
        QVariantList values;
        for (int c = 0; c < rows_->columns().size(); ++c) values << rows_->valueAt(i, c);
        rows.addRow(values);
    }
    r.addDataset(rows);
    // The headings come from listed_, not the filter boxes, so a filter changed but not yet listed
    // does not mislabel the report; an empty kind or category prints as 全部.
    const QVariantMap vars{{QStringLiteral("comp_title"), session().companyValue(QStringLiteral("comp_title"))},
                           {QStringLiteral("title"), QStringLiteral("發票統計")},
                           {QStringLiteral("date1"), listed_.from},
                           {QStringLiteral("date2"), listed_.to},
                           {QStringLiteral("inv_type"), listed_.kind.isEmpty() ? QStringLiteral("全部") : listed_.kind},
                           {QStringLiteral("inv_st"), listed_.category.isEmpty() ? QStringLiteral("全部") : listed_.category},
                           {QStringLiteral("sum_amou"), totals_.amount},
                           {QStringLiteral("sum_tax"), totals_.tax},
                           {QStringLiteral("sum_total"), totals_.total},
                           {QStringLiteral("sfor1"), moneyMask_}};
    r.setVariables(vars);
    return runReport(this, r, target, pdfPath);
}

void TaxRegisterWindow::closeEvent(QCloseEvent *event)
{
    // Answering No to leaving keeps the window open with its rows.
    if (editing() && !askLeave(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace orbel
