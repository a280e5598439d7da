// The settlement window's layout: the header, the three tabs with their grids
// and buttons, the footer, and the drop-downs' lists.

#include "settlement_window.h"

#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "platform/numbers.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orbel {

// The lines as the settlement shows them: a line whose document was deleted
// says so and is greyed; which cells take typing follows the settlement's step.
class SettlementLinesModel : public RecordSetModel {
public:
    // Wraps the settlement's own lines record set, keeping a pointer to the whole Settlement so
    // data() can ask whether a line's document was deleted; the editable callback is asked per
    // column name each time flags() runs, so editability follows the window's current controls
    // without rebuilding the model.
    SettlementLinesModel(Settlement *s, std::vector<GridColumn> columns, std::function<bool(const QString &)> editable,
                         QObject *parent)
        : RecordSetModel(&s->lines, std::move(columns), parent), s_(s), editable_(std::move(editable))
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A line counts as gone only when the row exists in the settlement's lines, so an index
        // past the end (e.g. while the view still holds rows the set no longer has) is passed
        // straight to the base model without asking lineDocumentGone.
        const bool gone = index.isValid() && index.row() < s_->lines.count() && s_->lineDocumentGone(index.row());
        if (gone && role == Qt::ForegroundRole) return QColor(Qt::gray);
        // Only the 單別 cell carries the "(已刪除)" marker; every other column of a gone line shows its
        // plain value, greyed by the foreground role above.
        if (gone && role == Qt::DisplayRole && gridColumn(index.column()).column == QStringLiteral("stock_type"))
            return RecordSetModel::data(index, role).toString() + QStringLiteral("(已刪除)");
        return RecordSetModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = RecordSetModel::flags(index);
        // The callback can only take editability away: a cell the base model already flags
        // read-only stays read-only whatever the callback answers.
        if (index.isValid() && !editable_(gridColumn(index.column()).column)) f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    // Points at the window's s_; the model is parented to the window, so it is destroyed with the
    // settlement it reads.
    Settlement *s_;
    std::function<bool(const QString &)> editable_;
};

namespace {

QLabel *settlementCaption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Puts a field and a companion widget (button, second edit) in one cell: the field takes the spare
// width (stretch 1), and zero margins keep the pair aligned with single fields in the same grid
// column.
QWidget *settlementPair(QWidget *field, QWidget *beside, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(field, 1);
    h->addWidget(beside);
    return w;
}

// Read-only text columns get a maxLength of 0, editable ones a cap of 50 characters.
GridColumn settlementTextColumn(const char *column, const QString &caption, bool editable)
{
    GridColumn c{QString::fromLatin1(column), caption, editable, QString()};
    c.maxLength = editable ? 50 : 0;
    return c;
}

// Amounts are right-aligned; the typing pattern is kept only for editable columns, so read-only
// amount cells carry an empty pattern.
GridColumn settlementAmountColumn(const char *column, const QString &caption, bool editable, const QString &mask, const QString &pattern)
{
    return GridColumn{QString::fromLatin1(column), caption, editable, mask, Qt::AlignRight | Qt::AlignVCenter,
                      editable ? pattern : QString()};
}

}  // namespace

// Defined here rather than inline in the header because converting SettlementLinesModel* to
// RecordSetModel* needs the complete class, which only this file sees.
RecordSetModel *SettlementWindow::linesModel() const { return linesModel_; }

// The button is findable both by objectName and through button(name); a second call with the same
// name replaces the earlier hash entry.
QPushButton *SettlementWindow::namedButton(const QString &name, const QString &text, QWidget *parent)
{
    QPushButton *b = fieldButton(text, parent);
    b->setObjectName(name);
    buttons_.insert(name, b);
    return b;
}

// The grid follows its record set one way: moving the grid's current row moves the set's current
// record, and the check skips setCurrent when the set is already on that row.
ColorGrid *SettlementWindow::grid(RecordSetModel *model, QWidget *parent, const QString &objectName)
{
    auto *g = new ColorGrid(parent);
    g->setObjectName(objectName);
    g->setModel(model);
    g->setTempFolder(session().folders.tempFolder);
    RecordSet *set = model->recordSet();
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [set](const QModelIndex &i) {
        if (i.isValid() && i.row() != set->current()) set->setCurrent(i.row());
    });
    return g;
}

