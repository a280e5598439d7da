// The repair job window's layout: the header, the five tabs with their grids
// and buttons, the totals, and the drop-downs' lists.

#include "repair_job_window.h"

#include "service/service_list_queries.h"
#include "masters/categories.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {

// Right-aligned so each caption sits against its field.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A field with a button (or a second field) beside it.
QWidget *withBeside(QWidget *field, QWidget *beside, QWidget *parent)
{
    // No margins, so a field with a button lines up with plain fields. The field takes the spare
    // width; the widget beside it keeps its own size.
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(field, 1);
    h->addWidget(beside);
    return w;
}

// Caption and field in the slot of a row of four.
void place(QGridLayout *g, int row, int slot, const QString &caption, QWidget *field, int span = 1)
{
    // Each slot takes two grid columns: the caption at 2*slot and the field from 2*slot+1,
    // spanning 2*span-1 columns. Example: slot 1 puts the caption in column 2 and the field in
    // column 3. A span of 2 at slot 0 puts the field across columns 1 to 3.
    g->addWidget(captionLabel(caption, field->parentWidget()), row, 2 * slot);
    g->addWidget(field, row, 2 * slot + 1, 1, 2 * span - 1);
}

GridColumn textColumn(const char *column, const char *caption, bool editable, int maxLength = 50)
{
    GridColumn c{QString::fromLatin1(column), QString::fromUtf8(caption), editable, QString()};
    // Only an editable column carries a length limit; a read-only one gets 0.
    c.maxLength = editable ? maxLength : 0;
    return c;
}

GridColumn figureColumn(const char *column, const char *caption, bool editable, const QString &mask, const QString &pattern)
{
    // Figures are right-aligned with the given mask. The typing pattern is kept only when the
    // column is editable.
    return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), editable, mask,
                      Qt::AlignRight | Qt::AlignVCenter, editable ? pattern : QString()};
}

// A cell typed into or chosen from a pick list that may change with the row.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    // The choices function is called each time an editor opens, so the list follows the row at
    // that moment.
    ChoiceDelegate(std::function<QStringList(const QModelIndex &)> choices, QObject *parent)
        : QStyledItemDelegate(parent), choices_(std::move(choices))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *box = new QComboBox(parent);
        // Editable, so a value not in the list can still be typed.
        box->setEditable(true);
        box->addItems(choices_(index));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QComboBox *>(editor)->currentText();
        // Writes only a changed text, so opening and leaving a cell does not set the model or
        // start the change handlers.
        if (text != index.data(Qt::EditRole).toString()) model->setData(index, text);
    }

private:
    std::function<QStringList(const QModelIndex &)> choices_;
};

}  // namespace

QPushButton *RepairJobWindow::namedButton(const QString &name, const QString &text, QWidget *parent)
{
    // Kept in buttons_ under the same name it gets as its object name.
    QPushButton *b = fieldButton(text, parent);
    b->setObjectName(name);
    buttons_.insert(name, b);
    return b;
}

// The column beside a line grid: its buttons, then the lines' cost, which
// shows only with the see-cost right.
QVBoxLayout *RepairJobWindow::lineSide(QWidget *page, const std::vector<std::pair<QString, QString>> &buttons,
                                       const QString &costCaption, const QString &costColumn)
{
    auto *side = new QVBoxLayout;
    for (const auto &[name, text] : buttons) side->addWidget(namedButton(name, text, page));
    side->addStretch(1);
    auto *caption = new QLabel(costCaption, page);
    // The cost field comes from fields_ bound to costColumn and is moved onto the page. Both it
    // and its caption join costWidgets_.
    QLineEdit *cost = fields_->number(costColumn, session().amountFormat);
    cost->setParent(page);
    side->addWidget(caption);
    side->addWidget(cost);
    costWidgets_ << caption << cost;
    return side;
}

