#pragma once
// The two lists the settlement window opens: "查詢帳款單", the settlements
// of one kind to pick from, and "票面銀行", the drawee banks, kept by hand in
// an editable grid and picked for a check or a transfer.

#include "frame/windows/record_lookup.h"
#include "frame/record_set.h"

#include <QDialog>
#include <QSqlRecord>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class ColorGrid;
class Dialogs;
class RecordSetModel;

// A settlement of the kind ("應收", "應付") of the session's company. Answer: its acct_m row.
struct PickSettlement {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    const Session *session = nullptr;
    QString kind;
};

// A drawee bank (a not_bank row). The list may be changed by a user with
// the save right (新增, 存檔) or the delete right (刪除).
struct PickDraweeBank {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    bool canSave = false;
    bool canDelete = false;
};

class SettlementLookup : public RecordLookup {
    Q_OBJECT
public:
    SettlementLookup(const Db &db, const Session &session, const QString &kind, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session, const QString &kind);
    // The dialog itself: how the program answers PickSettlement.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session, const QString &kind);

    QLineEdit *fromDateEdit() const { return dates_.from; }
    QLineEdit *toDateEdit() const { return dates_.to; }
    QLabel *countLabel() const { return count_; }  // 筆數

protected:
    void search(const QString &text) override;

private:
    QString kind_;
    DateRangeFields dates_;
    QLabel *count_;
};

class DraweeBankDialog : public QDialog {
    Q_OBJECT
public:
    DraweeBankDialog(const Db &db, bool canSave, bool canDelete, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, bool canSave, bool canDelete);
    // The dialog itself: how the program answers PickDraweeBank.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, bool canSave, bool canDelete);

    QLineEdit *keywordEdit() const { return keyword_; }
    QComboBox *kindBox() const { return kind_; }
    ColorGrid *grid() const { return grid_; }
    RecordSet &banks() { return banks_; }
    QPushButton *button(const QString &name) const;  // "search", "add", "remove", "save", "choose", "leave"
    // The bank of the current row as a not_bank record; nullopt when none.
    std::optional<QSqlRecord> currentBank() const;
    std::optional<QSqlRecord> chosen() const { return chosen_; }

public slots:
    void search();
    void addBank();
    void removeBank();
    // Writes the list's changes; rows without a code are dropped first.
    bool saveBanks();
    void choose();

private:
    Db db_;
    bool canSave_, canDelete_;
    RecordSet banks_{QStringLiteral("not_bank"), {QStringLiteral("not_no")}};
    QLineEdit *keyword_;
    QComboBox *kind_;
    ColorGrid *grid_;
    RecordSetModel *model_;
    QHash<QString, QPushButton *> buttons_;
    std::optional<QSqlRecord> chosen_;
};

// How the program answers the two questions above.
void addSettlementDialogs(Dialogs &d);

}  // namespace orbel
