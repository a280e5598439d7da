/*
 * One window serves both receivable and payable settlements, chosen by the session's document
 * kind. It shows one settlement at a time, held in s_ as header, document lines, checks and
 * transfers, and lets the user browse, create, save, delete, approve and print. The settlement
 * rules live in free functions such as loadSettlement, setApplied, settle and saveSettlement,
 * which work on s_; the window calls them, then refresh repaints the fields and refreshControls
 * recomputes from settlementControls which controls are active. adding_ marks a new settlement not
 * yet saved, applying_ stops the change handlers while the window writes into the sets itself, and
 * reactions to grid edits wait in afterEdit until the editor has handed its value over.
 */
#include "settlement_window.h"

#include "accounts/windows/settlement_dialogs.h"
#include "documents/numbering.h"
#include "masters/windows/partner_lookup.h"
#include "platform/numbers.h"
#include "platform/report/engine.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "frame/windows/window_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {
// The same name finds the template file and is the key of the print route asked for in
// printSettlement.
const QString kSettlementTemplate = QStringLiteral("acct2.xml");
}  // namespace

const SettlementWindowWords &settlementWindowWords(const SettlementKind &kind)
{
    static const SettlementWindowWords receivable{
        QStringLiteral("應收結帳"), QStringLiteral("應收沖帳管理"), QStringLiteral("收款明細"), QStringLiteral("客戶編號"),
        QStringLiteral("客戶名稱"), QStringLiteral("負責業務"), QStringLiteral("溢收"), QStringLiteral("取用溢/預收"),
        QStringLiteral("應收帳款"), QStringLiteral("應收沖帳單"), true, true};
    static const SettlementWindowWords payable{
        QStringLiteral("應付結帳"), QStringLiteral("應付沖帳管理"), QStringLiteral("付款明細"), QStringLiteral("廠商編號"),
        QStringLiteral("廠商名稱"), QStringLiteral("負責採購"), QStringLiteral("溢付"), QStringLiteral("取用溢/預付"),
        QStringLiteral("應付金額"), QStringLiteral("應付沖帳單"), false, false};
    // The payables flag of the kind is the only thing that picks the words.
    return kind.payables ? payable : receivable;
}