ColorGrid *RepairJobWindow::lineGrid(RecordSetModel *model, QWidget *parent, const QString &objectName)
{
    auto *grid = new ColorGrid(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setEditable(true);
    grid->setTempFolder(session().folders.tempFolder);
    RecordSet *set = model->recordSet();
    // Keeps the record set's current row in step with the grid's cursor; the removers read
    // current(). Set only when it differs.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [set](const QModelIndex &i) {
        if (i.isValid() && i.row() != set->current()) set->setCurrent(i.row());
    });
    return grid;
}

QWidget *RepairJobWindow::buildHeader()
{
    auto *box = new QWidget(panel());
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Header rows hold four caption-field slots, eight grid columns in all.
    const QStringList taxTypes{QStringLiteral("免稅"), QStringLiteral("外加"), QStringLiteral("內含")};

    QLineEdit *date = fields_->edit(QStringLiteral("ser_date"), 10);
    // Queued, so enterDate runs after the focus change that ended the edit has finished.
    connect(date, &QLineEdit::editingFinished, this, &RepairJobWindow::enterDate, Qt::QueuedConnection);
    place(g, 0, 0, QStringLiteral("日期"), withBeside(date, namedButton(QStringLiteral("date"), QStringLiteral("日期"), box), box));

    // The number box is the window's own: typed while adding it is the new
    // job's number, else the start of a number to jump to.
    numberBox_ = new QLineEdit(box);
    numberBox_->setObjectName(QStringLiteral("ser_no"));
    limitLength(numberBox_, 50);
    // textEdited comes from typing only, not from setText, so showing a job's number never writes
    // ser_no.
    connect(numberBox_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (adding_) {
            job_.set(QStringLiteral("ser_no"), text);
            refreshControls();
        }
    });
    // Enter walks on to the next field, so leaving the box is what jumps.
    connect(numberBox_, &QLineEdit::editingFinished, this, [this] {
        // Compared with the number shown, so tabbing through the box without a change does not
        // reload.
        if (!adding_ && numberBox_->text() != shownNumber()) jumpToNumber(numberBox_->text());
    }, Qt::QueuedConnection);
    place(g, 0, 1, QStringLiteral("單號"),
          withBeside(numberBox_, namedButton(QStringLiteral("browse"), QStringLiteral("瀏覽"), box), box));

    QLineEdit *customer = fields_->edit(QStringLiteral("ser_ip"), 50);
    connect(customer, &QLineEdit::editingFinished, this, &RepairJobWindow::enterCustomer, Qt::QueuedConnection);
    place(g, 0, 2, QStringLiteral("客戶編號"),
          withBeside(customer, namedButton(QStringLiteral("customer"), QStringLiteral("瀏覽"), box), box));
    place(g, 0, 3, QStringLiteral("客戶名稱"), fields_->edit(QStringLiteral("ser_name"), 50));

    place(g, 1, 0, QStringLiteral("聯絡人"), fields_->edit(QStringLiteral("ser_att"), 50));
    place(g, 1, 1, QStringLiteral("電話"), fields_->edit(QStringLiteral("ser_tel1"), 50));
    place(g, 1, 2, QStringLiteral("手機"), fields_->edit(QStringLiteral("ser_mobile"), 50));
    place(g, 1, 3, QStringLiteral("地址"),
          withBeside(fields_->edit(QStringLiteral("ser_add"), 50), namedButton(QStringLiteral("address"), QStringLiteral("地址"), box),
                     box));

    place(g, 2, 0, QStringLiteral("稅別"), fields_->combo(QStringLiteral("ser_invtype"), taxTypes));
    place(g, 2, 1, QStringLiteral("統編"), fields_->edit(QStringLiteral("ser_invname"), 50));
    place(g, 2, 2, QStringLiteral("發票號碼"), fields_->edit(QStringLiteral("ser_ivno"), 50));
    place(g, 2, 3, QStringLiteral("發票日期"),
          withBeside(fields_->edit(QStringLiteral("ser_invdate"), 10),
                     namedButton(QStringLiteral("invoiceDate"), QStringLiteral("日期"), box), box));

    place(g, 3, 0, QStringLiteral("聯式"),
          fields_->combo(QStringLiteral("ser_invtype1"), {QStringLiteral("二聯式"), QStringLiteral("三聯式")}));
    place(g, 3, 1, QStringLiteral("發票開立方式"),
          fields_->combo(QStringLiteral("ser_invp"), {QStringLiteral("手開"), QStringLiteral("列印")}));
    QComboBox *currency = fields_->combo(QStringLiteral("ser_cash"));
    // Currency and rate are shown but not edited here.
    currency->setEnabled(false);
    QLineEdit *rate = fields_->number(QStringLiteral("ser_cash1"), QStringLiteral("0.0000"));
    rate->setEnabled(false);
    place(g, 3, 2, QStringLiteral("幣別"), withBeside(currency, rate, box));
    QLineEdit *plate = fields_->edit(QStringLiteral("car_no"), 50);
    place(g, 3, 3, QStringLiteral("車牌號碼"),
          withBeside(plate, namedButton(QStringLiteral("vehicle"), QStringLiteral("瀏覽"), box), box));

    place(g, 4, 0, QStringLiteral("保養類別"),
          withBeside(fields_->edit(QStringLiteral("ser_type"), 50, true),
                     namedButton(QStringLiteral("package"), QStringLiteral("選取"), box), box));
    place(g, 4, 1, QStringLiteral("負責維修"), fields_->combo(QStringLiteral("ser_user")));
    place(g, 4, 2, QStringLiteral("零件倉庫"), fields_->combo(QStringLiteral("ser_store")));
    auto *actions = new QWidget(box);
    auto *ah = new QHBoxLayout(actions);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(2);
    for (const auto &[name, text] : {std::pair{"issueInvoice", "開立發票"}, {"voidInvoice", "發票作廢"}, {"quickJob", "快速開單"}})
        ah->addWidget(namedButton(QLatin1String(name), QString::fromUtf8(text), actions));
    // The three action buttons fill columns 6 and 7 of row 4, the fourth slot.
    g->addWidget(actions, 4, 6, 1, 2);

    for (const auto &[row, who, when, caption] :
         {std::tuple{5, "ser_save", "ser_savetime", "登錄人"}, {5, "ser_lock", "ser_locktime", "覆核人"}}) {
        // Both pairs sit on row 5: ser_save in slot 0, ser_lock in slot 1. Each pairs who with
        // when, using the same trailing true flag as the brand fields.
        const int slot = QLatin1String(who) == QLatin1String("ser_save") ? 0 : 1;
        place(g, row, slot, QString::fromUtf8(caption),
              withBeside(fields_->edit(QLatin1String(who), 0, true), fields_->edit(QLatin1String(when), 0, true), box));
    }
    // The rate is kept with the job but not shown.
    QLineEdit *taxRate = fields_->number(QStringLiteral("ser_rate"), QString());
    // Bound through fields_ like the other fields, so it is parented here even though it is
    // hidden.
    taxRate->setParent(box);
    taxRate->hide();
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
    return box;
}

