/*
 * Builds the two pick dialogs of settlements: a searchable list of the settlements of one kind
 * over a date range, and an editable grid of drawee banks that can be searched, added to, deleted
 * from and saved before a row is chosen. Each dialog has a static pick that asks the parent's
 * Dialogs registry and a showModal that builds and runs the dialog. addSettlementDialogs registers
 * the showModal functions as the answers, so pick reaches showModal through the registry. The bank
 * dialog keeps its rows in a RecordSet shown through a RecordSetModel, and grid edits reach the
 * database only through saveBanks.
 */
#include "settlement_dialogs.h"

#include "accounts/settlements.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>

namespace orbel {

// ---- 查詢帳款單

SettlementLookup::SettlementLookup(const Db &db, const Session &session, const QString &kind, QWidget *parent)
    : RecordLookup(db, session,
                   {{QStringLiteral("acct_date"), QStringLiteral("日期"), 85},
                    {QStringLiteral("acct_type"), QStringLiteral("類別"), 50},
                    {QStringLiteral("acct_no"), QStringLiteral("單號"), 110},
                    {QStringLiteral("acct_ip"), QStringLiteral("對象編號"), 80},
                    {QStringLiteral("acct_name"), QStringLiteral("對象名稱"), 150},
                    {QStringLiteral("acct_money"), QStringLiteral("結帳金額"), 85, true, session.amountFormat},
                    {QStringLiteral("acct_cash"), QStringLiteral("現金"), 80, true, session.amountFormat},
                    {QStringLiteral("acct_checknum"), QStringLiteral("支票"), 80, true, session.amountFormat},
                    {QStringLiteral("acct_bank"), QStringLiteral("匯款"), 80, true, session.amountFormat},
                    {QStringLiteral("acct_other"), QStringLiteral("折抵"), 70, true, session.amountFormat},
                    {QStringLiteral("acct_over"),
                     kind == QStringLiteral("應付") ? QStringLiteral("溢付金額") : QStringLiteral("溢收金額"), 70, true,
                     session.amountFormat},
                    {QStringLiteral("acct_tover"),
                     kind == QStringLiteral("應付") ? QStringLiteral("取用溢付") : QStringLiteral("取用溢收"), 70, true,
                     session.amountFormat}},
                   parent),
      kind_(kind)
{
    setWindowTitle(QStringLiteral("查詢帳款單"));
    resize(1000, 480);
    dates_.build(this, topRow(), QStringLiteral("期間從"));
    // Both date fields are emptied right after being built, before the search at the end of the
    // constructor reads them.
    dates_.from->clear();
    dates_.to->clear();
    // The label goes just before the search edit, at the index that edit holds in the top row.
    topRow()->insertWidget(topRow()->indexOf(searchEdit()), new QLabel(QStringLiteral("關鍵字"), this));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    topRow()->addWidget(count_);
    auto *note = new QLabel(QStringLiteral("選取單據請於單號用滑鼠點兩下即可選取離開"), this);
    // The note is added only when the dialog's layout is a QBoxLayout; with any other layout it is
    // not shown.
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) box->addWidget(note);
    // Enter in the search edit and the constructor's last line both search through runSearch.
    onSearchEnter([this] { runSearch(); });
    runSearch();
}

std::optional<QSqlRecord> SettlementLookup::pick(QWidget *parent, const Db &db, const Session &session, const QString &kind)
{
    // The registry answers this with showModal once addSettlementDialogs has registered it.
    return dialogsOf(parent).ask(parent, PickSettlement{db, &session, kind});
}

