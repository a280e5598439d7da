/*
 * Maintains a company's user accounts and each user's per-program rights in one record window. The
 * users_ set (account rows keyed by company and user number) drives the left grid and the form.
 * The rights_ set (acctright rows, also keyed by program) fills the rights grid for the current
 * user. Rights are changed in memory by double-clicking cells, the "全選" buttons or the batch
 * panel. Copying another user's rights and merging from the program catalogue go through helper
 * calls. Passwords are typed into an unbound field and stored only as a hash in prepareSave.
 */
#include "user_rights_window.h"

#include "platform/password.h"
#include "shell/catalogue.h"
#include "shell/company_setup.h"
#include "shell/user_rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/toolbar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {
// Grid column 0 holds the program name, so right k (0–6) sits in grid column k+1; toggleCell uses
// this to reject the name column and anything past the seventh right.
const int kFirstRightColumn = 1;  // the rights grid: 程式, then the seven rights

}  // namespace

UserRightsWindow::UserRightsWindow(const WindowContext &ctx, QWidget *parent)
    : RecordWindow(ctx, parent),
      users_(new RecordSet(QStringLiteral("account"), {QStringLiteral("comp"), QStringLiteral("user_no")}, this)),
      rights_(new RecordSet(QStringLiteral("acctright"),
                            {QStringLiteral("comp"), QStringLiteral("user_no"), QStringLiteral("u_prog")}, this))
{
    setTitle(QStringLiteral("使用者權限設定"));
    // This window never asked before closing.
    setCloseGuard(false);
    buildScreen();
    bindRecordSets({users_, rights_});
    // Each change of current user re-runs showUser, which updates the form state for that row.
    connect(users_, &RecordSet::currentChanged, this, [this](int) { showUser(); });
    // Starts on the signed-in user's own row; if that number is not found, the current row stays
    // where the load put it.
    reloadUsers(session().userNo);
}