QWidget *RepairJobWindow::buildVehicleTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *top = new QGridLayout;
    place(top, 0, 0, QStringLiteral("車主名稱"), fields_->edit(QStringLiteral("car_name"), 255));
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    v->addLayout(top);

    auto *state = new QGroupBox(QStringLiteral("維修狀況"), page);
    auto *sg = new QGridLayout(state);
    place(sg, 0, 0, QStringLiteral("進廠時間"), fields_->edit(QStringLiteral("ser_intime"), 50));
    place(sg, 0, 1, QStringLiteral("預出時間"), fields_->edit(QStringLiteral("ser_outtime"), 50));
    place(sg, 1, 0, QStringLiteral("目前狀態"), fields_->combo(QStringLiteral("ser_state")));
    place(sg, 1, 1, QStringLiteral("里程數"), fields_->edit(QStringLiteral("car_mm"), 50));
    QPlainTextEdit *memo = fields_->text(QStringLiteral("ser_memo"));
    memo->setMaximumHeight(70);
    place(sg, 2, 0, QStringLiteral("故障原因"), memo, 2);
    v->addWidget(state);

    auto *car = new QGroupBox(QStringLiteral("車輛資料"), page);
    auto *cg = new QGridLayout(car);
    int i = 0;
    for (const auto &[column, caption, readOnly] :
         {std::tuple{"car_brand", "廠牌", true}, {"car_kind", "車型", true}, {"car_type", "車種", true},
          {"car_color", "顏色", true}, {"car_year", "年份", false}, {"car_cc", "排氣量", false},
          {"engine_no", "引擎號碼", false}, {"body_no", "車身號碼", false}}) {
        // Two vehicle fields to a row. Example: i = 5 (排氣量) goes to row 2, slot 1.
        place(cg, i / 2, i % 2, QString::fromUtf8(caption), fields_->edit(QLatin1String(column), 50, readOnly));
        ++i;
    }
    v->addWidget(car);
    v->addStretch(1);
    return page;
}