SettlementWindow::SettlementWindow(const WindowContext &ctx, QWidget *parent)
    : ToolbarWindow(ctx, parent),
      db_(conn::Main),
      kind_(settlementKindFor(ctx.session.docKind)),
      words_(settlementWindowWords(kind_)),
      ctx_(settlementContext(ctx.session))
{
    setWindowTitle(words_.caption);
    setTitle(words_.title);
    // The sets know their columns before the first settlement is shown.
    try {
        // An empty number loads no settlement but sets up the sets, which RecordFields needs
        // below; a database error is shown and the window is still built.
        loadSettlement(db_, ctx_, kind_, s_, QString());
    } catch (const DbError &e) {
        showError(e);
    }
    fields_ = new RecordFields(&s_.header, this);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(buildHeader());
    tabs_ = new QTabWidget(panel());
    tabs_->addTab(buildLinesTab(), QStringLiteral("沖帳明細"));
    tabs_->addTab(buildPaymentsTab(), words_.paymentsTab);
    auto *memoPage = new QWidget;
    auto *memoLayout = new QVBoxLayout(memoPage);
    memoLayout->addWidget(fields_->text(QStringLiteral("acct_memo")));
    tabs_->addTab(memoPage, QStringLiteral("備註"));
    layout->addWidget(tabs_, 1);
    layout->addWidget(buildFooter());

    // Buttons are found by name in buttons_, so the build functions above must have created every
    // name used here.
    const auto on = [this](const char *name, void (SettlementWindow::*slot)()) {
        connect(buttons_.value(QLatin1String(name)), &QPushButton::clicked, this, slot);
    };
    on("browse", &SettlementWindow::pickSettlement);
    on("partner", &SettlementWindow::pickCounterparty);
    on("load", &SettlementWindow::loadDocuments);
    on("removeLine", &SettlementWindow::removeCurrentLine);
    on("openDocument", &SettlementWindow::openLineDocument);
    on("addCheck", &SettlementWindow::addCheckRow);
    on("removeCheck", &SettlementWindow::removeCheckRow);
    on("checkBank", &SettlementWindow::pickCheckBank);
    on("addTransfer", &SettlementWindow::addTransferRow);
    on("removeTransfer", &SettlementWindow::removeTransferRow);
    on("transferBank", &SettlementWindow::pickTransferBank);
    on("settle", &SettlementWindow::settlePayment);
    connect(buttons_.value(QStringLiteral("date")), &QPushButton::clicked, this, [this] {
        // The date can be picked only while newOnly is on; the chosen day is written and then
        // checked by enterDate.
        if (!controls_.newOnly) return;
        popupCalendar(buttons_.value(QStringLiteral("date")), s_.value(QStringLiteral("acct_date")), [this](const QString &day) {
            s_.set(QStringLiteral("acct_date"), day);
            enterDate();
        });
    });
    connect(buttons_.value(QStringLiteral("checkDate")), &QPushButton::clicked, this, [this] {
        const int row = s_.checks.current();
        // The check row is taken when the button is pressed, and the callback checks again that
        // the row still exists, since rows can be dropped while the calendar is open.
        if (!controls_.newOnly || row < 0) return;
        popupCalendar(buttons_.value(QStringLiteral("checkDate")), s_.checks.text(row, QStringLiteral("acct_checkdate")),
                      [this, row](const QString &day) {
                          if (row < s_.checks.count()) s_.checks.setValue(row, QStringLiteral("acct_checkdate"), day);
                      });
    });

    connect(fields_, &RecordFields::edited, this, &SettlementWindow::headerEdited);
    connect(&s_.lines, &RecordSet::rowChanged, this, &SettlementWindow::lineChanged);
    connect(&s_.checks, &RecordSet::rowChanged, this, &SettlementWindow::checkChanged);
    connect(&s_.transfers, &RecordSet::rowChanged, this, &SettlementWindow::transferChanged);
    // A state change in any of the four sets recomputes the controls.
    for (RecordSet *set : {&s_.header, &s_.lines, &s_.checks, &s_.transfers})
        connect(set, &RecordSet::stateChanged, this, [this](DataState) { refreshControls(); });
    // A payment row left unfinished goes once the clerk moves to another row.
    connect(&s_.checks, &RecordSet::currentChanged, this, [this] { QTimer::singleShot(0, this, [this] { postPaymentRows(); }); });
    // The zero timer runs the drop after the move to the new row is complete, so current() already
    // names the new row.
    connect(&s_.transfers, &RecordSet::currentChanged, this, [this] { QTimer::singleShot(0, this, [this] { postPaymentRows(); }); });

    // The lists are loaded before start shows the first settlement.
    loadLists();
    start();
}

SettlementWindow::~SettlementWindow() = default;

QWidget *SettlementWindow::field(const QString &column) const
{
    // The number is not one of the RecordFields fields; it lives in its own number box.
    return column == QStringLiteral("acct_no") ? numberBox_ : fields_->field(column);
}

QLineEdit *SettlementWindow::edit(const QString &column) const { return qobject_cast<QLineEdit *>(field(column)); }
QComboBox *SettlementWindow::combo(const QString &column) const { return qobject_cast<QComboBox *>(field(column)); }

QString SettlementWindow::shownNumber() const { return s_.isEmpty() ? QString() : s_.value(QStringLiteral("acct_no")); }

QString SettlementWindow::templatePath() const { return reportTemplatePath(session().appDir, kSettlementTemplate); }

void SettlementWindow::showError(const DbError &e) { showDataError(this, e.text()); }

// A new settlement counts as unsaved even with no edits; with nothing shown there is nothing to
// lose.
bool SettlementWindow::hasUnsavedChanges() const { return !s_.isEmpty() && (adding_ || s_.hasChanges()); }

// --- showing -------------------------------------------------------------------

void SettlementWindow::start()
{
    const QString given = session().openDocNo;
    // A number handed over by the session is shown first; when it is missing or not found the
    // newest is shown.
    if (!given.isEmpty() && showSettlement(given)) return;
    showNewest();
}

bool SettlementWindow::showSettlement(const QString &no)
{
    try {
        loadSettlement(db_, ctx_, kind_, s_, no);
    } catch (const DbError &e) {
        // On a database error false is returned and the flags and fields are left alone.
        showError(e);
        return false;
    }
    adding_ = false;
    // The last number and partner change only when a settlement was found, so onCancel can still
    // go back to the one shown before.
    if (!s_.isEmpty()) {
        lastShown_ = no;
        partnerShown_ = s_.value(QStringLiteral("acct_ip"));
    }
    refresh();
    return !s_.isEmpty();
}

