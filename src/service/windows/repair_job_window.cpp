/*
 * A Qt window that edits one repair job, held in job_ as a header plus services, parts, receipts
 * and history record sets, read and written through db_ and ctx_. The constructor loads empty
 * sets, builds the header, tabs and totals, wires buttons looked up by name in buttons_, connects
 * the sets' signals, and then start() shows a job. Every change ends in refresh() and then
 * refreshControls(), which turns rights and job state into controls_ through repairJobControls.
 * Handlers test controls_ again before acting. adding_ marks a new job not yet saved, lastShown_
 * is the job to fall back to, and customerShown_ is the last accepted customer, used to roll back
 * a refused entry.
 */
#include "repair_job_window.h"

#include "service/repair_job_save.h"
#include "service/windows/repair_job_printing.h"
#include "service/windows/repair_slip_dialog.h"
#include "service/windows/vehicle_lookups.h"
#include "documents/numbering.h"
#include "documents/windows/document_pickers.h"
#include "documents/windows/stock_enquiry_dialog.h"
#include "masters/windows/address_wizard.h"
#include "masters/windows/partner_lookup.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// A set counts as edited while it is out of browse state, or when it still holds changes after
// returning to browse.
bool pendingEdits(const RecordSet &s) { return s.state() != DataState::Browse || s.hasChanges(); }

}  // namespace

