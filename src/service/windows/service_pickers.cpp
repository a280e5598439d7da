/*
 * Three lookup dialogs over the company's service price list, and their registration as answers to
 * dialog questions. Each pick() sends its question through dialogsOf(parent).
 * addServicePickerDialogs makes the matching showModal the answer: it builds the dialog, runs it
 * modally and hands back the marked or chosen rows. The two service pickers share a category
 * drop-down built by addServiceCategoryBox and run a search as soon as they are built. The item
 * lookup instead has a field drop-down and opens empty. Every search override builds its query
 * from the base lookup's db_ and comp_.
 */
#include "service/windows/service_pickers.h"

#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace orbel {

namespace {

LookupColumn serviceTextColumn(const char *column, const char *caption, int width)
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption), width};
}

// An amount column, 80 wide, shown with the session's amount format.
LookupColumn serviceAmountColumn(const char *column, const char *caption, const Session &s)
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption), 80, true, s.amountFormat};
}

// The cost shows only to those who may see costs, as in the product pickers.
std::vector<LookupColumn> servicePickerColumns(const Session &s)
{
    // Five columns. The cost, when shown, is appended as a sixth and last column.
    std::vector<LookupColumn> c{serviceTextColumn("car_serno", "維修編號", 90), serviceTextColumn("item_cat", "維修類別", 100),
                                serviceTextColumn("item_name", "維修項目", 200), serviceAmountColumn("item_p", "維修價", s),
                                serviceAmountColumn("item_p1", "保養價", s)};
    if (s.rights.canSeeCost) c.push_back(serviceAmountColumn("item_cost", "成本", s));
    return c;
}

std::vector<LookupColumn> serviceItemLookupColumns(const Session &s)
{
    // Seven columns. Unlike the picker columns, there is no cost column, whatever the rights.
    return {serviceTextColumn("car_serno", "維修編號", 90),  serviceTextColumn("item_cat", "維修類別", 100),
            serviceTextColumn("item_name", "維修項目", 180), serviceAmountColumn("item_p", "維修金額", s),
            serviceAmountColumn("item_p1", "保養金額", s),   serviceTextColumn("car_brand", "廠牌", 90),
            serviceTextColumn("car_kind", "車種", 90)};
}

// The label belongs to parent.
QLabel *servicePickerCaption(const char *text, QWidget *parent) { return new QLabel(QString::fromUtf8(text), parent); }

// The category drop-down of both service pickers, with the search caption, in
// front of the search box (row): a blank choice, then the categories the
// company's list uses. A category chosen lists that category (showRows runs
// the picker's query), its first row current; the blank choice searches again.
QComboBox *addServiceCategoryBox(RecordLookup *picker, QBoxLayout *row, const Db &db, const QString &comp,
                                 std::function<void(const SqlText &)> showRows)
{
    auto *box = new QComboBox(picker);
    box->setObjectName(QStringLiteral("category"));
    box->setMinimumWidth(120);
    // The blank choice sits at index 0. Both pickers' search() reset to it, showing that a text
    // search covers every category.
    box->addItem(QString());
    // If the categories can't be read, the error is shown, only the blank choice is left, and the
    // picker still opens.
    try {
        box->addItems(serviceListCategories(db, comp));
    } catch (const DbError &e) {
        showDataError(picker, e.text());
    }
    // The order of inserts matters. The box goes to 0, then the caption to 0 pushes the box to 1,
    // then the search caption goes to 2. The row reads: caption, box, search caption, then what
    // was first before.
    row->insertWidget(0, box);
    row->insertWidget(0, servicePickerCaption("維修類別", picker));
    row->insertWidget(2, servicePickerCaption("輸入搜尋", picker));
    QWidget::setTabOrder(box, picker->searchEdit());
    // QComboBox::activated fires only on a user choice. search()'s setCurrentIndex(0) therefore
    // doesn't run a category query again. showRows is moved into the connection; comp is copied.
    QObject::connect(box, &QComboBox::activated, picker, [picker, box, comp, showRows = std::move(showRows)] {
        if (box->currentText().isEmpty()) {
            // Choosing blank again reruns the text search.
            picker->runSearch();
            return;
        }
        showRows(servicesOfCategoryQuery(comp, box->currentText()));
        // Only when the category has rows is the first one made current.
        if (picker->rowCount() > 0) picker->grid()->setCurrentIndex(picker->rows()->index(0, 0));
    });
    return box;
}

}  // namespace