void SettlementWindow::showNewest()
{
    QString no;
    try {
        no = newestSettlementNumber(db_, ctx_.comp, kind_);
    } catch (const DbError &e) {
        showError(e);
    }
    if (!no.isEmpty() && showSettlement(no)) return;
    // With no settlement to show, a new one is started for a user who may add; otherwise the
    // window is refreshed with nothing shown.
    if (rights().canAdd) startNew();
    else refresh();
}

void SettlementWindow::showNeighbour(bool next)
{
    const QString current = shownNumber();
    QString no;
    try {
        no = neighbourSettlementNumber(db_, ctx_.comp, kind_, current, next);
    } catch (const DbError &e) {
        showError(e);
        return;
    }
    // At either end the settlement shown is read again.
    showSettlement(no.isEmpty() ? current : no);
}

void SettlementWindow::jumpToNumber(const QString &prefix)
{
    // While a new settlement is being made, typing a number does nothing; with other edits pending
    // the box goes back to the shown number instead of jumping.
    if (adding_) return;
    if (hasUnsavedChanges()) {
        numberBox_->setText(shownNumber());
        return;
    }
    QString no;
    try {
        // A blank prefix skips the lookup and ends at the newest settlement.
        no = prefix.trimmed().isEmpty() ? QString() : settlementNumberWithPrefix(db_, ctx_.comp, kind_, prefix.trimmed());
    } catch (const DbError &e) {
        showError(e);
        return;
    }
    if (no.isEmpty() || !showSettlement(no)) showNewest();
}

void SettlementWindow::refresh()
{
    fields_->refresh();
    numberBox_->setText(shownNumber());
    refreshControls();
}

void SettlementWindow::refreshControls()
{
    // Set signals can arrive during construction, before the grids exist.
    if (!fields_ || !linesGrid_ || !transfersGrid_) return;  // still being built
    const bool shown = !s_.isEmpty();
    SettlementState st;
    st.shown = shown;
    st.adding = adding_;
    st.editing = shown && !adding_ && s_.hasChanges();
    st.allocated = s_.allocated;
    st.approved = s_.isApproved();
    const Rights &r = rights();
    st.canAdd = r.canAdd;
    st.canSave = r.canSave;
    st.canDelete = r.canDelete;
    st.canPrint = r.canPrint;
    st.canLock = r.canLock;
    controls_ = settlementControls(st);

    // The header is open for a shown settlement that is not approved, when it is new or the user
    // may save.
    const bool open = shown && !st.approved && (adding_ || r.canSave);
    fields_->setEnabled(shown);
    fields_->setLocked(!open);
    // These fields can be typed only when the header is open and newOnly is on.
    for (const char *c : {"acct_date", "acct_ip", "acct_cash", "acct_other", "acct_cuery1"})
        if (QLineEdit *e = edit(QLatin1String(c))) e->setReadOnly(!open || !controls_.newOnly);
    // The currency can be changed only while no lines have been loaded.
    if (QComboBox *b = combo(QStringLiteral("acct_cuery"))) b->setEnabled(open && controls_.newOnly && s_.lines.isEmpty());
    numberBox_->setEnabled(shown);
    // The number box is read-only while adding, so jumpToNumber cannot be reached from it.
    numberBox_->setReadOnly(adding_);
    for (const char *b : {"date", "partner", "addCheck", "removeCheck", "checkBank", "checkDate", "addTransfer",
                          "removeTransfer", "transferBank"})
        buttons_.value(QLatin1String(b))->setEnabled(controls_.newOnly);
    for (const char *b : {"load", "removeLine", "settle"}) buttons_.value(QLatin1String(b))->setEnabled(controls_.loadDocuments);
    buttons_.value(QStringLiteral("browse"))->setEnabled(controls_.lookup);
    buttons_.value(QStringLiteral("openDocument"))->setEnabled(shown && !s_.lines.isEmpty() && shell());
    linesGrid_->setEditable(controls_.newOnly);
    checksGrid_->setEditable(controls_.newOnly);
    transfersGrid_->setEditable(controls_.newOnly);
    // The open total is a figure of the settlement being made.
    captions_.value(QStringLiteral("acct_ar"))->setVisible(adding_);
    fields_->field(QStringLiteral("acct_ar"))->setVisible(adding_);

    // Insert while adding, Edit when a saved settlement has changes, otherwise Browse.
    setDataState(adding_ ? DataState::Insert : (st.editing ? DataState::Edit : DataState::Browse), st.approved);
}

