/*
 * A filtered read-only list window driven entirely by a ListDescription. The description's filter
 * flags, ranges and ticks decide which edits, drop-downs and checkboxes buildFilters lays out,
 * registering each by name in edits_, boxes_ and checks_. filter() reads those maps back into a
 * ListFilter, with names the description did not create reading as empty. query() runs the
 * description's statement on a worker thread over a cloned connection, then fills the grid and the
 * optional chart. Export, drill-down and printing all work on the rows of the last successful
 * query, and listed_ keeps that query's filter, so printed variables match the rows shown rather
 * than later edits.
 */
#include "masters/windows/list_window.h"

#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/task_window.h"
#include "frame/windows/toolbar.h"
#include "masters/windows/partner_lookup.h"
#include "masters/windows/product_pickers.h"
#include "platform/dates.h"
#include "platform/report/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

ListWindow::ListWindow(const WindowContext &ctx, const ListDescription &description, QWidget *parent)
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
        // Placeholder masks are swapped for the session's formats on a copy, so d_ keeps the
        // placeholders.
        if (c.mask == listmask::Qty) c.mask = s.qtyFormat;
        else if (c.mask == listmask::Amount) c.mask = s.amountFormat;
        else if (c.mask == listmask::Price) c.mask = s.priceFormat;
    }
    model_ = new LookupRowsModel(columns, this);
    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("listGrid"));
    grid_->setModel(model_);
    grid_->setTempFolder(s.folders.tempFolder);
    for (int i = 0; i < int(columns.size()); ++i) {
        grid_->setColumnWidth(i, columns[size_t(i)].width);
        // Cost columns stay hidden unless the user has the canSeeCost right.
        if (d_.costColumns.contains(columns[size_t(i)].column)) grid_->setColumnHidden(i, !rights().canSeeCost);
    }
    // The figures as a picture beside the grid, where the list has one.
    if (d_.makeChart) chart_ = d_.makeChart(panel());
    // chart_ stays null when the description has no makeChart or it returns none; the grid then
    // takes the full width.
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
    // Queries first; the print prompt follows only when rows came back and printing is allowed.
    // Declining still leaves the new rows shown.
    connect(query_, &QPushButton::clicked, this, [this] {
        if (query() && !rows_.rows.empty() && rights().canPrint &&
            askYesNo(this, MessageKind::Question, QStringLiteral("列印確認"), QStringLiteral("是否要列印?")))
            printList();
    });
    connect(excel_, &QPushButton::clicked, grid_, &ColorGrid::exportXlsx);
    connect(csv_, &QPushButton::clicked, grid_, &ColorGrid::exportCsv);
    // open_ exists only when the description can drill down, since buildFilters creates it just
    // then.
    if (open_) connect(open_, &QPushButton::clicked, this, &ListWindow::openCurrentDocument);
    // Nothing to export, open or print before the first query.
    for (QPushButton *b : {excel_, csv_, open_})
        if (b) b->setEnabled(false);
    setDataState(DataState::Browse, false);
}

// The mask takes digits with '_' for blanks. The edit is registered under its name so filter()
// finds it and parses it as a date.
QLineEdit *ListWindow::dateEdit(QWidget *box, const QString &name, const QString &value)
{
    auto *e = new QLineEdit(value, box);
    e->setInputMask(QStringLiteral("9999/99/99;_"));
    e->setObjectName(name);
    edits_.insert(name, e);
    return e;
}

// The name doubles as the key filter() reads the text by.
QLineEdit *ListWindow::codeEdit(QWidget *box, const QString &name)
{
    auto *e = new QLineEdit(box);
    e->setObjectName(name);
    edits_.insert(name, e);
    return e;
}