QWidget *RepairJobWindow::buildServicesTab()
{
    const Session &s = session();
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    servicesModel_ = new RecordSetModel(&job_.services,
                                        {textColumn("item_cat", "維修類別", false), textColumn("item_name", "維修項目", true),
                                         figureColumn("item_p", "金額", true, s.amountFormat, s.amountPattern),
                                         textColumn("item_memo", "備註", true, 255),
                                         figureColumn("item_cost", "成本", true, s.amountFormat, s.amountPattern)},
                                        this);
    servicesGrid_ = lineGrid(servicesModel_, page, QStringLiteral("servicesGrid"));
    // Name and memo (columns 1 and 3) are 200 wide, the rest 100.
    for (int c = 0; c < 5; ++c) servicesGrid_->setColumnWidth(c, c == 1 || c == 3 ? 200 : 100);
    // Column 4 is the cost.
    servicesGrid_->setColumnHidden(4, !rights().canSeeCost);
    servicesGrid_->setEnterHandler([this](const QModelIndex &at) { return recomputeEnterAt(at); });
    servicesGrid_->setItemDelegateForColumn(
        1, new ChoiceDelegate([this](const QModelIndex &i) { return serviceNames(i.row()); }, servicesGrid_));
    h->addWidget(servicesGrid_, 1);
    h->addLayout(lineSide(page, {{QStringLiteral("addService"), QStringLiteral("新增")}, {QStringLiteral("removeService"), QStringLiteral("刪除")}},
                          QStringLiteral("服務成本"), QStringLiteral("ser_cost1")));
    return page;
}

QWidget *RepairJobWindow::buildPartsTab()
{
    const Session &s = session();
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    partsModel_ = new RecordSetModel(&job_.parts,
                                     {textColumn("stock_sn", "序號", false), textColumn("item_no", "產品編號", true),
                                      textColumn("item_name", "產品名稱", true, 255),
                                      figureColumn("item_q", "數量", true, s.qtyFormat, s.qtyPattern),
                                      textColumn("item_ps", "單位", false),
                                      figureColumn("item_p0", "訂價", false, s.priceFormat, s.pricePattern),
                                      figureColumn("item_p", "單價", true, s.priceFormat, s.pricePattern),
                                      figureColumn("item_s", "小計", false, s.amountFormat, s.amountPattern),
                                      textColumn("item_memo", "備註", true, 255),
                                      figureColumn("item_cost", "成本", true, s.priceFormat, s.pricePattern),
                                      // Kept with the line, not shown.
                                      figureColumn("item_dis", "折數", true, QStringLiteral("0"), QStringLiteral("%.1f")),
                                      textColumn("stock_area", "儲位", false),
                                      figureColumn("stock_num", "庫存異動", false, s.qtyFormat, s.qtyPattern)},
                                     this);
    partsGrid_ = lineGrid(partsModel_, page, QStringLiteral("partsGrid"));
    // One width for each of the thirteen columns. The loop runs to columnCount, so a column added
    // to the model needs a width here.
    const int widths[] = {45, 110, 180, 60, 50, 80, 80, 90, 140, 80, 50, 60, 60};
    for (int c = 0; c < partsModel_->columnCount(); ++c) partsGrid_->setColumnWidth(c, widths[c]);
    // Column 9 is item_cost. Columns 10 to 12 (discount, location, stock change) are always
    // hidden.
    partsGrid_->setColumnHidden(9, !rights().canSeeCost);
    for (int c : {10, 11, 12}) partsGrid_->setColumnHidden(c, true);
    partsGrid_->setEnterHandler([this](const QModelIndex &at) { return partsEnterAt(at); });
    // The product picker from the number's and the name's cells.
    connect(partsGrid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (!i.isValid()) return;
        const QString column = partsModel_->gridColumn(i.column()).column;
        if (column == QStringLiteral("item_no") || column == QStringLiteral("item_name"))
            QMetaObject::invokeMethod(this, [this] { pickParts(); }, Qt::QueuedConnection);
    });
    h->addWidget(partsGrid_, 1);
    h->addLayout(lineSide(page,
                          {{QStringLiteral("addPart"), QStringLiteral("新增")}, {QStringLiteral("removePart"), QStringLiteral("刪除")},
                           {QStringLiteral("partStock"), QStringLiteral("庫存查詢")}},
                          QStringLiteral("零件成本"), QStringLiteral("ser_cost2")));
    return page;
}

