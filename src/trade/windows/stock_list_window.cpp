#include "trade/windows/stock_list_window.h"
#include "trade/windows/stock_list_chart.h"

#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "masters/windows/partner_lookup.h"
#include "masters/windows/product_pickers.h"
#include "platform/dates.h"
#include "platform/report/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// Number columns name their mask by kind; the window puts in the company's.
const QString kQtyMask = QStringLiteral("q"), kAmountMask = QStringLiteral("a"), kPriceMask = QStringLiteral("p");

LookupColumn text(const char *column, const char *caption, int width = 90)
{
    return LookupColumn(QLatin1String(column), QString::fromUtf8(caption), width);
}
LookupColumn figure(const char *column, const char *caption, const QString &mask, int width = 80)
{
    return LookupColumn(QLatin1String(column), QString::fromUtf8(caption), width, true, mask);
}

}  // namespace

const std::vector<StockListDescription> &stockListDescriptions()
{
    using K = StockListKind;
    static const std::vector<StockListDescription> lists = [] {
        std::vector<StockListDescription> v;
        StockListDescription d;
        d = {K::OnHand, QStringLiteral("stocklist2"), QStringLiteral("庫存現量"), QStringLiteral("list2.xml"),
             AsOfDate | ItemRange | StorePick | ShowZero};
        d.columns = {text("item_no", "產品編號", 120), text("item_name", "產品名稱", 200), text("item_cat", "類別"),
                     figure("stock_num", "數量", kQtyMask), text("item_ps", "單位", 50), figure("item_stock", "安全存量", kQtyMask),
                     figure("item_cost", "成本", kPriceMask)};
        d.costColumns = {QStringLiteral("item_cost")};
        v.push_back(d);
        d = {K::ByStore, QStringLiteral("stocklist5"), QStringLiteral("庫存分布"), QStringLiteral("list5.xml"), AsOfDate | ItemRange};
        d.columns = {text("item_no", "產品編號", 120), text("item_name", "產品名稱", 200), text("stock_store", "門市倉庫"),
                     figure("stock_num", "庫存數量", kQtyMask), text("item_ps", "單位", 50)};
        v.push_back(d);
        d = {K::Movements, QStringLiteral("stocklist18"), QStringLiteral("庫存異動明細"), QStringLiteral("list18.xml"),
             ItemRange | DateRange | StorePick | TypePick};
        d.columns = {text("stock_date", "日期"), text("stock_store", "倉庫"), text("stock_type", "單別"), text("stock_no", "單號", 110),
                     text("item_no", "產品編號", 120), text("item_name", "產品名稱", 200), figure("stock_num", "異動數量", kQtyMask)};
        v.push_back(d);
        d = {K::DailySales, QStringLiteral("stocklist3"), QStringLiteral("銷貨日報表"), QStringLiteral("list3d.xml"),
             DateRange | PartnerRange | StorePick | TypePick | CurrencyPick | PrintDetails};
        d.typeChoices = {QStringLiteral("銷貨"), QStringLiteral("銷貨退回"), QStringLiteral("全部")};
        d.columns = {text("stock_type", "單別", 70),      text("stock_store", "門市倉庫"),   text("stock_date", "單據日期"),
                     text("stock_no", "單號", 110),       text("stock_ip", "客戶編號"),      text("stock_name", "客戶名稱", 150),
                     text("stock_cash", "幣別", 50),      figure("stock_cash1", "匯率", QString(), 60),
                     figure("stock_sum", "小計", kAmountMask), figure("stock_text", "營業稅", kAmountMask),
                     figure("stock_acct", "總計", kAmountMask), text("stock_ivno", "發票號碼", 100),
                     figure("stock_re", "已收金額", kAmountMask), figure("stock_ar", "未收金額", kAmountMask)};
        v.push_back(d);
        d = {K::Detail, QStringLiteral("stocklist3_1"), QStringLiteral("銷進貨明細表"), QStringLiteral("list31.xml"),
             DateRange | TypePick | PartnerRange | ItemRange | PickItems | CategoryRange | StorePick | CurrencyPick, true};
        d.typeCaption = QStringLiteral("類別");
        d.typeChoices = {QStringLiteral("銷貨"), QStringLiteral("進貨")};
        d.columns = {text("item_cat", "產品大類"), text("item_no", "產品編號", 120), text("item_name", "產品名稱", 180),
                     text("stock_date", "日期"), text("stock_type", "單別", 70), text("stock_no", "單號", 110),
                     text("stock_store", "倉庫"), text("stock_ip", "對象編號"), text("item_cash", "幣別", 50),
                     figure("item_cash1", "匯率", QString(), 60), figure("item_q", "數量", kQtyMask),
                     figure("item_p", "單價", kPriceMask), figure("item_s", "小計", kAmountMask), text("memo1", "備註", 150)};
        v.push_back(d);
        d = {K::Profit, QStringLiteral("stocklist13"), QStringLiteral("銷貨利潤分析"), QStringLiteral("list13.xml"),
             DateRange | PartnerRange | SaleRange | ItemRange | StorePick | CurrencyPick | AnglePick, true};
        d.columns = {text("stock_no", "單號", 110),       text("item_no", "產品編號", 120),  text("item_name", "產品名稱", 180),
                     text("stock_date", "日期"),          text("stock_type", "單別", 70),     text("stock_store", "倉庫"),
                     text("stock_sname", "對象簡稱"),     text("stock_sale", "業務"),         text("stock_cash", "幣別", 50),
                     figure("stock_cash1", "匯率", QString(), 60), figure("item_q", "數量", kQtyMask),
                     figure("item_p", "未稅單價", kPriceMask),     figure("stock_acct", "未稅小計", kAmountMask),
                     figure("item_cost", "成本單價", kPriceMask),  figure("profit", "毛利", kAmountMask)};
        d.costColumns = {QStringLiteral("item_cost"), QStringLiteral("profit")};
        v.push_back(d);
        d = {K::ToolsLent, QStringLiteral("stocklist6"), QStringLiteral("花具借出明細"), QStringLiteral("list6.xml"),
             DateRange | PartnerRange | StorePick | ItemRange, true};
        d.columns = {text("stock_type", "單別", 60),   text("stock_store", "門市倉庫"), text("stock_date", "單據日期"),
                     text("stock_no", "單號", 110),    text("stock_ip", "客戶編號"),    text("cus_fname", "客戶名稱", 150),
                     text("item_no", "產品編號", 120), text("item_name", "產品名稱", 180), figure("stock_num", "異動數量", kQtyMask),
                     text("item_memo", "備註", 150)};
        v.push_back(d);
        return v;
    }();
    return lists;
}