void ListWindow::buildFilters(QWidget *box)
{
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    // The grid row the next filter line goes on; each pair or date range moves it down by one.
    int row = 0;
    const auto caption = [box](const QString &t) {
        auto *l = new QLabel(t, box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    using Browse = std::function<std::optional<QString>()>;
    // A from..to pair (or one box) with a button beside each edit.
    const auto pair = [&](const QString &title, QLineEdit *from, QLineEdit *to, const QString &buttonText, const Browse &browse) {
        g->addWidget(caption(title), row, 0);
        int col = 1;
        for (QLineEdit *e : {from, to}) {
            if (!e) continue;
            g->addWidget(e, row, col++);
            if (!buttonText.isEmpty()) {
                QPushButton *b = fieldButton(buttonText, box);
                browse_.insert(e->objectName(), b);
                const bool isFrom = e == from;
                // A browse that returns nothing leaves the boxes as they were. For a single box
                // the chosen code is also stored as its hidden upper bound, so picking "A01"
                // filters "A01".."A01". For a range, browseFillsBoth copies the choice into the to
                // box.
                connect(b, &QPushButton::clicked, this, [this, browse, e, from, to, isFrom] {
                    const auto chosen = browse();
                    if (!chosen) return;  // left without a choice: nothing changes
                    e->setText(*chosen);
                    if (isFrom && !to) hiddenTo_.insert(from->objectName(), *chosen);
                    else if (isFrom && d_.browseFillsBoth) to->setText(*chosen);
                });
                g->addWidget(b, row, col);
            }
            ++col;
        }
        // Keeps Tab moving from the lower bound to the upper one.
        if (to) QWidget::setTabOrder(from, to);
        // Typing in a single box drops what a lookup chose for its hidden bound.
        if (!to) connect(from, &QLineEdit::textEdited, this, [this, from] { hiddenTo_.remove(from->objectName()); });
        ++row;
    };
    // The calendar writes the day itself, when one is chosen.
    const auto calendar = [](QLineEdit *e) -> std::optional<QString> {
        popupCalendar(e, e->text(), [e](const QString &day) { e->setText(day); });
        return std::nullopt;
    };
    const QString today = todayText();
    const QDate now = QDate::currentDate();
    if (d_.filters & AsOfDate) {
        QLineEdit *e = dateEdit(box, QStringLiteral("asOf"), today);
        pair(QStringLiteral("庫存基準日"), e, nullptr, QStringLiteral("日期"), [calendar, e] { return calendar(e); });
    }
    if (d_.filters & DateRange) {
        // With monthStart the range starts on the first day of the current month; otherwise both
        // bounds start at today.
        QLineEdit *from = dateEdit(box, QStringLiteral("fromDate"), d_.monthStart ? dateText(QDate(now.year(), now.month(), 1)) : today);
        QLineEdit *to = dateEdit(box, QStringLiteral("toDate"), today);
        // Laid out by hand rather than with pair: the calendar writes the text itself, and no
        // hidden bound is needed.
        g->addWidget(caption(d_.dateCaption), row, 0);
        int col = 1;
        for (QLineEdit *e : {from, to}) {
            g->addWidget(e, row, col++);
            QPushButton *b = fieldButton(QStringLiteral("日期"), box);
            connect(b, &QPushButton::clicked, this, [calendar, e] { calendar(e); });
            g->addWidget(b, row, col++);
        }
        QWidget::setTabOrder(from, to);
        ++row;
    }
    // The type drop-down is read when the button is clicked, so a later change of type counts.
    // "進貨" searches kind "S", any other type the description's kind.
    const auto partner = [this] {
        // The suppliers for purchases, else the list's kind.
        const QComboBox *type = boxes_.value(QStringLiteral("type"));
        const QString kind = type && type->currentText() == QStringLiteral("進貨") ? QStringLiteral("S") : d_.partnerKind;
        std::optional<QString> chosen;
        // Yields the picked partner's cus_no, or nothing when the lookup is left without a choice.
        if (const auto p = PartnerLookup::pick(this, db_, session().comp, kind)) chosen = p->value(QStringLiteral("cus_no")).toString();
        return chosen;
    };
    if (d_.filters & PartnerRange)
        pair(d_.partnerCaption, codeEdit(box, QStringLiteral("fromPartner")), codeEdit(box, QStringLiteral("toPartner")),
             QStringLiteral("瀏覽"), partner);
    if (d_.filters & PartnerOne) pair(d_.partnerCaption, codeEdit(box, QStringLiteral("fromPartner")), nullptr, QStringLiteral("瀏覽"), partner);
    if (d_.filters & ItemRange) {
        const auto browse = [this] {
            std::optional<QString> chosen;
            if (const auto p = ProductSearchDialog::pick(this, db_, session())) chosen = p->value(QStringLiteral("item_no")).toString();
            return chosen;
        };
        pair(QStringLiteral("產品編號"), codeEdit(box, QStringLiteral("fromItem")), codeEdit(box, QStringLiteral("toItem")),
             QStringLiteral("瀏覽"), browse);
    }
    if (d_.filters & CategoryRange) {
        // An empty button text means pair adds no button and never calls the empty browse.
        pair(QStringLiteral("產品大類"), codeEdit(box, QStringLiteral("fromCat")), codeEdit(box, QStringLiteral("toCat")), {}, {});
        pair(QStringLiteral("產品小類"), codeEdit(box, QStringLiteral("fromCat1")), codeEdit(box, QStringLiteral("toCat1")), {}, {});
    }
    if (d_.filters & SaleRange)
        pair(QStringLiteral("業務"), codeEdit(box, QStringLiteral("fromSale")), codeEdit(box, QStringLiteral("toSale")), {}, {});
    // Custom ranges use the edit names key+"From" and key+"To", and a single range gets no to box.
    // The browse lambda is passed even when r.browse is empty, but pair attaches it only when the
    // button text is set.
    for (const ListRangeSpec &r : d_.ranges) {
        QLineEdit *from = codeEdit(box, r.key + QStringLiteral("From"));
        QLineEdit *to = r.single ? nullptr : codeEdit(box, r.key + QStringLiteral("To"));
        const auto browse = r.browse;
        pair(r.caption, from, to, browse ? QStringLiteral("瀏覽") : QString(), [this, browse] { return browse(this, db_, session()); });
    }

    // The drop-downs and ticks on one row, then the buttons.
    auto *line = new QHBoxLayout;
    // Each drop-down is registered under its name for filter() and the partner lookup.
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
    // The statement's one parameter is the company. On a database error the message is shown and
    // the drop-down is still built.
    const auto listOf = [this](const QString &sql) {
        QStringList items;
        try {
            for (const QSqlRecord &r : db_.rows(sql, {session().comp})) items << r.value(0).toString();
        } catch (const DbError &e) {
            showDataError(this, e.text());
        }
        return items;
    };
    // The leading blank entry stands for every store; variables() prints it as 全部. The session's
    // store starts selected.
    if (d_.filters & StorePick)
        combo(QStringLiteral("store"), QStringLiteral("倉庫"),
              QStringList{QString()} + listOf(QStringLiteral("select store_no from store where comp = ? order by store_no")),
              session().store);
    if (d_.filters & TypePick) {
        QStringList types = d_.typeChoices;
        // Choices are read from the database only when the description lists none, with a blank
        // first entry; the first entry starts selected.
        if (types.isEmpty() && d_.typeChoicesOf) {
            types << QString();
            try {
                types += d_.typeChoicesOf(db_, session().comp);
            } catch (const DbError &e) {
                showDataError(this, e.text());
            }
        }
        combo(QStringLiteral("type"), d_.typeCaption, types, types.value(0));
    }
    if (d_.filters & CurrencyPick)
        combo(QStringLiteral("currency"), QStringLiteral("幣別"),
              listOf(QStringLiteral("select cuery_no from cuery where comp = ? order by cuery_no")), QStringLiteral("NT$"));
    if (d_.filters & AnglePick) combo(QStringLiteral("angle"), QStringLiteral("統計角度"), d_.angleChoices, d_.angleChoices.value(0));
    const auto tick = [&](const QString &name, const QString &title) {
        auto *c = new QCheckBox(title, box);
        c->setObjectName(name);
        checks_.insert(name, c);
        line->addWidget(c);
    };
    if (d_.filters & ShowZero) tick(QStringLiteral("showZero"), QStringLiteral("是否顯示庫存=0"));
    if (d_.filters & PrintDetails) tick(QStringLiteral("details"), QStringLiteral("是否列印明細"));
    for (const ListTickSpec &t : d_.ticks) tick(t.key, t.caption);
    // Each click replaces the earlier picks, so a picker closed with nothing chosen clears them.
    // Three picked items turn the caption into "複選產品 (3)".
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
    // The open-document button appears only when the description can drill down.
    if (!d_.drillWindow.isEmpty() || d_.drillOf) {
        open_ = fieldButton(QStringLiteral("調閱單據"), box);
        line->addWidget(query_);
        line->addWidget(open_);
    } else {
        line->addWidget(query_);
    }
    excel_ = fieldButton(QStringLiteral("匯出至Excel"), box);
    csv_ = fieldButton(QStringLiteral("轉 CSV"), box);
    for (QPushButton *b : {excel_, csv_}) line->addWidget(b);
    // The button line spans all five columns a range row with two buttons uses.
    g->addLayout(line, row, 0, 1, 5);
    // The two edit columns take the spare width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

// Reads every name any description might create; a name with no edit, drop-down or tick gives an
// empty string or keeps the ListFilter default.
ListFilter ListWindow::filter() const
{
    ListFilter f;
    const auto value = [this](const QString &name) {
        const QLineEdit *e = edits_.value(name);
        if (!e) return QString();
        const QString t = e->text().trimmed();
        // A date mask left blank reads "//": no bound.
        if (!e->inputMask().isEmpty()) {
            const QDate d = parseDate(t);
            return d.isValid() ? dateText(d) : QString();
        }
        return t;
    };
    const auto v = [&value](const char *name) { return value(QLatin1String(name)); };
    f.asOf = v("asOf");
    f.fromDate = v("fromDate");
    f.toDate = v("toDate");
    f.fromPartner = v("fromPartner");
    f.toPartner = v("toPartner");
    f.fromItem = v("fromItem");
    f.toItem = v("toItem");
    f.fromCat = v("fromCat");
    f.toCat = v("toCat");
    f.fromCat1 = v("fromCat1");
    f.toCat1 = v("toCat1");
    f.fromSale = v("fromSale");
    f.toSale = v("toSale");
    f.items = pickedItems_;
    for (const ListRangeSpec &r : d_.ranges) {
        const QString from = r.key + QStringLiteral("From");
        // A single range's upper bound is the hidden value set by its browse button; it is empty
        // once the user types in the box.
        f.ranges.insert(r.key, {value(from), r.single ? hiddenTo_.value(from) : value(r.key + QStringLiteral("To"))});
    }
    const auto choice = [this](const char *name) {
        const QComboBox *b = boxes_.value(QLatin1String(name));
        return b ? b->currentText() : QString();
    };
    f.store = choice("store");
    f.type = choice("type");
    f.currency = choice("currency");
    f.angle = choice("angle");
    if (const QCheckBox *c = checks_.value(QStringLiteral("showZero"))) f.showZero = c->isChecked();
    // Every tick named in d_.ticks was created by buildFilters, so the lookup finds its checkbox.
    for (const ListTickSpec &t : d_.ticks) f.ticks.insert(t.key, checks_.value(t.key)->isChecked());
    if (const QCheckBox *c = checks_.value(QStringLiteral("details"))) f.ticks.insert(QStringLiteral("details"), c->isChecked());
    return f;
}

bool ListWindow::query()
{
    // A description without a statement cannot be queried.
    if (!d_.run) return false;
    const ListFilter f = filter();
    // The statement runs on a connection of its own in a worker: over years
    // of documents the window keeps painting, and "取消" gives it back at once
    // (the worker's rows are then dropped).
    struct Run {
        ListRows result;
        QString error;
    };
    auto run = std::make_shared<Run>();
    const QString source = db_.connectionName();
    // The connection name is made unique per run from the Run object's address in hex. The
    // shared_ptr keeps Run alive for the worker even after query() returns on cancel.
    const QString name = QStringLiteral("list-%1").arg(quintptr(run.get()), 0, 16);
    const auto statement = d_.run;
    // The session, filter and cost right are copied into the worker, so it reads nothing from the
    // window.
    const Session s = session();
    const bool seeCost = rights().canSeeCost;
    QThread *worker = QThread::create([run, source, name, statement, s, f, seeCost] {
        // An empty message means the clone opened; on failure there is nothing to close.
        if (QString err = openCloneOf(source, name); !err.isEmpty()) {
            run->error = err;
            return;
        }
        try {
            run->result = statement(Db(name), s, f, seeCost);
        } catch (const DbError &e) {
            run->error = e.text();
        }
        // Reached after a DbError as well, since the catch falls through.
        closeConnection(name);
    });
    // A local event loop keeps the window painting until the worker finishes or the user cancels.
    QEventLoop wait;
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    // Owned by the window, so it goes with it should the window close meanwhile.
    const QPointer<QProgressDialog> progress = new QProgressDialog(QStringLiteral("查詢中，請稍候…"), QStringLiteral("取消"), 0, 0, this);
    progress->setWindowTitle(d_.title);
    progress->setWindowModality(Qt::WindowModal);
    // A 0..0 range makes a busy indicator. Auto reset and close are off and the dialog is hidden
    // until the timer shows it.
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->reset();
    progress->hide();
    connect(progress, &QProgressDialog::canceled, &wait, &QEventLoop::quit);
    // A list that comes at once shows no progress at all.
    QTimer::singleShot(400, progress, [progress, worker] {
        if (progress && !worker->isFinished()) progress->show();
    });
    // Tracks whether the window survives the nested event loop.
    const QPointer<ListWindow> self(this);
    worker->start();
    wait.exec();
    // Deleting through the QPointer does nothing if the dialog is already gone with the window.
    delete progress.data();
    // A still-running worker means the user cancelled; the worker later deletes itself, and its
    // rows go with the shared Run.
    if (!worker->isFinished()) {
        // Cancelled: what is shown stays; the worker ends on its own.
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        return false;
    }
    delete worker;
    // Nothing is filled in if the window was destroyed while waiting.
    if (!self) return false;
    if (!run->error.isEmpty()) {
        showDataError(this, run->error);
        return false;
    }
    // Only a successful query replaces the rows and listed_, so earlier results stay on cancel or
    // error.
    rows_ = std::move(run->result);
    listed_ = f;
    queried_ = true;
    model_->setRecords(rows_.rows);
    if (chart_ && d_.showChart) d_.showChart(chart_, rows_, session());
    enableAfterQuery();
    return true;
}

void ListWindow::enableAfterQuery()
{
    for (QPushButton *b : {excel_, csv_}) b->setEnabled(true);
    // Drill-down is enabled only inside a shell, and with a fixed target only when the shell can
    // open that window.
    if (open_) open_->setEnabled(shell() && (d_.drillOf || shell()->canOpen(d_.drillWindow)));
    setDataState(DataState::Browse, false);
}

bool ListWindow::openCurrentDocument()
{
    // With an empty list nothing happens.
    if (rows_.rows.empty() || !shell()) return false;
    // Without a current cell the first row is used.
    const int r = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    if (r < 0 || r >= int(rows_.rows.size())) return false;
    // drillOf picks the target per row and may decline; otherwise the document number comes from
    // drillColumn.
    if (d_.drillOf) {
        const std::optional<ListDrill> to = d_.drillOf(rows_.rows[size_t(r)]);
        if (!to || to->number.isEmpty() || !shell()->canOpen(to->window)) return false;
        shell()->drillDown(to->window, to->kind, to->number);
        return true;
    }
    const QString no = rows_.rows[size_t(r)].value(d_.drillColumn).toString();
    if (no.isEmpty()) return false;
    shell()->drillDown(d_.drillWindow, d_.drillKind, no);
    return true;
}

void ListWindow::adjustToolbar(TaskToolbar *bar)
{
    // A list reads only: print is all its toolbar does.
    for (QToolButton *b : {bar->insertButton(), bar->deleteButton(), bar->postButton(), bar->cancelButton(), bar->lockButton(),
                           bar->unlockButton(), bar->priorButton(), bar->nextButton()})
        b->setEnabled(false);
    // Printing needs the print right and a query that returned rows.
    bar->printButton()->setEnabled(rights().canPrint && queried_ && !rows_.rows.empty());
    // A list has no record to find: its filters do that.
    bar->searchEdit()->setEnabled(false);
    bar->searchButton()->setEnabled(false);
}

QString ListWindow::templatePath() const
{
    // The session's appDir wins, falling back to the folders' appDir when it is empty.
    const QString appDir = session().appDir.isEmpty() ? session().folders.appDir : session().appDir;
    return reportTemplatePath(appDir, d_.templateFile);
}

void ListWindow::onPrint() { printList(); }

// Built from listed_, so the report describes the rows last fetched. Booleans are passed as the
// strings "true" and "false".
QVariantMap ListWindow::variables() const
{
    const Session &s = session();
    const ListFilter &f = listed_;
    const QString yes = QStringLiteral("true"), no = QStringLiteral("false");
    return {{QStringLiteral("comp_title"), s.companyValue(QStringLiteral("comp_title"))},
            {QStringLiteral("title"), d_.title},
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
            {QStringLiteral("dep"), f.tick(QStringLiteral("details")) ? yes : no},
            {QStringLiteral("u_cost"), rights().canSeeCost ? yes : no}};
}

bool ListWindow::printList(ReportTarget target, const QString &path)
{
    if (!rights().canPrint) return false;
    report::Report r;
    if (!loadReport(this, r, templatePath())) return false;
    // Every column of every fetched row is copied, in order, into a dataset named "list".
    report::Dataset list(QStringLiteral("list"), rows_.columns);
    for (const QSqlRecord &row : rows_.rows) {
        QVariantList values;
        for (int c = 0; c < row.count(); ++c) values << row.value(c);
        list.addRow(values);
    }
    r.addDataset(list);
    if (d_.chartPicture) {
        // The chart as a picture the template may place.
        report::Dataset chart(QStringLiteral("chart"), {QStringLiteral("image")});
        chart.addRow({d_.chartPicture(rows_, session())});
        r.addDataset(chart);
    }
    QVariantMap vars = variables();
    // fillReport may add to or change the variables before they are set; a database error there
    // stops the print.
    if (d_.fillReport) {
        try {
            d_.fillReport(r, vars, db_, session(), listed_, rows_);
        } catch (const DbError &e) {
            showDataError(this, e.text());
            return false;
        }
    }
    r.setVariables(vars);
    // A route chosen in the dialog overrides the target and path arguments; without one, the
    // arguments are used.
    const auto route = dialogsOf(this).ask(this, PrintRoute{d_.templateFile});
    if (route) return runReport(this, r, route->target, route->printerOrPath);
    return runReport(this, r, target, path);
}

}  // namespace orbel