RepairJobWindow::RepairJobWindow(const WindowContext &ctx, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main), ctx_(repairContext(ctx.session))
{
    setWindowTitle(QStringLiteral("維修保養"));
    setTitle(QStringLiteral("維修保養單"));
    // The sets know their columns before the first job is shown.
    try {
        loadRepairJob(db_, ctx_, job_, QString());
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    // refreshControls returns early until fields_, historyGrid_ and settlementsModel_ all exist,
    // so state signals raised while the window is being built do no harm.
    fields_ = new RecordFields(&job_.header, this);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(buildHeader());
    tabs_ = new QTabWidget(panel());
    tabs_->addTab(buildVehicleTab(), QStringLiteral("維修車輛"));
    tabs_->addTab(buildServicesTab(), QStringLiteral("維修明細"));
    tabs_->addTab(buildPartsTab(), QStringLiteral("零件明細"));
    tabs_->addTab(buildReceiptsTab(), QStringLiteral("收款明細"));
    tabs_->addTab(buildHistoryTab(), QStringLiteral("維修記錄"));
    layout->addWidget(tabs_, 1);
    layout->addWidget(buildTotals());

    // The names given here must match the keys the builders put into buttons_.
    const auto on = [this](const char *name, void (RepairJobWindow::*slot)()) {
        connect(buttons_.value(QLatin1String(name)), &QPushButton::clicked, this, slot);
    };
    on("vehicle", &RepairJobWindow::pickVehicle);
    on("package", &RepairJobWindow::pickPackage);
    on("customer", &RepairJobWindow::pickCustomer);
    on("addService", &RepairJobWindow::pickServices);
    on("removeService", &RepairJobWindow::removeServiceLine);
    on("addPart", &RepairJobWindow::pickParts);
    on("removePart", &RepairJobWindow::removePartLine);
    on("addReceipt", &RepairJobWindow::addReceipt);
    on("removeReceipt", &RepairJobWindow::removeReceipt);
    on("addHistory", &RepairJobWindow::addHistoryLine);
    on("removeHistory", &RepairJobWindow::removeHistoryLine);
    on("issueInvoice", &RepairJobWindow::issueInvoice);
    on("voidInvoice", &RepairJobWindow::voidInvoice);
    on("quickJob", &RepairJobWindow::quickJob);
    connect(buttons_.value(QStringLiteral("partStock")), &QPushButton::clicked, this, [this] {
        // Stock is asked for only when the current part row has an item number.
        const int row = job_.parts.current();
        if (row >= 0 && !job_.parts.text(row, QStringLiteral("item_no")).isEmpty())
            StockEnquiryDialog::showStock(this, session(), job_.parts.text(row, QStringLiteral("item_no")));
    });
    connect(buttons_.value(QStringLiteral("browse")), &QPushButton::clicked, this, [this] {
        // Checking for unsaved changes keeps the picker from replacing a job that still has edits.
        if (!controls_.browse || hasUnsavedChanges()) return;
        if (const auto r = RepairJobPicker::pick(this, db_, session())) showJob(r->value(QStringLiteral("ser_no")).toString());
    });
    connect(buttons_.value(QStringLiteral("date")), &QPushButton::clicked, this, [this] {
        // The date can be picked only while the job is new, and the chosen day goes through
        // enterDate, which may refuse it.
        if (!controls_.newOnly) return;
        popupCalendar(buttons_.value(QStringLiteral("date")), job_.value(QStringLiteral("ser_date")), [this](const QString &day) {
            job_.set(QStringLiteral("ser_date"), day);
            enterDate();
        });
    });
    connect(buttons_.value(QStringLiteral("invoiceDate")), &QPushButton::clicked, this, [this] {
        if (!editable() || !controls_.invoiceFields) return;
        popupCalendar(buttons_.value(QStringLiteral("invoiceDate")), job_.value(QStringLiteral("ser_invdate")),
                      [this](const QString &day) {
                          job_.set(QStringLiteral("ser_invdate"), day);
                          refresh();
                      });
    });
    connect(buttons_.value(QStringLiteral("address")), &QPushButton::clicked, this, [this] {
        if (!editable()) return;
        bool canEdit = false;
        try {
            // A failed rights lookup is swallowed and counts as no right, so the wizard still
            // opens with canEdit false.
            const auto r = checkRights(db_, session().comp, session().userNo, QStringLiteral("A01"));
            canEdit = r && r->canSave;
        } catch (const DbError &) {
        }
        const auto a = AddressWizard::getAddress(this, canEdit);
        // A cancelled wizard, or an empty address, leaves ser_add unchanged.
        if (!a || a->address.isEmpty()) return;
        job_.set(QStringLiteral("ser_add"), a->address);
        refresh();
    });

    // Header edits go to headerEdited, changed lines go to the handler for their set, and any
    // state change in any of the five sets re-evaluates the controls.
    connect(fields_, &RecordFields::edited, this, &RepairJobWindow::headerEdited);
    connect(&job_.services, &RecordSet::rowChanged, this, &RepairJobWindow::serviceChanged);
    connect(&job_.parts, &RecordSet::rowChanged, this, &RepairJobWindow::partChanged);
    connect(&job_.receipts, &RecordSet::rowChanged, this, &RepairJobWindow::receiptChanged);
    for (RecordSet *set : {&job_.header, &job_.services, &job_.parts, &job_.receipts, &job_.history})
        connect(set, &RecordSet::stateChanged, this, [this](DataState) { refreshControls(); });

    loadLists();
    start();
}

RepairJobWindow::~RepairJobWindow() = default;

QWidget *RepairJobWindow::field(const QString &column) const
{
    // ser_no is not a RecordFields column here: it is the separate numberBox_ used for jumping to
    // a number.
    return column == QStringLiteral("ser_no") ? numberBox_ : fields_->field(column);
}

// Both return null when the column has no field or the field is of another kind, so every caller
// checks the result.
QLineEdit *RepairJobWindow::edit(const QString &column) const { return qobject_cast<QLineEdit *>(field(column)); }
QComboBox *RepairJobWindow::combo(const QString &column) const { return qobject_cast<QComboBox *>(field(column)); }

QString RepairJobWindow::shownNumber() const { return job_.isEmpty() ? QString() : job_.value(QStringLiteral("ser_no")); }

bool RepairJobWindow::editable() const
{
    // A new job is editable with the add right alone, because adding_ stands in for the save
    // right; an approved job is never editable.
    return !job_.isEmpty() && !job_.isApproved() && (adding_ || rights().canSave);
}

bool RepairJobWindow::hasUnsavedChanges() const
{
    if (job_.isEmpty()) return false;
    // A new job counts as unsaved even before anything is typed into it.
    if (adding_) return true;
    for (const RecordSet *s : {&job_.header, &job_.services, &job_.parts, &job_.receipts, &job_.history})
        if (pendingEdits(*s)) return true;
    return false;
}

// --- showing -------------------------------------------------------------------

void RepairJobWindow::start()
{
    const QString given = session().openDocNo;
    // When the given number loads no job, the newest job is shown instead.
    if (!given.isEmpty() && showJob(given)) return;
    showNewest();
}

bool RepairJobWindow::showJob(const QString &no)
{
    try {
        loadRepairJob(db_, ctx_, job_, no);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return false;
    }
    adding_ = false;
    // lastShown_ and customerShown_ move only when a job was found, so a miss keeps the old
    // fallback; adding_ is cleared either way.
    if (!job_.isEmpty()) {
        lastShown_ = no;
        customerShown_ = job_.value(QStringLiteral("ser_ip"));
    }
    // refresh runs even when no job was found, so the window shows cleared fields.
    refresh();
    return !job_.isEmpty();
}

void RepairJobWindow::showNewest()
{
    QString no;
    try {
        // A DbError leaves the number empty, so the code below starts a new job or shows an empty
        // window.
        no = newestJobNumber(db_, ctx_.comp);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    if (!no.isEmpty() && showJob(no)) return;
    // Without the add right, the window stays empty and is only refreshed.
    if (rights().canAdd) startJob();
    else refresh();
}

void RepairJobWindow::showNeighbour(bool next)
{
    const QString current = shownNumber();
    QString no;
    try {
        // The neighbour is looked up from the shown number, which is empty when no job is shown.
        no = neighbourJobNumber(db_, ctx_.comp, current, next);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    // At either end the job shown is read again.
    showJob(no.isEmpty() ? current : no);
}

void RepairJobWindow::jumpToNumber(const QString &prefix)
{
    // While a new job is open, a typed number is ignored.
    if (adding_) return;
    if (hasUnsavedChanges()) {
        // With unsaved edits, the box is put back to the shown number instead of leaving the job.
        numberBox_->setText(shownNumber());
        return;
    }
    QString no;
    try {
        no = jobNumberWithPrefix(db_, ctx_.comp, prefix.trimmed());
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    // A number that is not found, or not loaded, falls back to showing lastShown_ again.
    if (no.isEmpty() || !showJob(no)) showJob(lastShown_);
}

void RepairJobWindow::refresh()
{
    // The order is fields, number box, settlements table, and finally the controls, which also set
    // the toolbar's data state.
    fields_->refresh();
    numberBox_->setText(shownNumber());
    refreshSettlements();
    refreshControls();
}

void RepairJobWindow::refreshSettlements()
{
    // The settlements table is rebuilt from scratch on each refresh, with amounts formatted by the
    // session's amount mask and aligned right.
    settlementsModel_->setRowCount(0);
    for (const RepairSettlement &s : job_.settlements) {
        auto *amount = new QStandardItem(formatByMask(s.stockRe, session().amountFormat));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        settlementsModel_->appendRow({new QStandardItem(s.acctDate), new QStandardItem(s.acctNo), amount});
    }
}

void RepairJobWindow::refreshControls()
{
    if (!fields_ || !historyGrid_ || !settlementsModel_) return;  // still being built
    const bool shown = !job_.isEmpty();
    RepairJobState s;
    s.adding = adding_;
    // A new job is reported through s.adding, so header editing is counted only for a job that is
    // already saved.
    s.headerEditing = shown && !adding_ && pendingEdits(job_.header);
    s.servicesEditing = shown && pendingEdits(job_.services);
    s.partsEditing = shown && pendingEdits(job_.parts);
    s.receiptsEditing = shown && pendingEdits(job_.receipts);
    s.historyEditing = shown && pendingEdits(job_.history);
    const Rights &r = rights();
    s.canAdd = r.canAdd;
    s.canSave = r.canSave;
    s.canDelete = r.canDelete;
    s.canPrint = r.canPrint;
    s.canLock = r.canLock;
    s.approved = job_.isApproved();
    s.invoiceMode = shown ? job_.value(QStringLiteral("ser_invp")) : QString();
    // A number made only of blanks counts as no invoice, because it is trimmed before the test.
    s.hasInvoice = shown && !job_.value(QStringLiteral("ser_ivno")).trimmed().isEmpty();
    controls_ = repairJobControls(s);
    // With no job shown, every action that needs a job is switched off, whatever repairJobControls
    // returned.
    if (!shown) {
        controls_.save = controls_.cancel = controls_.remove = controls_.print = false;
        controls_.approve = controls_.unapprove = controls_.browse = false;
    }

    const bool open = editable();
    fields_->setEnabled(shown);
    fields_->setLocked(!open);
    // Customer, plate and date are given while the job is new.
    for (const char *c : {"ser_ip", "car_no", "ser_date"})
        if (QLineEdit *e = edit(QLatin1String(c))) e->setReadOnly(!controls_.newOnly);
    // The invoice number and date can be written only on an editable job, and only when the
    // controls allow invoice fields.
    for (const char *c : {"ser_ivno", "ser_invdate"})
        if (QLineEdit *e = edit(QLatin1String(c))) e->setReadOnly(!open || !controls_.invoiceFields);
    if (QComboBox *b = combo(QStringLiteral("ser_invtype1"))) b->setEnabled(open && controls_.invoiceFields);
    if (QComboBox *b = combo(QStringLiteral("ser_invp"))) b->setEnabled(open && controls_.invoiceMode);
    // The cash choice is always disabled here.
    if (QComboBox *b = combo(QStringLiteral("ser_cash"))) b->setEnabled(false);
    numberBox_->setEnabled(shown);
    for (const char *b : {"vehicle", "customer", "date"}) buttons_.value(QLatin1String(b))->setEnabled(controls_.newOnly);
    buttons_.value(QStringLiteral("browse"))->setEnabled(controls_.browse);
    buttons_.value(QStringLiteral("invoiceDate"))->setEnabled(open && controls_.invoiceFields);
    for (const char *b : {"package", "address", "addService", "addPart", "addReceipt", "addHistory"})
        buttons_.value(QLatin1String(b))->setEnabled(open);
    for (const char *b : {"removeService", "removePart", "removeReceipt", "removeHistory"})
        buttons_.value(QLatin1String(b))->setEnabled(open && controls_.lineRemove);
    buttons_.value(QStringLiteral("partStock"))->setEnabled(shown);
    buttons_.value(QStringLiteral("issueInvoice"))->setEnabled(shown && controls_.issueInvoice);
    buttons_.value(QStringLiteral("voidInvoice"))->setEnabled(shown && controls_.voidInvoice);
    // Quick job follows the insert control, because it starts by opening a new job.
    buttons_.value(QStringLiteral("quickJob"))->setEnabled(controls_.insert);
    for (ColorGrid *g : {servicesGrid_, partsGrid_, receiptsGrid_, historyGrid_}) g->setEditable(open);
    // Cost widgets are visible only with the right to see cost.
    for (QWidget *w : std::as_const(costWidgets_)) w->setVisible(r.canSeeCost);

    // The state is Insert while adding, Edit when any set has pending edits, and Browse otherwise;
    // the approved flag goes along with it.
    setDataState(adding_ ? DataState::Insert : (hasUnsavedChanges() ? DataState::Edit : DataState::Browse), s.approved);
}

void RepairJobWindow::adjustToolbar(TaskToolbar *bar)
{
    // Walking away from unsaved lines would drop them: browsing waits too.
    const bool browse = controls_.browse && !hasUnsavedChanges();
    bar->insertButton()->setEnabled(controls_.insert);
    bar->deleteButton()->setEnabled(controls_.remove);
    bar->postButton()->setEnabled(controls_.save);
    bar->cancelButton()->setEnabled(controls_.cancel);
    bar->printButton()->setEnabled(controls_.print);
    bar->lockButton()->setEnabled(controls_.approve);
    bar->unlockButton()->setEnabled(controls_.unapprove);
    bar->priorButton()->setEnabled(browse);
    bar->nextButton()->setEnabled(browse);
    // Reload needs a shown job; whether to ask first is decided in onReload.
    bar->reloadButton()->setEnabled(!job_.isEmpty());
}

// --- the header ----------------------------------------------------------------

void RepairJobWindow::headerEdited(const QString &column)
{
    // Only a change of ser_invtype leads to recompute; every other header edit just re-evaluates
    // the controls.
    if (column == QStringLiteral("ser_invtype")) recompute();
    else refreshControls();
}

void RepairJobWindow::enterCustomer()
{
    // The customer can be entered only on a new job. A blank entry, or one equal to customerShown_
    // after trimming, does nothing; for example, " C1 " when C1 is already shown.
    if (!adding_ || job_.isEmpty()) return;
    const QString typed = job_.value(QStringLiteral("ser_ip")).trimmed();
    if (typed == customerShown_ || typed.isEmpty()) return;
    MaybeRefusal r;
    try {
        r = fillCustomer(db_, ctx_, job_, typed);
    } catch (const DbError &e) {
        // A DbError becomes a refusal, so it goes through the same rollback as a refused customer.
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    if (r) {
        // The entry is refused: the customer stays as it was.
        job_.set(QStringLiteral("ser_ip"), customerShown_);
        refresh();
        showRefusal(this, *r);
        return;
    }
    // customerShown_ moves only after acceptance, so it stays the value to roll back to.
    customerShown_ = typed;
    recompute();
}

void RepairJobWindow::pickCustomer()
{
    if (!controls_.newOnly) return;
    const auto partner = PartnerLookup::pick(this, db_, ctx_.comp, QStringLiteral("C"));
    if (!partner) return;
    job_.set(QStringLiteral("ser_ip"), partner->value(QStringLiteral("cus_no")).toString());
    enterCustomer();
}

void RepairJobWindow::enterDate()
{
    if (!adding_ || job_.isEmpty()) return;
    MaybeRefusal r;
    try {
        // A refused date is replaced by ctx_.today(). The result of that second call is not
        // checked, and the first refusal is still shown after the refresh.
        r = changeJobDate(db_, ctx_, job_, job_.value(QStringLiteral("ser_date")));
        if (r) changeJobDate(db_, ctx_, job_, ctx_.today());
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    refresh();
    if (r) showRefusal(this, *r);
}

void RepairJobWindow::pickVehicle()
{
    if (!controls_.newOnly) return;
    // The vehicle lookup is given the customer currently in the job.
    const auto car = VehicleLookup::pick(this, db_, session(), job_.value(QStringLiteral("ser_ip")));
    if (!car) return;
    MaybeRefusal r;
    try {
        r = fillVehicle(db_, ctx_, job_, *car);
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    // On refusal the window is refreshed without rolling anything back, and recompute is skipped.
    if (r) {
        refresh();
        showRefusal(this, *r);
        return;
    }
    // Filling the vehicle can set the customer, so customerShown_ is taken from the job to keep a
    // later enterCustomer from treating it as a new entry.
    customerShown_ = job_.value(QStringLiteral("ser_ip"));
    recompute();
}

void RepairJobWindow::pickPackage()
{
    if (!editable()) return;
    const auto package = MaintenancePackageLookup::pick(this, db_, session());
    if (!package) return;
    std::vector<Refusal> refused;
    // applying_ is set only around expandPackage. It is cleared even after a DbError, because the
    // catch does not return.
    applying_ = true;
    try {
        refused = expandPackage(db_, ctx_, job_, package->value(QStringLiteral("main_no")).toString());
    } catch (const DbError &e) {
        refused.push_back({QStringLiteral("資料錯誤"), e.text()});
    }
    applying_ = false;
    recompute();
    // Refused parts are collected instead of stopping the package, and they are shown after the
    // recompute.
    showPartRefusals(refused);
}

// --- the toolbar ---------------------------------------------------------------

bool RepairJobWindow::startJob()
{
    MaybeRefusal r;
    try {
        // A new job is dated from QDate::currentDate(), while a refused date in enterDate falls
        // back to ctx_.today().
        r = startNewJob(db_, ctx_, job_, QDate::currentDate());
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    if (r) {
        showRefusal(this, *r);
        return false;
    }
    // Clearing customerShown_ makes the first customer typed into the new job count as a change.
    adding_ = true;
    customerShown_.clear();
    tabs_->setCurrentIndex(VehicleTab);
    refresh();
    return true;
}

void RepairJobWindow::onInsert()
{
    // Both the add right and the insert control must allow it; checkRight handles the missing
    // right.
    if (!checkRight(this, rights().canAdd) || !controls_.insert) return;
    startJob();
}

void RepairJobWindow::quickJob()
{
    // The remaining steps run only if a new job was really started.
    if (!checkRight(this, rights().canAdd) || !controls_.insert || !startJob()) return;
    const QString caption = QStringLiteral("快速開單");
    const auto ask = [this, &caption](const QString &text) { return askYesNo(this, MessageKind::Question, caption, text); };
    // Without a vehicle there is nothing to go on: the new job stays open as it is.
    pickVehicle();
    // The vehicle is checked after the pick, since the pick may be cancelled or refused.
    if (job_.value(QStringLiteral("car_no")).trimmed().isEmpty()) return;
    if (ask(QStringLiteral("是否選取保養?"))) pickPackage();
    if (ask(QStringLiteral("是否選取服務?"))) {
        tabs_->setCurrentIndex(ServicesTab);
        pickServices();
    }
    if (ask(QStringLiteral("是否選取零件?"))) {
        tabs_->setCurrentIndex(PartsTab);
        pickParts();
    }
    // Printing and the invoice follow only a job that reached the database.
    if (!ask(QStringLiteral("是否存檔?"))) return;
    // Saving a new job from here takes the save right, not the add right alone.
    if (!checkRight(this, rights().canSave) || !saveJob()) return;
    if (ask(QStringLiteral("是否列印?"))) onPrint();
    // The invoice is offered only when ctx_.pos3 is "Y", and only after a successful save.
    if (ctx_.pos3 == QStringLiteral("Y") && ask(QStringLiteral("是否列印發票?"))) issueInvoice();
}

bool RepairJobWindow::saveJob()
{
    if (job_.isEmpty()) return false;
    // A new job can be saved with either the add or the save right; an existing job needs the save
    // right.
    if (!checkRight(this, adding_ ? (rights().canAdd || rights().canSave) : rights().canSave)) return false;
    // A cell still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget())
        for (ColorGrid *g : {servicesGrid_, partsGrid_, receiptsGrid_, historyGrid_})
            if (f != g && g->isAncestorOf(f)) g->setFocus();
    // An existing job with nothing changed returns true without touching the database.
    if (!hasUnsavedChanges()) return true;
    RepairSaveOptions options;
    for (;;) {
        const RepairSaveOutcome out = saveRepairJob(db_, ctx_, job_, options);
        // A question from the save is asked. Yes retries with the voucher change confirmed; no
        // refreshes and gives up.
        if (out.question) {
            if (!askYesNo(this, MessageKind::Question, out.question->caption, out.question->text)) {
                refresh();
                return false;
            }
            options.voucherChangeConfirmed = true;
            continue;
        }
        if (out.refusal) {
            refresh();
            showRefusal(this, *out.refusal);
            return false;
        }
        // When the job was saved under another number, a warning is shown and out.number becomes
        // the fallback job.
        if (out.renumbered) showRefusal(this, renumberedWarning(), MessageKind::Warning);
        adding_ = false;
        lastShown_ = out.number;
        customerShown_ = job_.value(QStringLiteral("ser_ip"));
        refresh();
        return true;
    }
}

void RepairJobWindow::onPost()
{
    if (!controls_.save) return;
    saveJob();
}

void RepairJobWindow::onCancel()
{
    // The edits are dropped; then the last shown job is read again, or the newest job when there
    // is none.
    job_.cancel();
    adding_ = false;
    if (lastShown_.isEmpty() || !showJob(lastShown_)) showNewest();
}

void RepairJobWindow::onReload()
{
    if (job_.isEmpty()) return;
    // The question is asked only when there are unsaved changes; without them the job is simply
    // read again.
    if (hasUnsavedChanges() &&
        !askYesNo(this, MessageKind::Question, QStringLiteral("操作提示"), QStringLiteral("目前修改中, 要重讀嗎?!")))
        return;
    onCancel();
}

void RepairJobWindow::onPrior()
{
    if (controls_.browse && !hasUnsavedChanges()) showNeighbour(false);
}

void RepairJobWindow::onNext()
{
    if (controls_.browse && !hasUnsavedChanges()) showNeighbour(true);
}

void RepairJobWindow::onSearch(const QString &text)
{
    const QString prefix = text.trimmed();
    // A blank search, browsing turned off, or unsaved edits make the search do nothing.
    if (prefix.isEmpty() || !controls_.browse || hasUnsavedChanges()) return;
    QString no;
    try {
        no = jobNumberWithPrefix(db_, ctx_.comp, prefix);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    if (no.isEmpty()) showMessage(this, MessageKind::Information, QString(), QStringLiteral("單據不存在!"));
    else showJob(no);
}

void RepairJobWindow::onDelete()
{
    if (!checkRight(this, rights().canDelete) || !controls_.remove || job_.isEmpty()) return;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    const QString no = shownNumber();
    // As with saving, a question from the delete is asked, and yes repeats the delete with the
    // voucher confirmed; no ends it.
    bool voucherConfirmed = false;
    for (;;) {
        const RepairDeleteOutcome out = deleteRepairJob(db_, ctx_, job_, voucherConfirmed);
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
        // The job to show next is looked up from the deleted number. A DbError leaves it empty,
        // and the window only refreshes.
        next = jobNumberAfterDelete(db_, ctx_.comp, no);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    adding_ = false;
    // The deleted job can no longer be a fallback.
    lastShown_.clear();
    if (next.isEmpty() || !showJob(next)) refresh();
}

void RepairJobWindow::onLock()
{
    if (!checkRight(this, rights().canLock) || !controls_.approve) return;
    // A refusal is shown, and the window refreshes either way so the approved state is up to date.
    if (auto r = approveRepairJob(db_, ctx_, job_)) showRefusal(this, *r);
    refresh();
}

void RepairJobWindow::onUnlock()
{
    if (!checkRight(this, rights().canLock) || !controls_.unapprove) return;
    if (auto r = unapproveRepairJob(db_, ctx_, job_)) showRefusal(this, *r);
    refresh();
}

void RepairJobWindow::onPrint()
{
    if (!checkRight(this, rights().canPrint) || !controls_.print || job_.isEmpty()) return;
    // "單據列印" on the shown job: more jobs, the printer, PDF or pictures from there.
    RepairSlipDialog::run(this, session(), rights().canPrint, rights().canSeeCost, job_.value(QStringLiteral("ser_no")));
}

void RepairJobWindow::closeEvent(QCloseEvent *event)
{
    // Closing asks only when there are unsaved changes, and a no keeps the window open.
    if (hasUnsavedChanges() && !askLeave(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace orbel
