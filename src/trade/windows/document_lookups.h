#pragma once
// The document pickers the document windows open: "單據瀏覽" (a document of
// a type), the source document of a return, "訂單轉入" (an open store
// order), the repair jobs, and the view-only "交易查詢". Each hands back its
// choice as a value; nothing when left by "離開". The common piece, a lookup
// over database rows, serves the product pickers too.

#include "shell/windows/lookup_dialog.h"
#include "trade/lookups.h"

#include <QAbstractTableModel>
#include <QSqlRecord>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

struct Session;

// A column of a lookup grid. A number column shows its value by the mask
// (empty mask: the shortest form), right-aligned; NULL shows empty.
struct LookupColumn {
    LookupColumn(QString column_, QString caption_, int width_ = 90, bool number_ = false, QString mask_ = {})
        : column(std::move(column_)), caption(std::move(caption_)), width(width_), number(number_), mask(std::move(mask_))
    {
    }
    QString column, caption;
    int width = 90;
    bool number = false;
    QString mask;
};

// The rows of a lookup: database records, each with a mark, in the order a
// title click chose.
class LookupRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int MarkedRole = Qt::UserRole + 1;

    LookupRowsModel(std::vector<LookupColumn> columns, QObject *parent = nullptr);

    void setRecords(std::vector<QSqlRecord> records);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    const LookupColumn &lookupColumn(int i) const { return columns_[size_t(i)]; }
    const QSqlRecord &record(int row) const { return rows_[size_t(row)].record; }
    bool marked(int row) const;
    void setMarked(int row, bool on);
    void markAll();
    // The marked records in the order shown.
    std::vector<QSqlRecord> markedRecords() const;

    // Sorts as a click on the column's title does (ascending, then flipping).
    void clickTitle(int column);

private:
    struct Row {
        QSqlRecord record;
        bool marked = false;
    };
    void arrange();

    std::vector<LookupColumn> columns_;
    std::vector<Row> rows_;
    ProductTitleSort sort_;
};

// A lookup over database rows: the grid shows the records of the last query;
// a double click or Enter on a row picks it.
class RecordLookup : public Tsbase {
    Q_OBJECT
public:
    RecordLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent = nullptr);

    int rowCount() const;
    QSqlRecord record(int row) const;  // in the order shown
    // The row picked; nullopt until one is, and when left by "離開".
    std::optional<QSqlRecord> chosenRecord() const;
    QString titleText(int column) const;
    LookupRowsModel *rows() const { return model_; }

    // Clicks on the titles sort the rows instead of opening the grid's menu.
    void clickTitle(int column);

protected:
    // Runs the query and shows its rows; a database failure is shown and
    // leaves the list empty. False on failure.
    bool showRows(const SqlText &q);
    void showNothing();
    void sortByTitles();
    // The row of the search box and buttons, to add fields to.
    QBoxLayout *topRow() const;
    // Enter in the search box runs what f does instead of moving on.
    void onSearchEnter(std::function<void()> f);
    bool eventFilter(QObject *o, QEvent *e) override;

    Db db_;
    QString comp_;

private:
    LookupRowsModel *model_;
    std::function<void()> searchEnter_;
};

// A lookup whose rows are marked by clicks (or Enter) instead of picked;
// "選取後離開" hands back the marked rows.
class MarkingLookup : public RecordLookup {
    Q_OBJECT
public:
    MarkingLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent = nullptr);

    void toggleRow(int row);
    bool isMarked(int row) const;
    // The marked rows in the order shown; empty unless left by "選取後離開".
    std::vector<QSqlRecord> chosenRecords() const;
    QPushButton *takeButton() const { return take_; }
    // "已選 n 筆"; empty while nothing is marked.
    QLabel *markCountLabel() const { return markCount_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPushButton *take_;
    QLabel *markCount_;
    bool taken_ = false;
};

// A date range "單據日期" with calendar buttons "日曆", put in front of the
// search box.
class DateRangeFields {
public:
    void build(QWidget *parent, QBoxLayout *row, const QString &caption);
    QLineEdit *from = nullptr;
    QLineEdit *to = nullptr;
    QPushButton *fromCalendar = nullptr;
    QPushButton *toCalendar = nullptr;
    // The bound typed, as 'yyyy/mm/dd' when it reads as a date.
    static QString bound(const QLineEdit *edit);
};

// "單據瀏覽": opens on today's documents of the type not yet paid; "搜尋"
// looks within the dates for the text; Enter in the text searches too and
// says "單據不存在!" when nothing is found.
class Tshrec : public RecordLookup {
    Q_OBJECT
public:
    Tshrec(const Db &db, const Session &session, const QString &type, QWidget *parent = nullptr);

    // The number of the document picked; nullopt when left.
    static std::optional<QString> pick(QWidget *parent, const Db &db, const Session &session, const QString &type);
    // Tests answer here instead of a person.
    static std::function<std::optional<QString>(QWidget *parent, const QString &type)> pickHook;

    std::optional<QString> chosenNumber() const;
    QLineEdit *fromDateEdit() const { return dates_.from; }
    QLineEdit *toDateEdit() const { return dates_.to; }
    QPushButton *fromCalendarButton() const { return dates_.fromCalendar; }
    // What Enter in the search box does.
    void searchTyped();

protected:
    void search(const QString &text) override;

private:
    QString type_;
    DateRangeFields dates_;
};

// The source document of a return ("銷貨" or "進貨"): "搜尋" lists the open
// documents whose partner, number, name or invoice number contain the text;
// Enter takes the text as a document number first. Nothing found:
// "訂購單不存在!". Hands back the document's header row.
class Tshrec4 : public RecordLookup {
    Q_OBJECT
public:
    Tshrec4(const Db &db, const Session &session, const QString &type, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session, const QString &type);
    static std::function<std::optional<QSqlRecord>(QWidget *parent, const QString &type)> pickHook;

    QString type() const { return type_; }
    // What Enter in the search box does: the exact number, else the search.
    void lookUpNumber();

protected:
    void search(const QString &text) override;

private:
    QString type_;
};

// "訂單轉入": the open store orders, as the source-document picker.
class Tshrec2 : public Tshrec4 {
    Q_OBJECT
public:
    Tshrec2(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    static std::function<std::optional<QSqlRecord>(QWidget *parent)> pickHook;
};

// The repair jobs: dates and text over the jobs, oldest first; a double
// click or Enter hands back the job. Lists nothing while the repair tables
// do not exist.
class Tshrec3 : public RecordLookup {
    Q_OBJECT
public:
    Tshrec3(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    static std::function<std::optional<QSqlRecord>(QWidget *parent)> pickHook;

    QLineEdit *fromDateEdit() const { return dates_.from; }
    QLineEdit *toDateEdit() const { return dates_.to; }

protected:
    void search(const QString &text) override;

private:
    DateRangeFields dates_;
};

// "交易查詢": the lines of a product with a partner, for a look only.
class Tshowitem3 : public RecordLookup {
    Q_OBJECT
public:
    Tshowitem3(const Db &db, const Session &session, const QString &type, const QString &itemNo,
               const QString &partner, QWidget *parent = nullptr);

    static void showHistory(QWidget *parent, const Db &db, const Session &session, const QString &type,
                            const QString &itemNo, const QString &partner);
    static std::function<void(QWidget *parent, const QString &type, const QString &itemNo, const QString &partner)>
        showHook;

    QLabel *partnerLabel() const { return partner_; }
    QLabel *productLabel() const { return product_; }

private:
    QLabel *partner_, *product_;
};

}  // namespace orbel