// ---- 選取服務 (several)

ServicePicker::ServicePicker(const Db &db, const Session &session, QWidget *parent)
    : MarkingLookup(db, session, servicePickerColumns(session), parent)
{
    setWindowTitle(QStringLiteral("選取服務"));
    resize(760, 480);
    // The callback lets the shared helper list rows through this picker's own showRows.
    category_ = addServiceCategoryBox(this, topRow(), db_, comp_, [this](const SqlText &q) { showRows(q); });
    selectAll_ = fieldButton(QStringLiteral("全部選取"), this);
    // Disabled until search() first runs, which enables it. Listing a category alone doesn't
    // enable it.
    selectAll_->setEnabled(false);
    // Placed just before the take button.
    topRow()->insertWidget(topRow()->indexOf(takeButton()), selectAll_);
    sortByTitles();
    onSearchEnter([this] { runSearch(); });
    connect(selectAll_, &QPushButton::clicked, this, [this] { rows()->markAll(); });
    // Runs the first search at once, so the picker opens listing rows.
    runSearch();
}

std::vector<QSqlRecord> ServicePicker::pick(QWidget *parent, const Db &db, const Session &session)
{
    // The answer comes from whatever handler the dialogs object has for PickServices.
    // addServicePickerDialogs registers showModal.
    return dialogsOf(parent).ask(parent, PickServices{db, &session});
}

std::vector<QSqlRecord> ServicePicker::showModal(QWidget *parent, const Db &db, const Session &session)
{
    // The dialog lives on the stack. The exec result is ignored and chosenRecords() is read either
    // way.
    ServicePicker d(db, session, parent);
    d.searchEdit()->setFocus();
    d.exec();
    return d.chosenRecords();
}

void ServicePicker::search(const QString &text)
{
    // A text is looked for in every category; the drop-down says so.
    category_->setCurrentIndex(0);
    // The query is built from the whole company list, not the chosen category.
    showRows(serviceSearchQuery(db_, comp_, text));
    selectAll_->setEnabled(true);
}

// ---- 選取服務 (one)

SingleServicePicker::SingleServicePicker(const Db &db, const Session &session, QWidget *parent)
    : RecordLookup(db, session, servicePickerColumns(session), parent)
{
    setWindowTitle(QStringLiteral("選取服務"));
    resize(760, 480);
    category_ = addServiceCategoryBox(this, topRow(), db_, comp_, [this](const SqlText &q) { showRows(q); });
    // Placed just before the leave button.
    take_ = fieldButton(QStringLiteral("選取後離開"), this);
    topRow()->insertWidget(topRow()->indexOf(leaveButton()), take_);
    sortByTitles();
    onSearchEnter([this] { runSearch(); });
    // The take button goes through takeCurrent, not accept, so an empty grid rejects.
    connect(take_, &QPushButton::clicked, this, &SingleServicePicker::takeCurrent);
    runSearch();
}

std::optional<QSqlRecord> SingleServicePicker::pick(QWidget *parent, const Db &db, const Session &session)
{
    return dialogsOf(parent).ask(parent, PickService{db, &session});
}

