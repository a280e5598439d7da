#pragma once
// The lookups of the service price list: "選取服務" marks several services
// (the repair job), "選取服務" with one row picks a single service (the
// workshop reports), "維修項目查詢" marks the services of a maintenance
// package. Each pick() asks its own question of the parent's dialogs object;
// showModal() is the dialog that answers it.
//
//   for (const QSqlRecord &s : ServicePicker::pick(this, database(), session())) ...

#include "frame/windows/record_lookup.h"
#include "service/service_list_queries.h"

#include <optional>
#include <vector>

class QComboBox;
class QPushButton;

namespace orbel {

class Dialogs;

// The questions of these lookups.
struct PickServices {
    using Answer = std::vector<QSqlRecord>;  // service_list rows
    Db db;
    const Session *session = nullptr;
};
struct PickService {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    const Session *session = nullptr;
};
struct PickServiceItems {
    using Answer = std::vector<QSqlRecord>;
    Db db;
    const Session *session = nullptr;
};

// "選取服務": opens on the company's whole list; "搜尋" finds the text in the
// category, code or name; a category chosen lists that category. Clicks mark
// rows, "全部選取" marks every row, "選取後離開" hands back the marked rows.
class ServicePicker : public MarkingLookup {
    Q_OBJECT
public:
    ServicePicker(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::vector<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickServices.
    static std::vector<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session);

    QComboBox *categoryBox() const { return category_; }
    QPushButton *selectAllButton() const { return selectAll_; }

protected:
    void search(const QString &text) override;

private:
    QComboBox *category_;
    QPushButton *selectAll_;
};

// "選取服務" for one service: the same list; "選取後離開" (or a double click)
// hands back the current row, an empty list nothing.
class SingleServicePicker : public RecordLookup {
    Q_OBJECT
public:
    SingleServicePicker(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickService.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session);

    QComboBox *categoryBox() const { return category_; }
    QPushButton *takeButton() const { return take_; }
    // What "選取後離開" does.
    void takeCurrent();

protected:
    void search(const QString &text) override;

private:
    QComboBox *category_;
    QPushButton *take_;
};

// "維修項目查詢": opens empty; "搜尋" finds the text in the field chosen
// (維修編號, 維修類別, 維修項目, 車廠, 車種; none: category, code or name).
// Clicks mark rows; "選取後離開" hands back the marked rows and will not
// close while none is; a double click takes its row with the marked ones.
class ServiceItemLookup : public MarkingLookup {
    Q_OBJECT
public:
    ServiceItemLookup(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::vector<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickServiceItems.
    static std::vector<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session);

    QComboBox *fieldBox() const { return field_; }
    QPushButton *selectAllButton() const { return selectAll_; }
    ServiceField chosenField() const;

public slots:
    // Closes with the marked rows; with none it says so and stays open.
    void accept() override;
    // "離開": the list is emptied, so that nothing is handed back.
    void reject() override;

protected:
    void search(const QString &text) override;

private:
    QComboBox *field_;
    QPushButton *selectAll_;
};

// How the program answers the three questions: with the dialogs above.
void addServicePickerDialogs(Dialogs &d);

}  // namespace orbel