const StockListDescription *stockListDescription(const QString &windowName)
{
    for (const StockListDescription &d : stockListDescriptions())
        if (d.windowName == windowName) return &d;
    return nullptr;
}

StockListWindow::StockListWindow(const WindowContext &ctx, const StockListDescription &description, QWidget *parent)
    : ToolbarWindow(ctx, parent), d_(description), db_(conn::Main)
{
    setTitle(d_.title);
    setWindowTitle(d_.title);
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(8, 4, 8, 6);
    auto *filters = new QWidget(panel());
    buildFilters(filters);
    layout->addWidget(filters);

    const Session &s = session();
    std::vector<LookupColumn> columns = d_.columns;
    for (LookupColumn &c : columns) {
        if (c.mask == kQtyMask) c.mask = s.qtyFormat;
        else if (c.mask == kAmountMask) c.mask = s.amountFormat;
        else if (c.mask == kPriceMask) c.mask = s.priceFormat;
    }
    model_ = new LookupRowsModel(columns, this);
    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("listGrid"));
    grid_->setModel(model_);
    grid_->setTempFolder(s.folders.tempFolder);
    for (int i = 0; i < int(columns.size()); ++i) {
        grid_->setColumnWidth(i, columns[size_t(i)].width);
        if (d_.costColumns.contains(columns[size_t(i)].column)) grid_->setColumnHidden(i, !rights().canSeeCost);
    }
    // The figures as a picture beside the grid, where the list has one.
    chart_ = makeListChart(d_.kind, panel());
    if (chart_) {
        auto *split = new QSplitter(panel());
        split->addWidget(grid_);
        split->addWidget(chart_);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        layout->addWidget(split, 1);
    } else {
        layout->addWidget(grid_, 1);
    }
    connect(query_, &QPushButton::clicked, this, [this] {
        if (query() && !rows_.empty() && rights().canPrint &&
            askYesNo(this, MessageKind::Question, QStringLiteral("列印確認"), QStringLiteral("是否要列印?")))
            printList();
    });
    connect(excel_, &QPushButton::clicked, grid_, &ColorGrid::exportXlsx);
    connect(csv_, &QPushButton::clicked, grid_, &ColorGrid::exportCsv);
    setDataState(DataState::Browse, false);
}