QWidget *SettlementWindow::buildHeader()
{
    auto *box = new QWidget(panel());
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Each slot takes two layout columns, caption then field: slot 2 on row 0 puts its caption in
    // column 4 and its field in column 5. Captions are registered by name so caption(name) can
    // find them.
    const auto place = [&](int row, int slot, const QString &name, const QString &text, QWidget *w) {
        QLabel *l = settlementCaption(text, box);
        captions_.insert(name, l);
        g->addWidget(l, row, 2 * slot);
        g->addWidget(w, row, 2 * slot + 1);
    };
    const QString mask = session().amountFormat;
    // Text that does not parse as a number is stored as 0.0, not as an empty value.
    const auto parse = [](const QString &t) -> QVariant {
        const auto n = parseNumber(t);
        return n ? QVariant(*n) : QVariant(0.0);
    };

    QLineEdit *date = fields_->edit(QStringLiteral("acct_date"), 10);
    // Queued, so enterDate runs from the event loop after the edit has finished emitting, not
    // inside the editingFinished signal.
    connect(date, &QLineEdit::editingFinished, this, &SettlementWindow::enterDate, Qt::QueuedConnection);
    place(0, 0, QStringLiteral("acct_date"), QStringLiteral("日期"),
          settlementPair(date, namedButton(QStringLiteral("date"), QStringLiteral("日期"), box), box));

    numberBox_ = new QLineEdit(box);
    numberBox_->setObjectName(QStringLiteral("acct_no"));
    limitLength(numberBox_, 50);
    // Leaving the box jumps while browsing; a new settlement's number is the rules'.
    connect(numberBox_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the box with its text unchanged, or while adding, does nothing; only a different
        // number typed while browsing triggers a jump.
        if (!adding_ && numberBox_->text() != shownNumber()) jumpToNumber(numberBox_->text());
    }, Qt::QueuedConnection);
    place(0, 1, QStringLiteral("acct_no"), QStringLiteral("單號"),
          settlementPair(numberBox_, namedButton(QStringLiteral("browse"), QStringLiteral("瀏覽"), box), box));
    place(0, 2, QStringLiteral("acct_type"), QStringLiteral("類別"), fields_->edit(QStringLiteral("acct_type"), 0, true));

    QLineEdit *partner = fields_->edit(QStringLiteral("acct_ip"), 50);
    connect(partner, &QLineEdit::editingFinished, this, &SettlementWindow::enterCounterparty, Qt::QueuedConnection);
    place(1, 0, QStringLiteral("acct_ip"), words_.partnerNumber,
          settlementPair(partner, namedButton(QStringLiteral("partner"), QStringLiteral("瀏覽"), box), box));
    place(1, 1, QStringLiteral("acct_name"), words_.partnerName, fields_->edit(QStringLiteral("acct_name"), 0, true));
    place(1, 2, QStringLiteral("acct_att"), QStringLiteral("聯絡人"), fields_->edit(QStringLiteral("acct_att"), 50));

    place(2, 0, QStringLiteral("acct_sale"), words_.responsible, fields_->combo(QStringLiteral("acct_sale"), {}, true));
    QComboBox *currency = fields_->combo(QStringLiteral("acct_cuery"));
    QLineEdit *rate = fields_->edit(QStringLiteral("acct_cuery1"), 50);
    // Accepts only digits and dots, including an empty rate.
    rate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), rate));
    place(2, 1, QStringLiteral("acct_cuery"), QStringLiteral("收款幣別"), settlementPair(currency, rate, box));

    QLineEdit *cash = fields_->numberEdit(QStringLiteral("acct_cash"), mask, parse);
    QLineEdit *allowance = fields_->numberEdit(QStringLiteral("acct_other"), mask, parse);
    for (QLineEdit *e : {cash, allowance}) {
        // One handler serves both boxes; the column is chosen by which edit the loop is on.
        const QString column = e == cash ? QStringLiteral("acct_cash") : QStringLiteral("acct_other");
        connect(e, &QLineEdit::editingFinished, this, [this, column] {
            // Outside adding, or with no settlement loaded, the typed amount is not passed to the
            // rules.
            if (!adding_ || s_.isEmpty()) return;
            // The settlement's current value for the column is handed back to setMoney so the
            // rules recompute the figures that depend on it; refresh then redraws them.
            setMoney(ctx_, s_, column, s_.number(column));
            refresh();
        }, Qt::QueuedConnection);
    }
    place(3, 0, QStringLiteral("acct_cash"), QStringLiteral("現金"), cash);
    // Unlike cash and allowance, the check and transfer totals get no editingFinished handler
    // here.
    place(3, 1, QStringLiteral("acct_checknum"), QStringLiteral("支票"), fields_->number(QStringLiteral("acct_checknum"), mask));
    place(3, 2, QStringLiteral("acct_bank"), QStringLiteral("匯款"), fields_->number(QStringLiteral("acct_bank"), mask));
    place(3, 3, QStringLiteral("acct_other"), QStringLiteral("折抵"), allowance);
    // Over-payment and credit used are kept but not offered.
    place(4, 2, QStringLiteral("acct_over"), words_.over, fields_->number(QStringLiteral("acct_over"), mask));
    place(4, 3, QStringLiteral("acct_tover"), words_.creditUsed, fields_->number(QStringLiteral("acct_tover"), mask));
    // Must come after the two place calls above: captions_.value returns nullptr for a name not
    // yet inserted.
    for (const char *c : {"acct_over", "acct_tover"}) {
        captions_.value(QLatin1String(c))->hide();
        fields_->field(QLatin1String(c))->hide();
    }

    place(4, 0, QStringLiteral("acct_save"), QStringLiteral("登錄人"),
          settlementPair(fields_->edit(QStringLiteral("acct_save"), 0, true), fields_->edit(QStringLiteral("acct_savetime"), 0, true),
                          box));
    place(4, 1, QStringLiteral("acct_lock"), QStringLiteral("覆核人"),
          settlementPair(fields_->edit(QStringLiteral("acct_lock"), 0, true), fields_->edit(QStringLiteral("acct_locktime"), 0, true),
                          box));
    // Columns 1, 3, 5 and 7 are the field columns of slots 0 to 3; captions keep their natural
    // width and fields share the rest.
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
    return box;
}