void SettlementWindow::adjustToolbar(TaskToolbar *bar)
{
    bar->insertButton()->setEnabled(controls_.insert);
    bar->deleteButton()->setEnabled(controls_.remove);
    bar->postButton()->setEnabled(controls_.save);
    bar->cancelButton()->setEnabled(controls_.cancel);
    bar->printButton()->setEnabled(controls_.print);
    bar->lockButton()->setEnabled(controls_.approve);
    bar->unlockButton()->setEnabled(controls_.unapprove);
    bar->priorButton()->setEnabled(controls_.browse);
    bar->nextButton()->setEnabled(controls_.browse);
    bar->reloadButton()->setEnabled(!s_.isEmpty());
}

// --- the header ----------------------------------------------------------------

void SettlementWindow::headerEdited(const QString &column)
{
    // applying_ keeps the window's own writes from coming back here.
    if (applying_ || s_.isEmpty()) return;
    // A currency change counts only on a new settlement and refreshes acct_cuery1 afterwards.
    if (column == QStringLiteral("acct_cuery") && adding_) {
        try {
            changeCurrency(db_, ctx_, s_, s_.value(column));
        } catch (const DbError &e) {
            showError(e);
        }
        fields_->refresh(QStringLiteral("acct_cuery1"));
    } else if (column == QStringLiteral("acct_cash") || column == QStringLiteral("acct_other")) {
        recomputeSettlementMoney(ctx_, s_);
        fields_->refresh(QStringLiteral("acct_money"));
    }
    refreshControls();
}

