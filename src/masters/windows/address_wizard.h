#pragma once
// "地址輸入精靈V22": a Taiwanese address built from the postal-code table,
// with its quick street search ("地址速查") and the editor of the table
// ("地址資料庫").
//
//   if (auto a = AddressWizard::getAddress(this, canEditZipcodes)) edit->setText(a->address);

#include "masters/address.h"
#include "platform/database.h"

#include <QDialog>
#include <QMap>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace orbel {

class RecordSet;
class RecordSetModel;
class ZipRowsModel;

// An address by the address wizard; canEditZipcodes: the postal-code table
// may be edited there.
struct PickAddress {
    using Answer = std::optional<AddressResult>;
    bool canEditZipcodes = false;
};

class AddressWizard : public QDialog {
    Q_OBJECT
public:
    // zipDb: the postal-code database. canEditZipcodes: the user may save
    // settings (program A01); without it the table cannot be edited here.
    AddressWizard(const Db &zipDb, bool canEditZipcodes, QWidget *parent = nullptr);

    // Asks PickAddress of the parent's dialogs object. The address when the
    // user pressed "確定"; nullopt when the wizard was closed otherwise, and
    // the caller changes nothing.
    static std::optional<AddressResult> getAddress(QWidget *parent, bool canEditZipcodes);
    // The wizard itself, modal on zipDb: how the program answers PickAddress
    // (on the postal-code connection).
    static std::optional<AddressResult> getAddress(QWidget *parent, bool canEditZipcodes, const Db &zipDb);

    // Set by "確定" only.
    const std::optional<AddressResult> &confirmed() const { return confirmed_; }

    QComboBox *list(AddressList l) const { return lists_.value(l); }
    QLineEdit *addressEdit() const { return address_; }
    QLineEdit *englishEdit() const { return english_; }
    // The keypad button with this caption ("<--" too); null when there is none.
    QPushButton *keyButton(const QString &caption) const { return keys_.value(caption); }
    QPushButton *okButton() const { return ok_; }
    QPushButton *editButton() const { return edit_; }
    QPushButton *restartButton() const { return restart_; }
    QPushButton *quickButton() const { return quick_; }
    const AddressCascade &cascade() const { return cascade_; }

public slots:
    void confirm();
    void restart();
    void quickInput();
    void editDatabase();

private:
    void choose(AddressList l, const QString &value);
    void opening(AddressList l);
    // Runs a step of the cascade; a database error is shown, not thrown.
    template <typename F>
    void run(F &&step);
    void showCascade();
    // After the table was edited: the lists again, keeping what is still there.
    void replayChoices();

    Db db_;
    bool canEdit_;
    AddressCascade cascade_;
    QMap<AddressList, QComboBox *> lists_;
    QMap<QString, QPushButton *> keys_;
    QLineEdit *address_ = nullptr, *english_ = nullptr;
    QPushButton *ok_ = nullptr, *edit_ = nullptr, *restart_ = nullptr, *quick_ = nullptr;
    std::optional<AddressResult> confirmed_;
};

// "地址速查": streets containing the typed text; "選取" or a double click
// takes the current row.
class AddressSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddressSearchDialog(const Db &zipDb, QWidget *parent = nullptr);
    ~AddressSearchDialog() override;

    // The row taken by "選取" or a double click.
    const std::optional<ZipRow> &chosenRow() const { return chosen_; }

    QLineEdit *textEdit() const { return text_; }
    QPushButton *searchButton() const { return search_; }
    QPushButton *takeButton() const { return take_; }
    QTableView *grid() const { return grid_; }

public slots:
    void runSearch();
    void takeCurrent();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void takeIndex(const QModelIndex &index);

    Db db_;
    QLineEdit *text_;
    QPushButton *search_, *take_;
    QTableView *grid_;
    ZipRowsModel *model_;
    std::optional<ZipRow> chosen_;
};

// "地址資料庫": the postal-code table in an editable grid with a record
// navigator; "存檔" writes the changes in one transaction.
class ZipcodeEditor : public QDialog {
    Q_OBJECT
public:
    explicit ZipcodeEditor(const Db &zipDb, QWidget *parent = nullptr);

    RecordSet *rows() const { return rows_; }
    QTableView *grid() const { return grid_; }
    QLineEdit *filterEdit() const { return filter_; }
    QPushButton *button(const QString &caption) const { return buttons_.value(caption); }
    // True once something was saved.
    bool saved() const { return saved_; }

public slots:
    void reload();
    void insertRow();
    void deleteRow();
    bool post();
    void cancelChanges();

protected:
    void reject() override;

private:
    void moveTo(int row);
    void refresh();

    Db db_;
    RecordSet *rows_;
    RecordSetModel *model_;
    QTableView *grid_;
    QLineEdit *filter_;
    QMap<QString, QPushButton *> buttons_;
    bool saved_ = false;
};

}  // namespace orbel