std::optional<QSqlRecord> SingleServicePicker::showModal(QWidget *parent, const Db &db, const Session &session)
{
    SingleServicePicker d(db, session, parent);
    d.searchEdit()->setFocus();
    // Any close but accept gives nullopt.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

void SingleServicePicker::takeCurrent()
{
    const QModelIndex current = grid()->currentIndex();
    // With no valid current row or an empty grid, the dialog is rejected, so showModal returns
    // nullopt.
    if (current.isValid() && rowCount() > 0)
        chooseIndex(current);
    else
        reject();
}

void SingleServicePicker::search(const QString &text)
{
    // As in ServicePicker, the category is reset to blank before searching.
    category_->setCurrentIndex(0);
    showRows(serviceSearchQuery(db_, comp_, text));
}

// ---- 維修項目查詢

ServiceItemLookup::ServiceItemLookup(const Db &db, const Session &session, QWidget *parent)
    : MarkingLookup(db, session, serviceItemLookupColumns(session), parent)
{
    setWindowTitle(QStringLiteral("維修項目查詢"));
    resize(820, 480);
    // The order of the items below is what chosenField maps from index to field.
    field_ = new QComboBox(this);
    field_->setObjectName(QStringLiteral("field"));
    field_->setMinimumWidth(100);
    // The blank choice searches category, code and name together.
    field_->addItems({QString(), QStringLiteral("維修編號"), QStringLiteral("維修類別"), QStringLiteral("維修項目"),
                      QStringLiteral("車廠"), QStringLiteral("車種")});
    // Inserted at 0 in turn, so the row reads: caption, field box, then the search box.
    topRow()->insertWidget(0, field_);
    topRow()->insertWidget(0, servicePickerCaption("查詢欄位", this));
    setTabOrder(field_, searchEdit());
    selectAll_ = fieldButton(QStringLiteral("全部選取"), this);
    selectAll_->setEnabled(false);
    topRow()->insertWidget(topRow()->indexOf(takeButton()), selectAll_);
    sortByTitles();
    onSearchEnter([this] { runSearch(); });
    connect(selectAll_, &QPushButton::clicked, this, [this] { rows()->markAll(); });
    // A double click takes its row, with any marked before.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // Ignores double clicks outside rows or on an empty grid.
        if (!i.isValid() || rowCount() == 0) return;
        // The row is marked before the take button is clicked. accept() therefore always finds at
        // least one marked row here and never shows its warning.
        rows()->setMarked(i.row(), true);
        takeButton()->click();
    });
    // Opens with no rows; nothing is listed until a search.
    showNothing();
}

std::vector<QSqlRecord> ServiceItemLookup::pick(QWidget *parent, const Db &db, const Session &session)
{
    return dialogsOf(parent).ask(parent, PickServiceItems{db, &session});
}

std::vector<QSqlRecord> ServiceItemLookup::showModal(QWidget *parent, const Db &db, const Session &session)
{
    ServiceItemLookup d(db, session, parent);
    d.searchEdit()->setFocus();
    // The exec result is ignored; a cancel relies on reject() having emptied the list.
    d.exec();
    return d.chosenRecords();
}

ServiceField ServiceItemLookup::chosenField() const
{
    // For example, index 4 (車廠) gives Make. Index 0, the blank choice, and -1 (no item) fall to
    // Any.
    switch (field_->currentIndex()) {
    case 1: return ServiceField::Code;
    case 2: return ServiceField::Category;
    case 3: return ServiceField::Name;
    case 4: return ServiceField::Make;
    case 5: return ServiceField::Model;
    default: return ServiceField::Any;
    }
}

void ServiceItemLookup::accept()
{
    // With nothing marked, a warning is shown and the dialog stays open.
    if (rows()->markedRecords().empty()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("注意"), QStringLiteral("請先選取維修項目!"));
        return;
    }
    MarkingLookup::accept();
}

void ServiceItemLookup::reject()
{
    // The list is emptied before the base reject closes the dialog.
    showNothing();
    MarkingLookup::reject();
}

void ServiceItemLookup::search(const QString &text)
{
    // The field is read when the search runs. Changing the drop-down takes effect only on the next
    // search.
    showRows(serviceFieldSearchQuery(db_, comp_, chosenField(), text));
    selectAll_->setEnabled(true);
}

// ---- the program's answers

void addServicePickerDialogs(Dialogs &d)
{
    // Registers the three questions. Each handler calls showModal with the question's database and
    // session.
    d.answer<PickServices>([](QWidget *parent, const PickServices &q) {
        return ServicePicker::showModal(parent, q.db, *q.session);
    });
    d.answer<PickService>([](QWidget *parent, const PickService &q) {
        return SingleServicePicker::showModal(parent, q.db, *q.session);
    });
    d.answer<PickServiceItems>([](QWidget *parent, const PickServiceItems &q) {
        return ServiceItemLookup::showModal(parent, q.db, *q.session);
    });
}

}  // namespace orbel
