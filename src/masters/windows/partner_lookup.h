#pragma once
// The partner lookups the document windows open: "對象查詢" picks one
// customer or supplier, "瀏覽查詢" marks several, "廠商查詢" picks a supplier.
// Each returns the partner's whole `custom` row.

#include "masters/partners.h"
#include "frame/windows/lookup_dialog.h"

#include <QSqlRecord>

#include <optional>
#include <vector>

class QPushButton;

namespace orbel {

class LookupRowsModel;

// The common part: a search over the partners of one kind, a grid whose
// column titles sort it (descending first, then ascending).
// A customer ("C") or supplier ("S") of the company, by "對象查詢"; asked by
// PartnerLookup::pick.
struct PickPartner {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    QString comp, kind;
};

class PartnerListDialog : public LookupDialog {
    Q_OBJECT
public:
    struct Column {
        QString column, caption;
    };
    PartnerListDialog(const Db &db, const QString &comp, const QString &kind, PartnerSearch scope,
                      const std::vector<Column> &columns, QWidget *parent = nullptr);

    int rowCount() const;
    QSqlRecord record(int row) const;  // in the order shown
    // Sorts as a click on the column's title does.
    void clickTitle(int column);
    QString titleText(int column) const;

protected:
    void search(const QString &text) override;

    LookupRowsModel *rows() const { return model_; }
    Db db_;
    QString comp_, kind_;

private:
    PartnerSearch scope_;
    LookupRowsModel *model_;
};

// "對象查詢": opens empty; "搜尋" lists the partners whose number, names,
// telephones, address or contact contain the text; Enter in the search box
// takes the text as an exact number.
class PartnerLookup : public PartnerListDialog {
    Q_OBJECT
public:
    PartnerLookup(const Db &db, const QString &comp, const QString &kind, QWidget *parent = nullptr);

    // The partner picked, nullopt when left by "離開".
    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const QString &comp, const QString &kind);
    // The dialog itself: how the program answers PickPartner.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const QString &comp, const QString &kind);
    std::optional<QSqlRecord> chosenRecord() const;

    // What Enter in the search box does.
    void lookUpNumber();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::optional<QSqlRecord> typed_;
};

// "瀏覽查詢": lists the partners of the kind at once; each click marks or
// unmarks a row; "選取後離開" returns the marked rows, "離開" none.
class PartnerMultiLookup : public PartnerListDialog {
    Q_OBJECT
public:
    PartnerMultiLookup(const Db &db, const QString &comp, const QString &kind, QWidget *parent = nullptr);

    static std::vector<QSqlRecord> pickMany(QWidget *parent, const Db &db, const QString &comp, const QString &kind);
    // The marked rows in the order shown; empty unless left by "選取後離開".
    std::vector<QSqlRecord> chosenRecords() const;

    void toggleRow(int row);
    bool isMarked(int row) const;
    QPushButton *selectAllButton() const { return selectAll_; }
    QPushButton *takeButton() const { return take_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPushButton *selectAll_, *take_;
    bool taken_ = false;
};

// "廠商查詢": the suppliers, searched like the multi-select lookup; a double
// click picks one.
class SupplierLookup : public PartnerListDialog {
    Q_OBJECT
public:
    SupplierLookup(const Db &db, const QString &comp, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const QString &comp);
    std::optional<QSqlRecord> chosenRecord() const;
};

}  // namespace orbel