QWidget *SettlementWindow::buildLinesTab()
{
    // Parentless until the caller adds the page to the tab widget, which then owns it.
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    // Month filters are narrower and hold yyyy/mm; date filters hold yyyy/mm/dd.
    for (const auto &[name, caption, month] :
         {std::tuple{"fromDate", "期間從", false}, {"toDate", "到", false}, {"fromMonth", "帳款月份", true},
          {"toMonth", "到", true}}) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(month ? 80 : 100);
        e->setPlaceholderText(month ? QStringLiteral("yyyy/mm") : QStringLiteral("yyyy/mm/dd"));
        filters_.insert(QLatin1String(name), e);
        // Calendar buttons are named after their filter plus "Calendar", e.g. "fromDateCalendar",
        // which is how button() finds them.
        QPushButton *cal = namedButton(QLatin1String(name) + QStringLiteral("Calendar"), QStringLiteral("日曆"), page);
        cal->setFixedWidth(48);
        // The structured binding is copied into the capture because C++17 lambdas cannot capture a
        // binding directly; the filter edit is the connection's context, so the connection goes
        // when the edit does. A month filter keeps the picked day's first seven characters,
        // yyyy/mm/dd becoming yyyy/mm.
        connect(cal, &QPushButton::clicked, e, [e, month = month] {
            popupCalendar(e, e->text(), [e, month](const QString &day) { e->setText(month ? day.left(7) : day); });
        });
        // The tuple holds UTF-8 byte literals, hence fromUtf8 rather than the QString literal used
        // elsewhere.
        top->addWidget(new QLabel(QString::fromUtf8(caption), page));
        top->addWidget(e);
        top->addWidget(cal);
    }
    top->addSpacing(12);
    top->addWidget(namedButton(QStringLiteral("load"), QStringLiteral("載入未結款"), page));
    top->addWidget(namedButton(QStringLiteral("removeLine"), QStringLiteral("刪除明細"), page));
    top->addWidget(namedButton(QStringLiteral("openDocument"), QStringLiteral("開啟單據"), page));
    top->addStretch(1);
    v->addLayout(top);

    const QString mask = session().amountFormat;
    // Only 已結金額 and 備註 are built editable; the callback below narrows those two further, and every
    // other column stays read-only.
    linesModel_ = new SettlementLinesModel(
        &s_,
        {settlementTextColumn("stock_type", QStringLiteral("單別"), false), settlementTextColumn("stock_date", QStringLiteral("日期"), false),
         settlementTextColumn("stock_ip", words_.partnerNumber, false), settlementTextColumn("stock_no", QStringLiteral("單號"), false),
         settlementTextColumn("stock_cash", QStringLiteral("幣別"), false),
         settlementAmountColumn("stock_cash1", QStringLiteral("匯率"), false, QStringLiteral("0.000"), QString()),
         settlementAmountColumn("stock_acct", words_.amountColumn, false, mask, QString()),
         settlementAmountColumn("stock_ar", QStringLiteral("未結金額"), false, mask, QString()),
         settlementAmountColumn("stock_re", QStringLiteral("已結金額"), true, mask, session().amountPattern),
         settlementTextColumn("acct_memo", QStringLiteral("備註"), true)},
        [this](const QString &column) {
            // 已結金額 takes typing only while controls_.editApplied is set, 備註 only while
            // controls_.newOnly is set; all other columns return false.
            if (column == QStringLiteral("stock_re")) return controls_.editApplied;
            return column == QStringLiteral("acct_memo") && controls_.newOnly;
        },
        this);
    linesGrid_ = grid(linesModel_, page, QStringLiteral("lines"));
    linesGrid_->horizontalHeader()->setStretchLastSection(true);
    // A double-click on a cell that accepts typing starts editing instead of opening the line's
    // document.
    connect(linesGrid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // Typing a cell opens no document.
        if (!(linesModel_->flags(i) & Qt::ItemIsEditable)) openLineDocument();
    });
    v->addWidget(linesGrid_, 1);
    return page;
}