std::optional<QSqlRecord> SettlementLookup::showModal(QWidget *parent, const Db &db, const Session &session,
                                                     const QString &kind)
{
    SettlementLookup d(db, session, kind, parent);
    d.searchEdit()->setFocus();
    // Any close other than accepting, such as Esc or the window's close box, gives nullopt.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

void SettlementLookup::search(const QString &text)
{
    // The kind word given to the dialog is turned into a SettlementKind, and the query takes the
    // company, both date bounds and the keyword.
    const SqlText q = settlementsQuery(db_, comp_, settlementKindFor(kind_), DateRangeFields::bound(dates_.from),
                                       DateRangeFields::bound(dates_.to), text);
    // When showRows does not succeed, the grid is switched to showNothing instead of keeping the
    // earlier rows.
    if (!showRows(q)) showNothing();
    // The count follows every search, including one that found nothing.
    count_->setText(QStringLiteral("筆數 %1").arg(rowCount()));
}

// ---- 票面銀行

DraweeBankDialog::DraweeBankDialog(const Db &db, bool canSave, bool canDelete, QWidget *parent)
    : QDialog(parent), db_(db), canSave_(canSave), canDelete_(canDelete)
{
    setWindowTitle(QStringLiteral("票面銀行"));
    resize(820, 460);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    keyword_ = new QLineEdit(this);
    kind_ = new QComboBox(this);
    // The blank entry comes first and is the one selected at the start, so the first search passes
    // an empty kind to draweeBanksQuery.
    kind_->addItem(QString());
    kind_->addItems(draweeBankKinds());
    top->addWidget(new QLabel(QStringLiteral("關鍵字"), this));
    top->addWidget(keyword_, 1);
    top->addWidget(new QLabel(QStringLiteral("銀行類別"), this));
    top->addWidget(kind_);
    // Each button is stored under its name in buttons_, so button(name) and the enabling below can
    // find it; it is returned so the connect can use it at once.
    const auto add = [&](const QString &name, const QString &caption) {
        QPushButton *b = fieldButton(caption, this);
        buttons_.insert(name, b);
        top->addWidget(b);
        return b;
    };
    connect(add(QStringLiteral("search"), QStringLiteral("搜尋")), &QPushButton::clicked, this, &DraweeBankDialog::search);
    connect(add(QStringLiteral("add"), QStringLiteral("新增")), &QPushButton::clicked, this, &DraweeBankDialog::addBank);
    connect(add(QStringLiteral("remove"), QStringLiteral("刪除")), &QPushButton::clicked, this, &DraweeBankDialog::removeBank);
    connect(add(QStringLiteral("save"), QStringLiteral("存檔")), &QPushButton::clicked, this, &DraweeBankDialog::saveBanks);
    connect(add(QStringLiteral("choose"), QStringLiteral("選取")), &QPushButton::clicked, this, &DraweeBankDialog::choose);
    // Leaving rejects the dialog, so showModal returns nullopt.
    connect(add(QStringLiteral("leave"), QStringLiteral("離開")), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(top);

    // The "1 = 0" condition loads no rows but gives the set its columns, so the model below can be
    // built before the first search fills it.
    banks_.load(db_, QStringLiteral("select * from not_bank where 1 = 0"));
    // Every column is editable only with the save right; without it the grid is read-only as well.
    model_ = new RecordSetModel(&banks_,
                                {{QStringLiteral("not_type"), QStringLiteral("銀行類別"), canSave},
                                 {QStringLiteral("not_no"), QStringLiteral("銀行編號"), canSave},
                                 {QStringLiteral("not_name"), QStringLiteral("銀行名稱"), canSave},
                                 {QStringLiteral("not_tel"), QStringLiteral("電話"), canSave},
                                 {QStringLiteral("not_date"), QStringLiteral("交換天數"), canSave},
                                 {QStringLiteral("not_add"), QStringLiteral("地址"), canSave}},
                                this);
    grid_ = new ColorGrid(this);
    grid_->setModel(model_);
    grid_->setEditable(canSave);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);
    // A double click chooses the current row, the same as the 選取 button.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    buttons_.value(QStringLiteral("add"))->setEnabled(canSave_);
    buttons_.value(QStringLiteral("save"))->setEnabled(canSave_);
    buttons_.value(QStringLiteral("remove"))->setEnabled(canDelete_);
    // The set has no changes yet, so this first search never asks before reloading.
    search();
}

QPushButton *DraweeBankDialog::button(const QString &name) const { return buttons_.value(name); }

std::optional<QSqlRecord> DraweeBankDialog::pick(QWidget *parent, const Db &db, bool canSave, bool canDelete)
{
    return dialogsOf(parent).ask(parent, PickDraweeBank{db, canSave, canDelete});
}

std::optional<QSqlRecord> DraweeBankDialog::showModal(QWidget *parent, const Db &db, bool canSave, bool canDelete)
{
    DraweeBankDialog d(db, canSave, canDelete, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosen();
}

void DraweeBankDialog::search()
{
    // Reloading would drop edits not yet saved, so it asks first; answering No keeps the rows and
    // edits as they are.
    if (banks_.hasChanges() &&
        !askYesNo(this, MessageKind::Question, QStringLiteral("操作提示"), QStringLiteral("目前修改中, 要重讀嗎?!")))
        return;
    try {
        const SqlText q = draweeBanksQuery(db_, keyword_->text(), kind_->currentText());
        banks_.load(db_, q.sql, q.values);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
}

void DraweeBankDialog::addBank()
{
    if (!checkRight(this, canSave_)) return;
    // The new row takes the kind selected in the combo, and the cursor goes to column 1, the bank
    // code, which saveBanks requires.
    const int row = banks_.append({{QStringLiteral("not_type"), kind_->currentText()}});
    grid_->setCurrentIndex(model_->index(row, 1));
}

void DraweeBankDialog::removeBank()
{
    if (!checkRight(this, canDelete_)) return;
    const int row = banks_.current();
    if (row < 0) return;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    // The removal is written at once through saveBanks, without waiting for 存檔.
    banks_.remove(row);
    saveBanks();
}

bool DraweeBankDialog::saveBanks()
{
    // Either right is enough, because removeBank saves with only the delete right.
    if (!checkRight(this, canSave_ || canDelete_)) return false;
    // Posting first puts the row being edited into the set before the code check; the check walks
    // backward so removing a row does not shift the rows still to be checked.
    banks_.post();
    // A row posted without a code is no bank.
    for (int i = banks_.count() - 1; i >= 0; --i)
        if (banks_.text(i, QStringLiteral("not_no")).trimmed().isEmpty()) banks_.remove(i);
    // saveRecordSets gives a refusal when the write fails; it is shown, false is returned and the
    // dialog stays open.
    if (auto r = saveRecordSets(db_, {&banks_})) {
        showRefusal(this, *r);
        return false;
    }
    return true;
}

std::optional<QSqlRecord> DraweeBankDialog::currentBank() const
{
    const int row = banks_.current();
    // The upper bound also covers a current row left past the end after rows were removed.
    if (row < 0 || row >= banks_.count()) return std::nullopt;
    QSqlRecord r;
    for (const QString &c : banks_.columns()) {
        // Every field is declared as a string and filled with the cell text, so the returned
        // record holds text for each column whatever its database type.
        r.append(QSqlField(c, QMetaType(QMetaType::QString)));
        r.setValue(c, banks_.text(row, c));
    }
    return r;
}

void DraweeBankDialog::choose()
{
    chosen_ = currentBank();
    // With no current row nothing is chosen and the dialog stays open.
    if (chosen_) accept();
}

void addSettlementDialogs(Dialogs &d)
{
    // Both answers open the dialog modally on the asking widget and hand back its chosen record.
    d.answer<PickSettlement>([](QWidget *parent, const PickSettlement &q) {
        return SettlementLookup::showModal(parent, q.db, *q.session, q.kind);
    });
    d.answer<PickDraweeBank>([](QWidget *parent, const PickDraweeBank &q) {
        return DraweeBankDialog::showModal(parent, q.db, q.canSave, q.canDelete);
    });
}

}  // namespace orbel
