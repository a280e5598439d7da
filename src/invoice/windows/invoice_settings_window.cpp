/*
 * Keeps invoice number books by company, year, period, kind, store and invoicing company. The
 * window generates a range of numbers, lists them, clears the unused ones and voids one unused
 * number. book() gathers the current selections into an InvoiceBook, which is passed to every
 * list, generate, clear and void call. Any change of year, period, store or invoicing company
 * relists quietly. The kind and the company are shown but cannot be changed.
 */
#include "invoice_settings_window.h"

#include "platform/user_settings.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace orbel {

InvoiceSettingsWindow::InvoiceSettingsWindow(const WindowContext &ctx, QWidget *parent)
    : TaskWindow(ctx, parent), db_(conn::Main), year_(new QComboBox(this)), period_(new QComboBox(this)),
      store_(new QComboBox(this)), invComp_(new QComboBox(this)), kind_(new QComboBox(this)),
      first_(new QLineEdit(this)), count_(new QLineEdit(QStringLiteral("500"), this)),
      generate_(fieldButton(QStringLiteral("產生發票"), this)), list_(fieldButton(QStringLiteral("發票查詢"), this)),
      clear_(fieldButton(QStringLiteral("清除發票"), this)), void_(fieldButton(QStringLiteral("發票作廢"), this)),
      model_(new QStandardItemModel(this)), grid_(new ColorGrid(this))
{
    setWindowTitle(QStringLiteral("發票設定"));
    const InvoicePeriod now = invoicePeriod(QDate::currentDate());
    try {
        // The years already in the books, and this one.
        QStringList years;
        for (const QSqlRecord &r : db_.rows(QStringLiteral("select distinct inv_year from inv_set where comp = ?"), {session().comp}))
            years << text(r, QStringLiteral("inv_year"));
        if (!years.contains(now.year)) years << now.year;
        // Years are compared as numbers, so "99" sorts before "100", which text order would
        // reverse.
        std::sort(years.begin(), years.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        year_->addItems(years);
        // The year is editable, so a year with no book yet can be typed in.
        year_->setEditable(true);
        year_->setCurrentText(now.year);
        // Each period's data is its first two characters; the current month's is selected by that
        // data. If no period matches, findData gives -1 and nothing is selected.
        for (const QString &p : invoicePeriodChoices()) period_->addItem(p, p.left(2));
        period_->setCurrentIndex(period_->findData(now.month));
        fillStores();
        // Numbers are kept under the company's own code.
        invComp_->addItem(session().comp, session().comp);
        invComp_->setEnabled(false);
        QStringList kinds{QStringLiteral("二聯式"), QStringLiteral("三聯式")};
        // "電子發票" is offered only when the uploader setting names an existing file.
        if (const QString up = UserSettings().value(setting::InvoiceUploader); !up.isEmpty() && QFileInfo(up).isFile())
            kinds << QStringLiteral("電子發票");
        kind_->addItems(kinds);
        const QString companyKind = session().companyValue(QStringLiteral("comp_invtype"));
        // A company kind not in the list is added so it can still be shown; an empty company kind
        // falls back to "三聯式".
        if (kind_->findText(companyKind) < 0 && !companyKind.isEmpty()) kind_->addItem(companyKind);
        kind_->setCurrentText(companyKind.isEmpty() ? QStringLiteral("三聯式") : companyKind);
        kind_->setEnabled(false);
    } catch (const DbError &e) {
        dbError(e);
    }
    limitLength(first_, 10);
    first_->setPlaceholderText(QStringLiteral("AB12345650"));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("發票設定"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16pt; color: #800000;"));
    layout->addWidget(title);
    auto *form = new QGridLayout;
    // Each label goes in an even column and its widget in the next odd one, so the stretch on
    // columns 1, 3 and 5 widens only the widgets.
    auto add = [&](int row, int col, const char *label, QWidget *w) {
        form->addWidget(new QLabel(QString::fromUtf8(label), this), row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
    };
    add(0, 0, "發票年份", year_);
    add(0, 1, "發票月份", period_);
    add(0, 2, "門市倉庫", store_);
    add(1, 0, "起始號碼", first_);
    add(1, 1, "張數", count_);
    add(1, 2, "發票公司", invComp_);
    add(2, 0, "發票類別", kind_);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnStretch(5, 1);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *leave = fieldButton(QStringLiteral(" 離 開"), this);
    leave->setToolTip(QStringLiteral("ALT+X"));
    leave->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    for (QPushButton *b : {generate_, list_, clear_, void_, leave}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    model_->setHorizontalHeaderLabels({QStringLiteral("類別"), QStringLiteral("單據類別"), QStringLiteral("年份"),
                                       QStringLiteral("月份"), QStringLiteral("發票日期"), QStringLiteral("發票編號"),
                                       QStringLiteral("備註"), QStringLiteral("門市倉庫")});
    grid_->setObjectName(QStringLiteral("invoiceGrid"));
    grid_->setModel(model_);
    grid_->setEditable(false);
    grid_->setTempFolder(session().folders.tempFolder);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);

    // Generating, clearing and voiding change the books: they need the rights to.
    generate_->setEnabled(rights().canAdd);
    clear_->setEnabled(rights().canDelete);
    void_->setEnabled(rights().canSave);
    connect(generate_, &QPushButton::clicked, this, &InvoiceSettingsWindow::generateNumbers);
    connect(list_, &QPushButton::clicked, this, [this] { listNumbers(false); });
    connect(clear_, &QPushButton::clicked, this, &InvoiceSettingsWindow::clearNumbers);
    connect(void_, &QPushButton::clicked, this, &InvoiceSettingsWindow::voidNumber);
    // Closes the parent frame, if there is one, as well as this window.
    connect(leave, &QPushButton::clicked, this, [this] {
        if (QWidget *frame = parentWidget()) frame->close();
        close();
    });
    // These are connected only after the combos are filled, so filling them does not start a query
    // for each item; one quiet list follows instead.
    for (QComboBox *c : {year_, period_, store_, invComp_})
        connect(c, &QComboBox::currentTextChanged, this, [this] { listNumbers(true); });
    listNumbers(true);
}

void InvoiceSettingsWindow::fillStores()
{
    store_->clear();
    for (const QSqlRecord &r : db_.rows(QStringLiteral("select store_no from store where comp = ? order by store_no"), {session().comp}))
        store_->addItem(text(r, QStringLiteral("store_no")));
    // The session's store is added if the store table lacks it, so it can still be selected.
    if (store_->findText(session().store) < 0 && !session().store.isEmpty()) store_->addItem(session().store);
    store_->setCurrentText(session().store);
}

InvoiceBook InvoiceSettingsWindow::book() const
{
    return {session().comp, year_->currentText().trimmed(), period_->currentData().toString(), kind_->currentText(),
            store_->currentText(), invComp_->currentData().toString()};
}

void InvoiceSettingsWindow::dbError(const DbError &e) { showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text()); }

void InvoiceSettingsWindow::listNumbers(bool quiet)
{
    // The grid is emptied first, so a refusal or an error leaves it empty rather than showing
    // another book's numbers.
    model_->removeRows(0, model_->rowCount());
    try {
        const auto r = listInvoiceNumbers(db_, book());
        if (const auto *refusal = std::get_if<Refusal>(&r)) {
            // Automatic relists stay silent about refusals; only the 發票查詢 button shows them.
            if (!quiet) showRefusal(this, *refusal);
            return;
        }
        for (const QSqlRecord &rec : std::get<std::vector<QSqlRecord>>(r)) {
            QList<QStandardItem *> row;
            // The column order matches the header labels set in the constructor.
            for (const char *col : {"inv_type", "stock_type", "inv_year", "inv_mon", "inv_date", "inv_no", "inv_memo", "inv_store"})
                row << new QStandardItem(text(rec, QString::fromLatin1(col)));
            model_->appendRow(row);
        }
    } catch (const DbError &e) {
        dbError(e);
    }
}

void InvoiceSettingsWindow::generateNumbers()
{
    if (!checkRight(this, rights().canAdd)) return;
    try {
        const auto r = generateInvoiceNumbers(db_, book(), first_->text(), count_->text());
        if (const auto *refusal = std::get_if<Refusal>(&r)) {
            showRefusal(this, *refusal);
            return;
        }
    } catch (const DbError &e) {
        dbError(e);
        return;
    }
    // After a successful generate, a refusal from the relist is shown.
    listNumbers(false);
}

void InvoiceSettingsWindow::clearNumbers()
{
    if (!checkRight(this, rights().canDelete)) return;
    if (!askYesNo(this, MessageKind::Question, QStringLiteral("清除確認"), QStringLiteral("確定要清除所有未使用的發票嗎?")))
        return;
    try {
        clearUnusedInvoiceNumbers(db_, book());
    } catch (const DbError &e) {
        dbError(e);
        return;
    }
    listNumbers(true);
}

void InvoiceSettingsWindow::voidNumber()
{
    const QModelIndex i = grid_->currentIndex();
    if (!i.isValid() || !checkRight(this, rights().canSave)) return;
    // Column 5 holds inv_no, the number to void.
    const QString number = model_->item(i.row(), 5)->text();
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("作廢確認"), QStringLiteral("確定要作廢發票 %1 嗎?").arg(number)))
        return;
    try {
        if (auto r = voidUnusedInvoiceNumber(db_, book(), number)) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        dbError(e);
        return;
    }
    listNumbers(true);
    // The same row position is selected again after the relist. If the list has changed, it may
    // hold another number, or it may be past the end.
    grid_->setCurrentIndex(model_->index(i.row(), 0));
}

}  // namespace orbel