void SettlementWindow::enterDate()
{
    if (!adding_ || s_.isEmpty()) return;
    MaybeRefusal r;
    try {
        r = changeSettlementDate(db_, ctx_, kind_, s_, s_.value(QStringLiteral("acct_date")));
        // A refused date is replaced by today; that second call's own result is not checked, and
        // the first refusal is shown after the refresh.
        if (r) changeSettlementDate(db_, ctx_, kind_, s_, ctx_.todayText());
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    refresh();
    if (r) showRefusal(this, *r);
}

void SettlementWindow::enterCounterparty()
{
    if (!adding_ || s_.isEmpty()) return;
    const QString typed = s_.value(QStringLiteral("acct_ip")).trimmed();
    // Leaving the field unchanged or blank does not look the counterparty up again.
    if (typed == partnerShown_ || typed.isEmpty()) return;
    MaybeRefusal r;
    try {
        r = setCounterparty(db_, ctx_, kind_, s_, typed);
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    if (!r) {
        partnerShown_ = typed;
        refresh();
        return;
    }
    // The number is refused; the lookup offers the counterparties instead.
    s_.set(QStringLiteral("acct_ip"), partnerShown_);
    refresh();
    showRefusal(this, *r);
    pickCounterparty();
}

void SettlementWindow::pickCounterparty()
{
    if (!controls_.newOnly) return;
    const auto partner = PartnerLookup::pick(this, db_, ctx_.comp, kind_.partnerType);
    if (!partner) return;
    fillCounterparty(s_, *partner);
    partnerShown_ = s_.value(QStringLiteral("acct_ip"));
    refresh();
}

void SettlementWindow::pickSettlement()
{
    // With lookup off or changes pending this returns without a message.
    if (!controls_.lookup || hasUnsavedChanges()) return;
    if (const auto r = SettlementLookup::pick(this, db_, session(), kind_.word))
        showSettlement(r->value(QStringLiteral("acct_no")).toString());
}

// --- the lines -----------------------------------------------------------------

void SettlementWindow::afterEdit(const std::function<void()> &step)
{
    // A value typed into a grid is still being handed over by its editor: rows
    // removed or a message now would pull the editor from under it.
    for (const RecordSetModel *m : {linesModel(), checksModel_, transfersModel_})
        if (m->isCommitting()) {
            // The step runs on the next turn of the event loop, after the commit; it is deferred
            // only once and does not check again.
            QTimer::singleShot(0, this, step);
            return;
        }
    step();
}

void SettlementWindow::commitGridEdits()
{
    // A cell still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget())
        for (ColorGrid *g : {linesGrid_, checksGrid_, transfersGrid_})
            if (f != g && g->isAncestorOf(f)) g->setFocus();
}

void SettlementWindow::loadDocuments()
{
    if (!controls_.loadDocuments) return;
    commitGridEdits();
    MaybeRefusal r;
    try {
        // The four filter fields are passed trimmed in the order from date, to date, from month,
        // to month.
        r = loadOpenDocuments(db_, ctx_, kind_, s_,
                              {filter(QStringLiteral("fromDate"))->text().trimmed(), filter(QStringLiteral("toDate"))->text().trimmed(),
                               filter(QStringLiteral("fromMonth"))->text().trimmed(),
                               filter(QStringLiteral("toMonth"))->text().trimmed()});
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    refresh();
    if (r) showRefusal(this, *r);
}

void SettlementWindow::removeCurrentLine()
{
    if (!controls_.loadDocuments) return;
    removeLine(ctx_, s_, s_.lines.current());
    refresh();
}

void SettlementWindow::lineChanged(int row, int column)
{
    // Only edits of the stock_re column reach setApplied.
    if (applying_ || column < 0 || column >= s_.lines.columns().size()) return;
    if (s_.lines.columns().at(column) != QStringLiteral("stock_re")) return;
    afterEdit([this, row] {
        // The row is checked again because the step may run after rows were removed.
        if (row >= s_.lines.count()) return;
        // applying_ stays set while setApplied writes, so its own changes to the lines do not call
        // this handler again.
        applying_ = true;
        setApplied(ctx_, s_, row, s_.lines.value(row, QStringLiteral("stock_re")).toDouble());
        applying_ = false;
    });
}

void SettlementWindow::openLineDocument()
{
    const int row = s_.lines.current();
    // Nothing opens without a current row or a shell, or when the line's document is gone.
    if (row < 0 || !shell() || s_.lineDocumentGone(row)) return;
    const QString type = s_.lines.text(row, QStringLiteral("stock_type"));
    const QString target = settledDocumentWindow(type);
    // A type with no window, or one the user may not open, does nothing.
    if (target.isEmpty() || !shell()->canOpen(target)) return;
    shell()->drillDown(target, type, s_.lines.text(row, QStringLiteral("stock_no")));
}

void SettlementWindow::settlePayment()
{
    if (!controls_.loadDocuments) return;
    commitGridEdits();
    const MaybeRefusal r = settle(ctx_, kind_, s_);
    refresh();
    if (r) showRefusal(this, *r);
}

// --- checks and transfers ------------------------------------------------------

void SettlementWindow::addCheckRow()
{
    if (!controls_.newOnly) return;
    commitGridEdits();
    const int row = addCheck(ctx_, kind_, s_);
    refresh();
    // The grid moves to the last check row; a negative row from addCheck leaves the current row as
    // it was.
    if (row >= 0) checksGrid_->setCurrentIndex(checksModel_->index(s_.checks.count() - 1, 0));
}

void SettlementWindow::removeCheckRow()
{
    const int row = s_.checks.current();
    if (!controls_.newOnly || row < 0) return;
    s_.checks.remove(row);
    // Removing a check changes the totals, so they are recomputed before the refresh.
    recomputeSettlementTotals(ctx_, kind_, s_);
    refresh();
}

void SettlementWindow::pickCheckBank()
{
    const int row = s_.checks.current();
    if (!controls_.newOnly || row < 0) return;
    // The bank list is opened with the window's save and delete rights, so such a user can change
    // it from here.
    const auto bank = DraweeBankDialog::pick(this, db_, rights().canSave, rights().canDelete);
    if (!bank) return;
    // applying_ keeps checkChanged from reacting to the bank fields that chooseCheckBank fills.
    applying_ = true;
    chooseCheckBank(s_, row, *bank);
    applying_ = false;
}

void SettlementWindow::checkChanged(int row, int column)
{
    if (applying_ || column < 0 || column >= s_.checks.columns().size()) return;
    const QString name = s_.checks.columns().at(column);
    if (name == QStringLiteral("acct_checknum")) {
        // A check of 0 is no check: it goes with the totals.
        afterEdit([this] {
            recomputeSettlementTotals(ctx_, kind_, s_);
            refresh();
        });
    } else if (name == QStringLiteral("ch_nbid")) {
        // The code is read now, before the deferral, so the step uses the value of this edit.
        const QString typed = s_.checks.text(row, name);
        afterEdit([this, row, typed] {
            if (row >= s_.checks.count()) return;
            applying_ = true;
            try {
                fillCheckBankFromCode(db_, ctx_, s_, row, typed);
            } catch (const DbError &e) {
                showError(e);
            }
            applying_ = false;
        });
    }
}

void SettlementWindow::postPaymentRows()
{
    // Unfinished rows are dropped only from a new settlement.
    if (!adding_ || applying_ || s_.isEmpty()) return;
    bool dropped = false;
    for (int i = s_.checks.count() - 1; i >= 0; --i)
        if (i != s_.checks.current() && checkUnfinished(s_, i)) {
            s_.checks.remove(i);
            dropped = true;
        }
    for (int i = s_.transfers.count() - 1; i >= 0; --i)
        if (i != s_.transfers.current() && transferUnfinished(s_, i)) {
            s_.transfers.remove(i);
            dropped = true;
        }
    // Totals are summed again only when some row was dropped.
    if (!dropped) return;
    sumSettlementPayments(ctx_, kind_, s_);
    refresh();
}

void SettlementWindow::addTransferRow()
{
    if (!controls_.newOnly) return;
    commitGridEdits();
    const int row = addTransfer(ctx_, kind_, s_);
    refresh();
    if (row < 0) return;
    transfersGrid_->setCurrentIndex(transfersModel_->index(s_.transfers.count() - 1, 0));
    // A new transfer asks for its bank straight away.
    pickTransferBank();
}

void SettlementWindow::removeTransferRow()
{
    const int row = s_.transfers.current();
    if (!controls_.newOnly || row < 0) return;
    s_.transfers.remove(row);
    recomputeSettlementTotals(ctx_, kind_, s_);
    refresh();
}

void SettlementWindow::pickTransferBank()
{
    const int row = s_.transfers.current();
    if (!controls_.newOnly || row < 0) return;
    const auto bank = DraweeBankDialog::pick(this, db_, rights().canSave, rights().canDelete);
    if (!bank) return;
    applying_ = true;
    chooseTransferBank(s_, row, *bank);
    applying_ = false;
}

// The row does not matter: an amount or fee edit in any row recomputes the totals.
void SettlementWindow::transferChanged(int, int column)
{
    if (applying_ || column < 0 || column >= s_.transfers.columns().size()) return;
    const QString name = s_.transfers.columns().at(column);
    if (name == QStringLiteral("acct_banknum") || name == QStringLiteral("acct_cost"))
        afterEdit([this] {
            recomputeSettlementTotals(ctx_, kind_, s_);
            refresh();
        });
}

// --- the toolbar ---------------------------------------------------------------

bool SettlementWindow::startNew()
{
    MaybeRefusal r;
    try {
        r = startSettlement(db_, ctx_, kind_, s_);
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    if (r) {
        showRefusal(this, *r);
        return false;
    }
    // Only a start that succeeds marks the window as adding.
    adding_ = true;
    // The partner is cleared so the first counterparty typed is always looked up.
    partnerShown_.clear();
    tabs_->setCurrentIndex(LinesTab);
    refresh();
    return true;
}

void SettlementWindow::onInsert()
{
    // Both the add right and the current controls must allow it.
    if (!checkRight(this, rights().canAdd) || !controls_.insert) return;
    startNew();
}

bool SettlementWindow::saveNow()
{
    if (s_.isEmpty()) return false;
    // A new settlement may be saved with the add or the save right; a saved one needs the save
    // right.
    if (!checkRight(this, adding_ ? (rights().canAdd || rights().canSave) : rights().canSave)) return false;
    commitGridEdits();
    // With nothing to write, the save counts as done.
    if (!hasUnsavedChanges()) return true;
    const SettlementSaveOutcome out = saveSettlement(db_, ctx_, kind_, s_);
    if (out.refusal) {
        refresh();
        showRefusal(this, *out.refusal);
        return false;
    }
    // A renumbered settlement is still saved; the warning is only shown.
    if (out.renumbered) showRefusal(this, renumberedWarning(), MessageKind::Warning);
    adding_ = false;
    // The saved number becomes the one onCancel and onReload go back to.
    lastShown_ = out.number;
    partnerShown_ = s_.value(QStringLiteral("acct_ip"));
    refresh();
    return true;
}

void SettlementWindow::onPost()
{
    if (!controls_.save) return;
    saveNow();
}

void SettlementWindow::onCancel()
{
    // All four sets drop their edits before the last settlement is read again; with no last
    // settlement, or one no longer found, the newest is shown.
    for (RecordSet *set : {&s_.header, &s_.lines, &s_.checks, &s_.transfers}) set->cancel();
    adding_ = false;
    if (lastShown_.isEmpty() || !showSettlement(lastShown_)) showNewest();
}

void SettlementWindow::onReload()
{
    if (s_.isEmpty()) return;
    if (hasUnsavedChanges() &&
        !askYesNo(this, MessageKind::Question, QStringLiteral("操作提示"), QStringLiteral("目前修改中, 要重讀嗎?!")))
        return;
    // A reload is a cancel followed by reading the settlement again.
    onCancel();
}

void SettlementWindow::onPrior()
{
    if (controls_.browse) showNeighbour(false);
}

void SettlementWindow::onNext()
{
    if (controls_.browse) showNeighbour(true);
}

void SettlementWindow::onSearch(const QString &text)
{
    // A blank search, or one while browsing is off, is ignored.
    if (text.trimmed().isEmpty() || !controls_.browse) return;
    jumpToNumber(text);
}

void SettlementWindow::onDelete()
{
    if (!checkRight(this, rights().canDelete) || !controls_.remove || s_.isEmpty()) return;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    const QString no = shownNumber();
    bool voucherConfirmed = false;
    // deleteSettlement may ask a question first; Yes repeats the call with voucherConfirmed set,
    // No ends the delete.
    for (;;) {
        const SettlementDeleteOutcome out = deleteSettlement(db_, ctx_, kind_, s_, voucherConfirmed);
        if (out.question) {
            if (!askYesNo(this, MessageKind::Warning, out.question->caption, out.question->text)) return;
            voucherConfirmed = true;
            continue;
        }
        if (out.refusal) {
            showRefusal(this, *out.refusal);
            refresh();
            return;
        }
        break;
    }
    QString next;
    try {
        // The settlement to show next is found from the deleted number; when none is found or it
        // cannot be shown, the window only refreshes.
        next = settlementNumberAfterDelete(db_, ctx_.comp, kind_, no);
    } catch (const DbError &e) {
        showError(e);
    }
    adding_ = false;
    // The deleted number is forgotten so onCancel cannot try to show it.
    lastShown_.clear();
    if (next.isEmpty() || !showSettlement(next)) refresh();
}

void SettlementWindow::onLock()
{
    if (!checkRight(this, rights().canLock) || !controls_.approve) return;
    // A refusal is shown; the window refreshes in either case.
    if (auto r = approveSettlement(db_, ctx_, kind_, s_)) showRefusal(this, *r);
    refresh();
}

void SettlementWindow::onUnlock()
{
    if (!checkRight(this, rights().canLock) || !controls_.unapprove) return;
    if (auto r = unapproveSettlement(db_, ctx_, kind_, s_)) showRefusal(this, *r);
    refresh();
}

// --- printing ------------------------------------------------------------------

namespace {

// With onlyRow at -1 every row is copied, otherwise only that row; values follow the set's column
// order.
report::Dataset settlementDataset(const QString &name, const RecordSet &set, int onlyRow = -1)
{
    report::Dataset d(name, set.columns());
    for (int r = 0; r < set.count(); ++r) {
        if (onlyRow >= 0 && r != onlyRow) continue;
        QVariantList values;
        for (const QString &c : set.columns()) values << set.value(r, c);
        d.addRow(values);
    }
    return d;
}

}  // namespace

bool SettlementWindow::printSettlement(ReportTarget target, const QString &path)
{
    if (s_.isEmpty() || !rights().canPrint) return false;
    report::Report r;
    if (!loadReport(this, r, templatePath())) return false;
    // The header dataset holds only the row given by s_.h().
    r.addDataset(settlementDataset(QStringLiteral("acct_m"), s_.header, s_.h()));
    // The lines with what the print says of a deleted document.
    QStringList lineColumns = s_.lines.columns();
    // doc_state is the last column, matching the value appended last in each row below.
    lineColumns << QStringLiteral("doc_state");
    report::Dataset lines(QStringLiteral("acct_stock"), lineColumns);
    for (int i = 0; i < s_.lines.count(); ++i) {
        QVariantList values;
        for (const QString &c : s_.lines.columns()) values << s_.lines.value(i, c);
        values << (s_.lineDocumentGone(i) ? QStringLiteral("已刪除") : QString());
        lines.addRow(values);
    }
    r.addDataset(lines);
    r.addDataset(settlementDataset(QStringLiteral("acct_check"), s_.checks));
    r.addDataset(settlementDataset(QStringLiteral("acct_bank"), s_.transfers));
    const QSqlRecord &company = session().company;
    QStringList companyColumns;
    QVariantList companyValues;
    for (int i = 0; i < company.count(); ++i) {
        companyColumns << company.fieldName(i);
        companyValues << company.value(i);
    }
    report::Dataset companyData(QStringLiteral("company"), companyColumns);
    // The company dataset gets its one row only when the company record has fields; otherwise it
    // has no row.
    if (!companyColumns.isEmpty()) companyData.addRow(companyValues);
    r.addDataset(companyData);

    const QString mask = session().amountFormat;
    QStringList checks, transfers;
    // Each check prints as number, bank name, date and amount; the lines are joined into the
    // checks variable.
    for (int i = 0; i < s_.checks.count(); ++i)
        checks << QStringLiteral("%1  %2  %3  %4")
                      .arg(s_.checks.text(i, QStringLiteral("acct_checkno")), s_.checks.text(i, QStringLiteral("ch_nbname")),
                           s_.checks.text(i, QStringLiteral("acct_checkdate")),
                           formatByMask(s_.checks.value(i, QStringLiteral("acct_checknum")).toDouble(), mask));
    for (int i = 0; i < s_.transfers.count(); ++i)
        transfers << QStringLiteral("%1 %2  %3  手續費 %4")
                         .arg(s_.transfers.text(i, QStringLiteral("acct_bankno")),
                              s_.transfers.text(i, QStringLiteral("acct_bankmeno")),
                              formatByMask(s_.transfers.value(i, QStringLiteral("acct_banknum")).toDouble(), mask),
                              formatByMask(s_.transfers.value(i, QStringLiteral("acct_cost")).toDouble(), mask));
    r.setVariables(QVariantMap{{QStringLiteral("title"), words_.printTitle},
                               {QStringLiteral("partner"), words_.partnerName},
                               {QStringLiteral("afor1"), mask},
                               {QStringLiteral("counted"), s_.countedApplied(ctx_.amountPattern)},
                               {QStringLiteral("checks"), checks.join(QLatin1Char('\n'))},
                               {QStringLiteral("transfers"), transfers.join(QLatin1Char('\n'))}});
    // A print route answered through the registry replaces the target and path given; without one
    // the given ones are used.
    const auto route = dialogsOf(this).ask(this, PrintRoute{kSettlementTemplate});
    if (route) return runReport(this, r, route->target, route->printerOrPath);
    return runReport(this, r, target, path);
}

void SettlementWindow::onPrint()
{
    if (!checkRight(this, rights().canPrint) || !controls_.print) return;
    printSettlement(ReportTarget::Preview);
}

void SettlementWindow::closeEvent(QCloseEvent *event)
{
    // With unsaved changes the close waits for askLeave; refusing keeps the window open.
    if (hasUnsavedChanges() && !askLeave(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void addSettlementWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("pacctlist2"), [](const WindowContext &c) {
        // Each entry copies the context and sets the document kind, so the one window class opens
        // as either kind.
        WindowContext k = c;
        k.session.docKind = receivableSettlement().word;
        return new SettlementWindow(k);
    });
    r.add(QStringLiteral("pacctlist3"), [](const WindowContext &c) {
        WindowContext k = c;
        k.session.docKind = payableSettlement().word;
        return new SettlementWindow(k);
    });
}

}  // namespace orbel