QWidget *SettlementWindow::buildPaymentsTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    const QString mask = session().amountFormat;
    const QString pattern = session().amountPattern;

    auto *checks = new QGroupBox(QStringLiteral("支票"), page);
    auto *ch = new QHBoxLayout(checks);
    // The checks grid edits s_.checks directly; 銀行名稱 is read-only, all other check columns accept
    // typing.
    checksModel_ = new RecordSetModel(&s_.checks,
                                      {settlementTextColumn("ch_nbid", QStringLiteral("票面銀行"), true),
                                       settlementTextColumn("ch_nbname", QStringLiteral("銀行名稱"), false),
                                       settlementTextColumn("acct_checkdate", QStringLiteral("到期日期"), true),
                                       settlementTextColumn("acct_checkno", QStringLiteral("票號"), true),
                                       settlementAmountColumn("acct_checknum", QStringLiteral("金額"), true, mask, pattern),
                                       settlementTextColumn("acct_checkmeno", QStringLiteral("備註"), true)},
                                      this);
    checksGrid_ = grid(checksModel_, checks, QStringLiteral("checks"));
    checksGrid_->horizontalHeader()->setStretchLastSection(true);
    ch->addWidget(checksGrid_, 1);
    auto *cs = new QVBoxLayout;
    cs->addWidget(namedButton(QStringLiteral("addCheck"), QStringLiteral("新增支票"), checks));
    cs->addWidget(namedButton(QStringLiteral("removeCheck"), QStringLiteral("刪除支票"), checks));
    cs->addWidget(namedButton(QStringLiteral("checkBank"), QStringLiteral("票面銀行"), checks));
    cs->addWidget(namedButton(QStringLiteral("checkDate"), QStringLiteral("到期日期"), checks));
    cs->addStretch(1);
    ch->addLayout(cs);
    // Looked up after creation, so namedButton must have registered "checkBank" first.
    buttons_.value(QStringLiteral("checkBank"))->setVisible(words_.checkBankButton);
    v->addWidget(checks, 1);

    auto *transfers = new QGroupBox(QStringLiteral("匯款"), page);
    auto *th = new QHBoxLayout(transfers);
    transfersModel_ = new RecordSetModel(&s_.transfers,
                                         {settlementTextColumn("acct_bankno", QStringLiteral("銀行"), true),
                                          settlementAmountColumn("acct_banknum", QStringLiteral("金額"), true, mask, pattern),
                                          settlementAmountColumn("acct_cost", QStringLiteral("手續費"), true, mask, pattern),
                                          settlementTextColumn("acct_bankmeno", QStringLiteral("備註"), true),
                                          settlementTextColumn("acct_bank1", QStringLiteral("收款銀行"), true),
                                          settlementTextColumn("acct_bank2", QStringLiteral("收款帳號"), true)},
                                         this);
    transfersGrid_ = grid(transfersModel_, transfers, QStringLiteral("transfers"));
    transfersGrid_->horizontalHeader()->setStretchLastSection(true);
    // The receiving bank columns stay in the model and keep their values; they are only hidden
    // from view.
    if (!words_.receivingBank)
        for (const char *c : {"acct_bank1", "acct_bank2"})
            transfersGrid_->setColumnHidden(transfersModel_->gridColumnIndex(QLatin1String(c)), true);
    th->addWidget(transfersGrid_, 1);
    auto *ts = new QVBoxLayout;
    ts->addWidget(namedButton(QStringLiteral("addTransfer"), QStringLiteral("新增匯款"), transfers));
    ts->addWidget(namedButton(QStringLiteral("removeTransfer"), QStringLiteral("刪除匯款"), transfers));
    ts->addWidget(namedButton(QStringLiteral("transferBank"), QStringLiteral("銀行"), transfers));
    ts->addStretch(1);
    th->addLayout(ts);
    v->addWidget(transfers, 1);
    return page;
}