QWidget *RepairJobWindow::buildReceiptsTab()
{
    const Session &s = session();
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    receiptsModel_ = new RecordSetModel(&job_.receipts,
                                        {textColumn("ser_date", "收款日期", true, 10),
                                         figureColumn("ser_num", "金額", true, s.amountFormat, s.amountPattern),
                                         textColumn("ser_type", "收款類別", true), textColumn("ser_user", "收款人", true),
                                         textColumn("ser_memo", "備註", true, 255)},
                                        this);
    receiptsGrid_ = lineGrid(receiptsModel_, page, QStringLiteral("receiptsGrid"));
    for (int c = 0; c < 5; ++c) receiptsGrid_->setColumnWidth(c, c == 4 ? 180 : 90);
    receiptsGrid_->setEnterHandler([this](const QModelIndex &at) { return recomputeEnterAt(at); });
    // The lambdas read payKinds_ and users_ when an editor opens, so the lists filled by loadLists
    // are the ones offered.
    receiptsGrid_->setItemDelegateForColumn(2, new ChoiceDelegate([this](const QModelIndex &) { return payKinds_; }, receiptsGrid_));
    receiptsGrid_->setItemDelegateForColumn(3, new ChoiceDelegate([this](const QModelIndex &) { return users_; }, receiptsGrid_));
    h->addWidget(receiptsGrid_, 3);
    auto *side = new QVBoxLayout;
    side->addWidget(namedButton(QStringLiteral("addReceipt"), QStringLiteral("新增"), page));
    side->addWidget(namedButton(QStringLiteral("removeReceipt"), QStringLiteral("刪除"), page));
    side->addStretch(1);
    h->addLayout(side);

    auto *settled = new QGroupBox(QStringLiteral("已沖帳明細查詢"), page);
    auto *sv = new QVBoxLayout(settled);
    // Three read-only columns: date, receipt number and amount of what has been settled.
    settlementsModel_ = new QStandardItemModel(0, 3, this);
    settlementsModel_->setHorizontalHeaderLabels({QStringLiteral("收款日期"), QStringLiteral("收款單號"), QStringLiteral("收款金額")});
    settlementsGrid_ = new ColorGrid(settled);
    settlementsGrid_->setObjectName(QStringLiteral("settlementsGrid"));
    settlementsGrid_->setModel(settlementsModel_);
    settlementsGrid_->setEditable(false);
    sv->addWidget(settlementsGrid_);
    h->addWidget(settled, 2);
    return page;
}