void UserRightsWindow::buildScreen()
{
    auto *outer = new QHBoxLayout(panel());
    outer->setContentsMargins(10, 6, 10, 10);

    // The company's users.
    userModel_ = new RecordSetModel(users_, {{QStringLiteral("user_no"), QStringLiteral("帳號"), false, QString()},
                                             {QStringLiteral("user_name"), QStringLiteral("姓名"), false, QString()}},
                                    this);
    userGrid_ = new ColorGrid(panel());
    userGrid_->setObjectName(QStringLiteral("userGrid"));
    userGrid_->setModel(userModel_);
    userGrid_->setTempFolder(session().folders.tempFolder);
    userGrid_->setFixedWidth(220);
    userGrid_->horizontalHeader()->setStretchLastSection(true);
    connect(userGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // Selecting the row that is already current does nothing, so the snap-back below does not
        // run again when it fires this signal.
        if (i.isValid() && i.row() != users_->current()) {
            if (!browsing()) {
                // A user being edited is saved or cancelled before another is shown.
                userGrid_->setCurrentIndex(userModel_->index(users_->current(), 0));
                return;
            }
            users_->setCurrent(i.row());
        }
    });
    outer->addWidget(userGrid_);

    // The user's fields.
    auto *fields = new QWidget(panel());
    auto *form = new QFormLayout(fields);
    fields_ = new RecordFields(users_, this);
    userNo_ = fields_->edit(QStringLiteral("user_no"), 10);
    userName_ = fields_->edit(QStringLiteral("user_name"));
    // The password edit is not bound to the record set; what is typed goes to pendingPassword_
    // instead (below).
    password_ = new QLineEdit(fields);
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("輸入新密碼"));
    password_->setToolTip(QStringLiteral("留白則不變更密碼"));
    tel_ = fields_->edit(QStringLiteral("user_tel"));
    memo_ = fields_->edit(QStringLiteral("user_memo"));
    // Part and area come from the company's catalogue rows of those types in sn order, and store
    // from its store numbers. Each list is read once, when the screen is built.
    part_ = fields_->combo(QStringLiteral("user_part"),
                           catalogueList(QStringLiteral("select cat_name from catlog where comp = ? and cat_type = 'part' order by sn"),
                                         {session().comp}),
                           true);
    area_ = fields_->combo(QStringLiteral("user_area"),
                           catalogueList(QStringLiteral("select cat_name from catlog where comp = ? and cat_type = 'area' order by sn"),
                                         {session().comp}),
                           true);
    store_ = fields_->combo(QStringLiteral("user_store"),
                            catalogueList(QStringLiteral("select store_no from store where comp = ? order by store_no"), {session().comp}));
    empNo_ = fields_->edit(QStringLiteral("emp_no"));
    form->addRow(QStringLiteral("帳號"), userNo_);
    form->addRow(QStringLiteral("姓名"), userName_);
    form->addRow(QStringLiteral("密碼"), password_);
    form->addRow(QStringLiteral("手機"), tel_);
    form->addRow(QStringLiteral("備註"), memo_);
    form->addRow(QStringLiteral("部門"), part_);
    form->addRow(QStringLiteral("地區"), area_);
    form->addRow(QStringLiteral("門市"), store_);
    form->addRow(QStringLiteral("員編"), empNo_);
    fields->setFixedWidth(250);
    outer->addWidget(fields, 0, Qt::AlignTop);

    connect(password_, &QLineEdit::textEdited, this, [this](const QString &v) {
        // With no current user there is no row for the password to belong to.
        if (users_->current() < 0) return;
        // The password column changes only on save, as a hash.
        pendingPassword_ = v;
        refreshRecordState();
    });

    // The rights.
    auto *right = new QWidget(panel());
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    loadRights_ = new QPushButton(QStringLiteral("載入使用者權限"), right);
    deleteRight_ = new QPushButton(QStringLiteral("刪除權限"), right);
    copy_ = new QPushButton(QStringLiteral("拷貝"), right);
    batch_ = new QPushButton(QStringLiteral("整批設定"), right);
    for (QPushButton *b : {loadRights_, deleteRight_, copy_, batch_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    rv->addLayout(buttons);

    // The grid shows the program name, then one centred column per entry of rightColumns in that
    // order; the loops below assume exactly seven.
    std::vector<GridColumn> cols{{QStringLiteral("u_progname"), QStringLiteral("程式"), false, QString()}};
    for (const RightColumn &c : rightColumns())
        cols.push_back({QString::fromLatin1(c.column), QString::fromUtf8(c.caption), false, QString(), Qt::AlignCenter});
    rightsModel_ = new RecordSetModel(rights_, cols, this);
    rightsGrid_ = new ColorGrid(right);
    rightsGrid_->setObjectName(QStringLiteral("rightsGrid"));
    rightsGrid_->setModel(rightsModel_);
    rightsGrid_->setTempFolder(session().folders.tempFolder);
    rightsGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Columns 1–7 are 44 px wide, the same width as the "全選" buttons laid out above them.
    for (int i = 1; i <= 7; ++i) rightsGrid_->setColumnWidth(i, 44);

    // "全選" above each right column.
    auto *allRow = new QHBoxLayout;
    allRow->setSpacing(0);
    allRow->addStretch();
    for (int i = 0; i < 7; ++i) {
        auto *b = new QPushButton(QStringLiteral("全選"), right);
        b->setFixedWidth(44);
        b->setAutoDefault(false);
        selectAll_[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { selectAll(i); });
        allRow->addWidget(b);
    }
    // The stretch pushes the buttons right, and this trailing space equals the scroll bar's width
    // plus 2, so the buttons end where the right columns end.
    allRow->addSpacing(rightsGrid_->verticalScrollBar()->sizeHint().width() + 2);
    rv->addLayout(allRow);
    rv->addWidget(rightsGrid_, 1);
    // Windows that share a program code share its rights row: say which.
    const QString sharedNote = sharedProgramCodesNote(sharedProgramCodes(database()));
    if (!sharedNote.isEmpty()) {
        auto *note = new QLabel(sharedNote, right);
        note->setObjectName(QStringLiteral("sharedCodesNote"));
        note->setWordWrap(true);
        rv->addWidget(note);
    }
    connect(rightsGrid_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { toggleCell(i.row(), i.column()); });

    // 整批設定: one choice per right, all "Y" at first.
    batchPanel_ = new QWidget(right);
    batchPanel_->setObjectName(QStringLiteral("batchPanel"));
    batchPanel_->setAutoFillBackground(true);
    auto *bg = new QGridLayout(batchPanel_);
    // Each combo lists "Y" first; openBatch resets every combo to index 0 each time the panel
    // opens.
    for (int i = 0; i < 7; ++i) {
        bg->addWidget(new QLabel(QString::fromUtf8(rightColumns()[static_cast<size_t>(i)].caption), batchPanel_), 0, i);
        auto *c = new QComboBox(batchPanel_);
        c->addItems({QStringLiteral("Y"), QStringLiteral("N")});
        batchChoices_[static_cast<size_t>(i)] = c;
        bg->addWidget(c, 1, i);
    }
    batchLoad_ = new QPushButton(QStringLiteral("整批載入"), batchPanel_);
    auto *batchCancel = new QPushButton(QStringLiteral("取消"), batchPanel_);
    // Row 2, columns 5 and 6: under the last two rights.
    bg->addWidget(batchLoad_, 2, 5);
    bg->addWidget(batchCancel, 2, 6);
    batchPanel_->hide();
    rv->addWidget(batchPanel_);
    connect(batchLoad_, &QPushButton::clicked, this, &UserRightsWindow::runBatch);
    // Cancelling only hides the panel; no rights change until 整批載入 is pressed.
    connect(batchCancel, &QPushButton::clicked, batchPanel_, &QWidget::hide);

    // 拷貝: copy another user's rights to this one.
    copyPanel_ = new QWidget(right);
    copyPanel_->setObjectName(QStringLiteral("copyPanel"));
    auto *cg = new QHBoxLayout(copyPanel_);
    cg->addWidget(new QLabel(QStringLiteral("從"), copyPanel_));
    copySources_ = new QListWidget(copyPanel_);
    copySources_->setMaximumHeight(110);
    cg->addWidget(copySources_, 1);
    copyRun_ = new QPushButton(QStringLiteral("拷貝"), copyPanel_);
    auto *copyLeave = new QPushButton(QStringLiteral("離開"), copyPanel_);
    cg->addWidget(copyRun_);
    cg->addWidget(copyLeave);
    copyPanel_->hide();
    rv->addWidget(copyPanel_);
    connect(copyRun_, &QPushButton::clicked, this, &UserRightsWindow::runCopy);
    connect(copyLeave, &QPushButton::clicked, copyPanel_, &QWidget::hide);

    outer->addWidget(right, 1);

    connect(loadRights_, &QPushButton::clicked, this, &UserRightsWindow::loadFromCatalogue);
    connect(deleteRight_, &QPushButton::clicked, this, &UserRightsWindow::deleteRight);
    connect(copy_, &QPushButton::clicked, this, &UserRightsWindow::openCopy);
    connect(batch_, &QPushButton::clicked, this, &UserRightsWindow::openBatch);

}

QStringList UserRightsWindow::catalogueList(const QString &sql, const QVariantList &values) const
{
    QStringList out;
    try {
        // The first column of each row becomes one list entry.
        for (const QSqlRecord &r : database().rows(sql, values)) out << r.value(0).toString();
    } catch (const DbError &) {
        // The categories may not be set up yet: the list stays empty.
    }
    return out;
}

// True only in browse state with neither record set holding changes. The grid selection, copy,
// catalogue load, search and right deletion all require it.
bool UserRightsWindow::browsing() const { return users_->state() == DataState::Browse && !rights_->hasChanges() && !users_->hasChanges(); }

QString UserRightsWindow::currentUser() const { return users_->text(QStringLiteral("user_no")); }

void UserRightsWindow::reloadUsers(const QString &goTo)
{
    try {
        // On a load error the message is shown and nothing else changes, including the pending
        // password.
        users_->load(database(), QStringLiteral("select * from account where comp = ? order by user_no"), {session().comp});
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    pendingPassword_.clear();
    const int row = users_->find(QStringLiteral("user_no"), goTo);
    if (row >= 0) users_->setCurrent(row);
    showUser();
}

void UserRightsWindow::showUser(bool withRights)
{
    const int row = users_->current();
    // The stored password is never shown: the field only takes a new one.
    password_->clear();
    const bool isNew = users_->isNew(row);
    // Only a new user's number can be typed, because it is part of the account key; an existing
    // number is read-only on a grey background.
    userNo_->setReadOnly(!isNew);
    userNo_->setStyleSheet(isNew ? QStringLiteral("background: white;") : QStringLiteral("background: rgb(200,200,200);"));
    // Keeps the grid selection on the current row when code changed the row, as reloadUsers and
    // onCancel do; the check avoids a redundant setCurrentIndex.
    if (row >= 0 && userGrid_->currentIndex().row() != row) userGrid_->setCurrentIndex(userModel_->index(row, 0));
    // A new user has no stored rights, so the rights set keeps what onInsert left, which is empty.
    if (!isNew && withRights) loadRights();
    refreshRecordState();
}

void UserRightsWindow::loadRights(const QString &search, bool byCodeOnly)
{
    try {
        // search and byCodeOnly are passed straight to loadUserRights; an error is only reported.
        loadUserRights(*rights_, database(), session().comp, currentUser(), search, byCodeOnly);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
}

void UserRightsWindow::adjustToolbar(TaskToolbar *bar)
{
    // The administrator can never be deleted.
    if (currentUser() == kAdminUser) bar->deleteButton()->setEnabled(false);
    // Users are not reviewed; printing follows the rule (the print right).
    for (QToolButton *b : {bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
    RecordWindow::adjustToolbar(bar);
    // The right-side buttons work only in browse state: load and copy also need a current user,
    // and delete-right needs a current rights row.
    const bool b = dataState() == DataState::Browse;
    loadRights_->setEnabled(b && users_->current() >= 0);
    deleteRight_->setEnabled(b && rights_->current() >= 0);
    copy_->setEnabled(b && users_->current() >= 0);
}

QString UserRightsWindow::templatePath() const
{
    // The template is looked up under the session's appDir, or under the folder setting when that
    // is empty.
    return reportTemplatePath(session().appDir.isEmpty() ? session().folders.appDir : session().appDir,
                              QStringLiteral("userlist.xml"));
}

void UserRightsWindow::onPrint()
{
    // Printing is gated by the toolbar's print state, which follows the print right as noted in
    // adjustToolbar.
    if (!toolbarState().print) return;
    report::Report r;
    if (!loadReport(this, r, templatePath())) return;
    try {
        r.addDataset(report::Dataset::fromRecords(
            QStringLiteral("users"),
            database().rows(QStringLiteral("select user_no, user_name, user_store, user_tel from account where comp = ? "
                                    "order by user_store, user_no"),
                     {session().comp}),
            {QStringLiteral("user_no"), QStringLiteral("user_name"), QStringLiteral("user_store"), QStringLiteral("user_tel")}));
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    const QString title = session().companyValue(QStringLiteral("comp_title"));
    // The template's comp_title variable, matched without case, gets the company title, or the
    // company code when the title is empty; any other name gives nullopt.
    r.setVariables([title = title.isEmpty() ? session().comp : title](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("comp_title"), Qt::CaseInsensitive) == 0) return title;
        return std::nullopt;
    });
    runReport(this, r, ReportTarget::Preview);
}

void UserRightsWindow::onInsert()
{
    // Needs the add right and browse state. The new row gets the company and the first store in
    // the list, or an empty store when the list is empty.
    if (!rights().canAdd || dataState() != DataState::Browse) return;
    users_->append({{QStringLiteral("comp"), session().comp},
                    {QStringLiteral("user_store"), store_->count() > 0 ? store_->itemText(0) : QString()}});
    // The new user starts with no rights rows; any added before saving are given the user's number
    // in prepareSave.
    rights_->clear();
    showUser();
    userNo_->setFocus();
}

void UserRightsWindow::onPost()
{
    if (!toolbarState().post || users_->current() < 0) return;
    saveRecords();
}

MaybeRefusal UserRightsWindow::validate()
{
    return checkUser(database(), session().comp, users_->text(QStringLiteral("user_no")).trimmed(),
                     users_->text(QStringLiteral("user_name")), users_->text(QStringLiteral("user_store")),
                     users_->isNew(users_->current()));
}

void UserRightsWindow::prepareSave()
{
    // The number is trimmed before it is written, matching the trimmed value validate checked.
    users_->setValue(QStringLiteral("user_no"), users_->text(QStringLiteral("user_no")).trimmed());
    // A hash is written only when a new password was typed or the user is new; a new user with
    // none typed gets hashPassword of the empty pending text.
    if (!pendingPassword_.isEmpty() || users_->isNew(users_->current()))
        users_->setValue(QStringLiteral("user_pas"), hashPassword(pendingPassword_));
    // Rights rows follow the user's number.
    for (int i = 0; i < rights_->count(); ++i)
        if (rights_->isNew(i)) rights_->setValue(i, QStringLiteral("user_no"), currentUser());
}

void UserRightsWindow::afterSave()
{
    pendingPassword_.clear();
    password_->clear();
    // After a save the rights are listed by program code.
    showUser(false);
    // After a save the rights are reloaded with no search text and byCodeOnly set to true.
    loadRights({}, true);
}

void UserRightsWindow::onDelete()
{
    if (!toolbarState().del) return;
    const QString user = currentUser();
    // Refused here too, whatever enabled the button.
    if (user == kAdminUser || users_->count() <= 1) {
        showDataError(this, QStringLiteral("不可刪除!"));
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    try {
        // deleteUser returns a refusal to show, or nothing when the deletion went ahead.
        if (auto r = deleteUser(database(), session().comp, user)) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    const int row = users_->current();
    // The user at the previous row is remembered before the reload: deleting row 3 reselects the
    // number that was at row 2. Deleting row 0 remembers the deleted number itself, which is not
    // found after the reload, so the current row stays where the load put it.
    reloadUsers(users_->text(std::max(0, row - 1), QStringLiteral("user_no")));
}

void UserRightsWindow::onCancel()
{
    // Cancelling an insert falls back to the signed-in user, because the new number was never
    // stored; otherwise the same user is selected again after cancelRecords.
    const QString user = users_->isNew(users_->current()) ? session().userNo : currentUser();
    pendingPassword_.clear();
    cancelRecords();
    const int row = users_->find(QStringLiteral("user_no"), user);
    if (row >= 0) users_->setCurrent(row);
    showUser();
}

void UserRightsWindow::onSearch(const QString &text)
{
    // Search runs only while browsing, so reloading the rights cannot overwrite unsaved rights
    // edits.
    if (!browsing()) return;
    loadRights(text);
    refreshRecordState();
}

void UserRightsWindow::toggleCell(int row, int gridColumn)
{
    // Ignores row -1, column 0 (the program name) and any column after the seventh right.
    if (row < 0 || gridColumn < kFirstRightColumn || gridColumn >= kFirstRightColumn + 7) return;
    if (!rights().canSave) return;
    const QString col = rightsModel_->gridColumn(gridColumn).column;
    // toggledRight computes the new value from the cell's current text, and the set is posted
    // after each change.
    rights_->setValue(row, col, toggledRight(rights_->text(row, col)));
    rights_->post();
    refreshRecordState();
}

void UserRightsWindow::selectAll(int rightIndex)
{
    if (!rights().canSave) return;
    const QString col = QString::fromLatin1(rightColumns()[static_cast<size_t>(rightIndex)].column);
    // Sets this right to "Y" on every row currently in the rights set.
    for (int i = 0; i < rights_->count(); ++i) rights_->setValue(i, col, QStringLiteral("Y"));
    rights_->post();
    refreshRecordState();
}

void UserRightsWindow::openBatch()
{
    if (!rights().canSave) return;
    copyPanel_->hide();
    for (QComboBox *c : batchChoices_) c->setCurrentIndex(0);
    batchPanel_->show();
}

void UserRightsWindow::runBatch()
{
    // Writes each combo's Y or N into its right on every row. The save-right check is done by
    // openBatch, before the panel is shown.
    for (int i = 0; i < rights_->count(); ++i)
        for (size_t k = 0; k < 7; ++k)
            rights_->setValue(i, QString::fromLatin1(rightColumns()[k].column), batchChoices_[k]->currentText());
    rights_->post();
    batchPanel_->hide();
    refreshRecordState();
}

void UserRightsWindow::openCopy()
{
    // Lists every other user of the company as number and name, sorted by name, and keeps the
    // number in UserRole for runCopy.
    if (!browsing() || !rights().canSave) return;
    batchPanel_->hide();
    copySources_->clear();
    try {
        for (const QSqlRecord &r : database().rows(QStringLiteral("select user_no, user_name from account where comp = ? and user_no <> ? "
                                                           "order by user_name"),
                                            {session().comp, currentUser()})) {
            auto *item = new QListWidgetItem(text(r, QStringLiteral("user_no")) + QStringLiteral("  ") +
                                             text(r, QStringLiteral("user_name")), copySources_);
            item->setData(Qt::UserRole, text(r, QStringLiteral("user_no")));
        }
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    copyPanel_->show();
}

void UserRightsWindow::runCopy()
{
    const QListWidgetItem *item = copySources_->currentItem();
    const QString from = item ? item->data(Qt::UserRole).toString() : QString();
    try {
        if (auto r = copyRights(database(), session().comp, from, currentUser())) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    copyPanel_->hide();
    loadRights();
    refreshRecordState();
}

void UserRightsWindow::loadFromCatalogue()
{
    // Needs browsing, a current user and the save right; an error is reported, and the record
    // state is refreshed either way.
    if (!browsing() || users_->current() < 0 || !rights().canSave) return;
    try {
        mergeCatalogueRights(*rights_, database(), session().comp, currentUser());
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    refreshRecordState();
}

void UserRightsWindow::deleteRight()
{
    // Needs browsing and a current rights row; only the current row is removed from the rights
    // set.
    if (!browsing() || rights_->current() < 0) return;
    rights_->remove(rights_->current());
    refreshRecordState();
}

}  // namespace orbel