QWidget *SettlementWindow::buildFooter()
{
    auto *box = new QWidget(panel());
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    const QString mask = session().amountFormat;
    // Each total's caption is registered under its column name, like the header's, so caption()
    // reaches all of them.
    for (const auto &[column, text] : {std::pair{"acct_money", "本次結帳金額"}, {"acct_re", "本次沖帳金額"}, {"acct_ar", "未結帳款"}}) {
        QLabel *l = settlementCaption(QString::fromUtf8(text), box);
        captions_.insert(QLatin1String(column), l);
        h->addWidget(l);
        h->addWidget(fields_->number(QLatin1String(column), mask), 1);
    }
    h->addWidget(namedButton(QStringLiteral("settle"), QStringLiteral("結帳"), box));
    return box;
}

// Fills the 負責業務 and 收款幣別 drop-downs from the company's users and currencies, each query taking
// the session's company as its only parameter.
void SettlementWindow::loadLists()
{
    const QString comp = session().comp;
    const auto read = [this, &comp](const QString &sql) {
        QStringList items;
        // Only the first selected column of each row becomes an item, in the order the query sorts
        // them.
        for (const QSqlRecord &r : db_.rows(sql, {comp})) items << r.value(0).toString();
        return items;
    };
    // Both lists share one try: if the users query fails, the currency query is not run and its
    // list stays unfilled, and the error is shown instead of thrown.
    try {
        fields_->setChoices(QStringLiteral("acct_sale"), read(QStringLiteral("select user_name from account where comp = ? order by user_no")));
        fields_->setChoices(QStringLiteral("acct_cuery"), read(QStringLiteral("select cuery_no from cuery where comp = ? order by cuery_no")));
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
}

}  // namespace orbel