QWidget *RepairJobWindow::buildHistoryTab()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    historyModel_ = new RecordSetModel(&job_.history,
                                       {textColumn("ser_date", "處理日期", true, 10), textColumn("item_state", "維修狀況", true),
                                        textColumn("item_memo", "維修說明", true, 255), textColumn("item_user", "維修人員", true)},
                                       this);
    historyGrid_ = lineGrid(historyModel_, page, QStringLiteral("historyGrid"));
    for (int c = 0; c < 4; ++c) historyGrid_->setColumnWidth(c, c == 2 ? 300 : 100);
    // Column 1 offers the states, column 3 the users, both read when the editor opens.
    historyGrid_->setItemDelegateForColumn(1, new ChoiceDelegate([this](const QModelIndex &) { return states_; }, historyGrid_));
    historyGrid_->setItemDelegateForColumn(3, new ChoiceDelegate([this](const QModelIndex &) { return users_; }, historyGrid_));
    h->addWidget(historyGrid_, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(namedButton(QStringLiteral("addHistory"), QStringLiteral("新增"), page));
    side->addWidget(namedButton(QStringLiteral("removeHistory"), QStringLiteral("刪除"), page));
    side->addStretch(1);
    h->addLayout(side);
    return page;
}

QWidget *RepairJobWindow::buildTotals()
{
    auto *box = new QWidget(panel());
    auto *g = new QHBoxLayout(box);
    g->setContentsMargins(0, 4, 0, 0);
    // Each total is a caption followed by its number field, bound by column and in the amount
    // format.
    for (const auto &[column, caption] : {std::pair{"ser_sum", "合計"}, {"ser_text", "稅金"}, {"ser_total", "總計"},
                                           {"ser_re", "已收款"}, {"ser_ar", "未收款"}}) {
        g->addWidget(captionLabel(QString::fromUtf8(caption), box));
        QLineEdit *e = fields_->number(QLatin1String(column), session().amountFormat);
        e->setParent(box);
        g->addWidget(e);
    }
    return box;
}

void RepairJobWindow::loadLists()
{
    const QString comp = session().comp;
    // Every query takes the company as its only parameter and yields its first column as text.
    const auto read = [this, &comp](const QString &sql) {
        QStringList items;
        for (const QSqlRecord &r : db_.rows(sql, {comp})) items << r.value(0).toString();
        return items;
    };
    // A database error stops the loading where it happens: lists read before it stay, the rest
    // keep what they had, and one message is shown.
    try {
        users_ = read(QStringLiteral("select user_name from account where comp = ? order by user_no"));
        states_ = categoryNames(db_, comp, QStringLiteral("S"));
        // The three fixed kinds come first, then the company's mpay categories.
        payKinds_ = QStringList{QStringLiteral("現金"), QStringLiteral("刷卡"), QStringLiteral("其他")} +
                    categoryNames(db_, comp, QStringLiteral("mpay"));
        fields_->setChoices(QStringLiteral("ser_user"), users_);
        fields_->setChoices(QStringLiteral("ser_store"), read(QStringLiteral("select store_no from store where comp = ? order by store_no")));
        fields_->setChoices(QStringLiteral("ser_cash"), read(QStringLiteral("select cuery_no from cuery where comp = ? order by cuery_no")));
        // A leading empty entry lets a job have no state.
        fields_->setChoices(QStringLiteral("ser_state"), QStringList{QString()} + states_);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
}

QStringList RepairJobWindow::serviceNames(int row) const
{
    QStringList names;
    // Out-of-range rows get an empty list.
    if (row < 0 || row >= job_.services.count()) return names;
    try {
        const SqlText q = servicesOfCategoryQuery(ctx_.comp, job_.services.text(row, QStringLiteral("item_cat")));
        for (const QSqlRecord &r : runQuery(db_, q)) {
            const QString name = r.value(QStringLiteral("item_name")).toString();
            // A name that comes back more than once is offered once, in the order first seen.
            if (!names.contains(name)) names << name;
        }
    } catch (const DbError &) {
        // No list to offer: the item is typed.
    }
    return names;
}

}  // namespace orbel