QLineEdit *StockListWindow::dateEdit(QWidget *box, const QString &name, const QString &value)
{
    auto *e = new QLineEdit(value, box);
    e->setInputMask(QStringLiteral("9999/99/99;_"));
    e->setObjectName(name);
    edits_.insert(name, e);
    return e;
}

QLineEdit *StockListWindow::codeEdit(QWidget *box, const QString &name)
{
    auto *e = new QLineEdit(box);
    e->setObjectName(name);
    edits_.insert(name, e);
    return e;
}

void StockListWindow::buildFilters(QWidget *box)
{
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    const auto caption = [box](const QString &t) {
        auto *l = new QLabel(t, box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // A from..to pair with a button beside each edit.
    const auto pair = [&](const QString &title, QLineEdit *from, QLineEdit *to, const QString &buttonText,
                          const std::function<void(QLineEdit *)> &press) {
        g->addWidget(caption(title), row, 0);
        int col = 1;
        for (QLineEdit *e : {from, to}) {
            g->addWidget(e, row, col++);
            if (!buttonText.isEmpty()) {
                QPushButton *b = fieldButton(buttonText, box);
                connect(b, &QPushButton::clicked, this, [press, e] { press(e); });
                g->addWidget(b, row, col);
            }
            ++col;
        }
        // The edits come as arguments, made in whatever order the compiler
        // evaluates them: the focus goes from the first to the second.
        QWidget::setTabOrder(from, to);
        ++row;
    };
    const auto calendar = [](QLineEdit *e) {
        popupCalendar(e, e->text(), [e](const QString &day) { e->setText(day); });
    };
    const QString today = todayText();
    const QDate now = QDate::currentDate();
    if (d_.filters & AsOfDate) {
        g->addWidget(caption(QStringLiteral("庫存基準日")), row, 0);
        QLineEdit *e = dateEdit(box, QStringLiteral("asOf"), today);
        g->addWidget(e, row, 1);
        QPushButton *b = fieldButton(QStringLiteral("日期"), box);
        connect(b, &QPushButton::clicked, this, [calendar, e] { calendar(e); });
        g->addWidget(b, row++, 2);
    }
    if (d_.filters & DateRange)
        pair(QStringLiteral("期間從"), dateEdit(box, QStringLiteral("fromDate"), d_.monthStart ? dateText(QDate(now.year(), now.month(), 1)) : today),
             dateEdit(box, QStringLiteral("toDate"), today), QStringLiteral("日期"), calendar);
    if (d_.filters & PartnerRange) {
        const auto browse = [this](QLineEdit *e) {
            // The suppliers for purchases, else the customers.
            const QComboBox *type = boxes_.value(QStringLiteral("type"));
            const QString kind = type && type->currentText() == QStringLiteral("進貨") ? QStringLiteral("S") : d_.partnerKind;
            if (const auto p = PartnerLookup::pick(this, db_, session().comp, kind)) e->setText(p->value(QStringLiteral("cus_no")).toString());
        };
        pair(QStringLiteral("對象範圍"), codeEdit(box, QStringLiteral("fromPartner")), codeEdit(box, QStringLiteral("toPartner")),
             QStringLiteral("瀏覽"), browse);
    }
    if (d_.filters & ItemRange) {
        const auto browse = [this](QLineEdit *e) {
            if (const auto p = ProductSearchDialog::pick(this, db_, session())) e->setText(p->value(QStringLiteral("item_no")).toString());
        };
        pair(QStringLiteral("產品編號"), codeEdit(box, QStringLiteral("fromItem")), codeEdit(box, QStringLiteral("toItem")),
             QStringLiteral("瀏覽"), browse);
    }
    if (d_.filters & CategoryRange) {
        pair(QStringLiteral("產品大類"), codeEdit(box, QStringLiteral("fromCat")), codeEdit(box, QStringLiteral("toCat")), {}, {});
        pair(QStringLiteral("產品小類"), codeEdit(box, QStringLiteral("fromCat1")), codeEdit(box, QStringLiteral("toCat1")), {}, {});
    }
    if (d_.filters & SaleRange)
        pair(QStringLiteral("業務"), codeEdit(box, QStringLiteral("fromSale")), codeEdit(box, QStringLiteral("toSale")), {}, {});

    // The drop-downs and ticks on one row, then the buttons.
    auto *line = new QHBoxLayout;
    const auto combo = [&](const QString &name, const QString &title, const QStringList &items, const QString &current) {
        line->addWidget(caption(title));
        auto *c = new QComboBox(box);
        c->setObjectName(name);
        c->setMinimumContentsLength(6);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->addItems(items);
        c->setCurrentText(current);
        boxes_.insert(name, c);
        line->addWidget(c);
    };
    const auto listOf = [this](const QString &sql) {
        QStringList items;
        try {
            for (const QSqlRecord &r : db_.rows(sql, {session().comp})) items << r.value(0).toString();
        } catch (const DbError &e) {
            showDataError(this, e.text());
        }
        return items;
    };
    if (d_.filters & StorePick)
        combo(QStringLiteral("store"), QStringLiteral("倉庫"),
              QStringList{QString()} + listOf(QStringLiteral("select store_no from store where comp = ? order by store_no")),
              session().store);
    if (d_.filters & TypePick) {
        const QStringList types = !d_.typeChoices.isEmpty()
                                      ? d_.typeChoices
                                      : QStringList{QString()} + listOf(QStringLiteral("select stock_type from stock_item where comp = ? "
                                                                                      "and rec_type = 'S' group by stock_type"));
        combo(QStringLiteral("type"), d_.typeCaption, types, types.value(0));
    }
    if (d_.filters & CurrencyPick)
        combo(QStringLiteral("currency"), QStringLiteral("幣別"),
              listOf(QStringLiteral("select cuery_no from cuery where comp = ? order by cuery_no")), QStringLiteral("NT$"));
    if (d_.filters & AnglePick) combo(QStringLiteral("angle"), QStringLiteral("統計角度"), profitAngles(), profitAngles().front());
    const auto tick = [&](const QString &name, const QString &title) {
        auto *c = new QCheckBox(title, box);
        c->setObjectName(name);
        checks_.insert(name, c);
        line->addWidget(c);
    };
    if (d_.filters & ShowZero) tick(QStringLiteral("showZero"), QStringLiteral("是否顯示庫存=0"));
    if (d_.filters & PrintDetails) tick(QStringLiteral("details"), QStringLiteral("是否列印明細"));
    if (d_.filters & PickItems) {
        QPushButton *b = fieldButton(QStringLiteral("複選產品"), box);
        connect(b, &QPushButton::clicked, this, [this, b] {
            pickedItems_.clear();
            for (const QSqlRecord &r : ProductMultiPicker::pickMany(this, db_, session()))
                pickedItems_ << r.value(QStringLiteral("item_no")).toString();
            b->setText(pickedItems_.isEmpty() ? QStringLiteral("複選產品") : QStringLiteral("複選產品 (%1)").arg(pickedItems_.size()));
        });
        line->addWidget(b);
    }
    line->addStretch(1);
    query_ = fieldButton(QStringLiteral("查詢"), box);
    excel_ = fieldButton(QStringLiteral("匯出至Excel"), box);
    csv_ = fieldButton(QStringLiteral("轉 CSV"), box);
    for (QPushButton *b : {query_, excel_, csv_}) line->addWidget(b);
    g->addLayout(line, row, 0, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

StockListFilter StockListWindow::filter() const
{
    StockListFilter f;
    const auto value = [this](const char *name) {
        const QLineEdit *e = edits_.value(QLatin1String(name));
        if (!e) return QString();
        const QString t = e->text().trimmed();
        // A date mask left blank reads "//": no bound.
        if (!e->inputMask().isEmpty()) {
            const QDate d = parseDate(t);
            return d.isValid() ? dateText(d) : QString();
        }
        return t;
    };
    f.asOf = value("asOf");
    f.fromDate = value("fromDate");
    f.toDate = value("toDate");
    f.fromPartner = value("fromPartner");
    f.toPartner = value("toPartner");
    f.fromItem = value("fromItem");
    f.toItem = value("toItem");
    f.fromCat = value("fromCat");
    f.toCat = value("toCat");
    f.fromCat1 = value("fromCat1");
    f.toCat1 = value("toCat1");
    f.fromSale = value("fromSale");
    f.toSale = value("toSale");
    f.items = pickedItems_;
    const auto choice = [this](const char *name) {
        const QComboBox *b = boxes_.value(QLatin1String(name));
        return b ? b->currentText() : QString();
    };
    f.store = choice("store");
    f.type = choice("type");
    f.currency = choice("currency");
    f.angle = choice("angle");
    if (const QCheckBox *c = checks_.value(QStringLiteral("showZero"))) f.showZero = c->isChecked();
    return f;
}

bool StockListWindow::query()
{
    const StockListFilter f = filter();
    // The statement runs on a connection of its own in a worker: over years
    // of documents the window keeps painting, and "取消" gives it back at once
    // (the worker's rows are then dropped).
    struct Run {
        StockListRows result;
        QString error;
    };
    auto run = std::make_shared<Run>();
    const QString source = db_.connectionName();
    const QString name = QStringLiteral("stocklist-%1").arg(quintptr(run.get()), 0, 16);
    const StockListKind kind = d_.kind;
    const QString comp = session().comp, pattern = session().qtyPattern;
    const bool seeCost = rights().canSeeCost;
    QThread *worker = QThread::create([run, source, name, kind, comp, f, pattern, seeCost] {
        if (QString err = openCloneOf(source, name); !err.isEmpty()) {
            run->error = err;
            return;
        }
        try {
            run->result = runStockList(kind, Db(name), comp, f, pattern, seeCost);
        } catch (const DbError &e) {
            run->error = e.text();
        }
        closeConnection(name);
    });
    QEventLoop wait;
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    // Owned by the window, so it goes with it should the window close meanwhile.
    const QPointer<QProgressDialog> progress = new QProgressDialog(QStringLiteral("查詢中，請稍候…"), QStringLiteral("取消"), 0, 0, this);
    progress->setWindowTitle(d_.title);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->reset();
    progress->hide();
    connect(progress, &QProgressDialog::canceled, &wait, &QEventLoop::quit);
    // A list that comes at once shows no progress at all.
    QTimer::singleShot(400, progress, [progress, worker] {
        if (progress && !worker->isFinished()) progress->show();
    });
    const QPointer<StockListWindow> self(this);
    worker->start();
    wait.exec();
    delete progress.data();
    if (!worker->isFinished()) {
        // Cancelled: what is shown stays; the worker ends on its own.
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        return false;
    }
    delete worker;
    if (!self) return false;
    if (!run->error.isEmpty()) {
        showDataError(this, run->error);
        return false;
    }
    rows_ = std::move(run->result.rows);
    columns_ = std::move(run->result.columns);
    listed_ = f;
    model_->setRecords(rows_);
    showChartPoints(chart_, d_.kind, chartPoints(d_.kind, rows_), session().amountFormat);
    setDataState(DataState::Browse, false);
    return true;
}

void StockListWindow::adjustToolbar(TaskToolbar *bar)
{
    // A list reads only: print is all its toolbar does.
    for (QToolButton *b : {bar->insertButton(), bar->deleteButton(), bar->postButton(), bar->cancelButton(), bar->lockButton(),
                           bar->unlockButton(), bar->priorButton(), bar->nextButton()})
        b->setEnabled(false);
    bar->printButton()->setEnabled(rights().canPrint && !rows_.empty());
}

QString StockListWindow::templatePath() const
{
    const QString appDir = session().appDir.isEmpty() ? session().folders.appDir : session().appDir;
    return reportTemplatePath(appDir, d_.templateFile);
}

void StockListWindow::onPrint() { printList(); }

QVariantMap StockListWindow::variables() const
{
    const Session &s = session();
    const StockListFilter &f = listed_;
    const QString yes = QStringLiteral("true"), no = QStringLiteral("false");
    const QCheckBox *details = checks_.value(QStringLiteral("details"));
    return {{QStringLiteral("comp_title"), s.companyValue(QStringLiteral("comp_title"))},
            {QStringLiteral("title"), d_.kind == StockListKind::Detail ? f.type + QStringLiteral("明細表") : d_.title},
            {QStringLiteral("sfor1"), s.amountFormat},
            {QStringLiteral("qfor1"), s.qtyFormat},
            {QStringLiteral("pfor1"), s.priceFormat},
            {QStringLiteral("date1"), d_.filters & AsOfDate ? f.asOf : f.fromDate},
            {QStringLiteral("date2"), f.toDate},
            {QStringLiteral("store"), f.store.isEmpty() ? QStringLiteral("全部") : f.store},
            {QStringLiteral("cus1"), f.fromPartner},
            {QStringLiteral("cus2"), f.toPartner},
            {QStringLiteral("item1"), f.fromItem},
            {QStringLiteral("item2"), f.toItem},
            {QStringLiteral("itemno1"), f.fromItem},
            {QStringLiteral("itemno2"), f.toItem},
            {QStringLiteral("cash1"), f.currency},
            {QStringLiteral("grp"), f.angle},
            {QStringLiteral("dep"), details && details->isChecked() ? yes : no},
            {QStringLiteral("u_cost"), rights().canSeeCost ? yes : no}};
}

bool StockListWindow::printList(ReportTarget target, const QString &path)
{
    if (!rights().canPrint) return false;
    report::Report r;
    if (!loadReport(this, r, templatePath())) return false;
    report::Dataset list(QStringLiteral("list"), columns_);
    for (const QSqlRecord &row : rows_) {
        QVariantList values;
        for (int c = 0; c < row.count(); ++c) values << row.value(c);
        list.addRow(values);
    }
    r.addDataset(list);
    // The chart as a picture the template may place (empty for a list without one).
    report::Dataset chart(QStringLiteral("chart"), {QStringLiteral("image")});
    chart.addRow({chartPicture(d_.kind, chartPoints(d_.kind, rows_), session().amountFormat, 1600, 700)});
    r.addDataset(chart);
    const QVariantMap vars = variables();
    r.setVariables(vars);
    const auto route = dialogsOf(this).ask(this, PrintRoute{d_.templateFile});
    if (route) return runReport(this, r, route->target, route->printerOrPath);
    return runReport(this, r, target, path);
}

}  // namespace orbel
