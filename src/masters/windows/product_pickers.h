#pragma once
// The product pickers: "產品搜尋" (one product), "選取產品" (several),
// the barcode dialog and the picture catalogue (both hand back a confirmed
// pick list), "商品規格" (specifications) and the category picker.

#include "frame/windows/record_lookup.h"
#include "masters/product_queries.h"

#include <QAbstractTableModel>
#include <QFrame>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

struct Session;
class ColorGrid;

// The questions of the product pickers; each picker's pick() asks its own
// of the parent's dialogs object.
struct PickProduct {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    const Session *session;
};
struct PickProducts {
    using Answer = std::vector<QSqlRecord>;
    Db db;
    const Session *session;
    QString category;
};
struct ScanProducts {
    using Answer = std::optional<std::vector<PickedProduct>>;
    Db db;
    const Session *session;
    ProductPrice price;
};
struct PickProductPictures {
    using Answer = std::optional<std::vector<PickedProduct>>;
    Db db;
    const Session *session;
};
struct PickSpecifications {
    using Answer = QStringList;
    Db db;
    const Session *session;
    QString itemNo;
};
struct PickCategory {
    using Answer = std::optional<QSqlRecord>;
    Db db;
    const Session *session;
    QString kind;
};

// The category drop-down of the product pickers: a blank choice first, then
// the product categories (kind "C") in their order.
QComboBox *productCategoryBox(const Db &db, const QString &comp, QWidget *parent);

// "產品搜尋": "搜尋" (or Enter) lists the products whose number, name or
// category contain the text; a category chosen lists that category. A title
// click sorts. Hands back the product's row.
class ProductSearchDialog : public RecordLookup {
    Q_OBJECT
public:
    ProductSearchDialog(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickProduct.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session);

    QComboBox *categoryBox() const { return category_; }

protected:
    void search(const QString &text) override;

private:
    QComboBox *category_;
};

// "選取產品": the products of the category chosen (blank: every category)
// whose number, name or category contain the text. Clicks mark rows;
// "選取後離開" hands back the marked products (whole rows) in list order.
class ProductMultiPicker : public MarkingLookup {
    Q_OBJECT
public:
    // A category given is chosen and searched at once.
    ProductMultiPicker(const Db &db, const Session &session, const QString &category = {}, QWidget *parent = nullptr);

    static std::vector<QSqlRecord> pickMany(QWidget *parent, const Db &db, const Session &session,
                                            const QString &category = {});
    // The dialog itself: how the program answers PickProducts.
    static std::vector<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session,
                                            const QString &category = {});

    QComboBox *categoryBox() const { return category_; }
    // The numbers of the marked products, for lists that filter by them
    // (inListCondition() makes the bound condition).
    QStringList chosenCodes() const;

protected:
    void search(const QString &text) override;

private:
    QComboBox *category_;
};

// An in-memory pick list (the layout of ptemp) in a grid; some columns may
// be typed into.
class PickListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Field { Code, Name, ListPrice, UnitPrice, Quantity, Memo };
    struct Column {
        Column(Field field_, QString caption_, bool editable_ = false)
            : field(field_), caption(std::move(caption_)), editable(editable_)
        {
        }
        Field field;
        QString caption;
        bool editable = false;
    };
    PickListModel(std::vector<Column> columns, QObject *parent = nullptr);

    // Masks for showing and patterns for rounding what is typed.
    void setFormats(const QString &priceMask, const QString &pricePattern, const QString &qtyMask,
                    const QString &qtyPattern);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    void append(const PickedProduct &p);
    void removeRow(int row);
    // A typed quantity: not above 0 becomes 0, else rounded by the pattern.
    void setQuantity(int row, double quantity);
    const std::vector<PickedProduct> &items() const { return items_; }

private:
    std::vector<Column> columns_;
    std::vector<PickedProduct> items_;
    QString priceMask_, pricePattern_, qtyMask_, qtyPattern_;
};

// The barcode dialog "產品搜尋": a code typed or scanned into "讀取條碼" and
// Enter adds the product to "已選入產品" (twice scanned, two rows); a
// category lists its products, a double click adds one. "確認(ALT+S)"
// hands back the list, "離開" (ALT+X) nothing.
class BarcodePicker : public RecordLookup {
    Q_OBJECT
public:
    // price: how the opener prices a product; empty: the level-1 price.
    BarcodePicker(const Db &db, const Session &session, ProductPrice price = {}, QWidget *parent = nullptr);

    static std::optional<std::vector<PickedProduct>> pick(QWidget *parent, const Db &db, const Session &session,
                                                          const ProductPrice &price = {});
    // The dialog itself: how the program answers ScanProducts.
    static std::optional<std::vector<PickedProduct>> showModal(QWidget *parent, const Db &db, const Session &session,
                                                          const ProductPrice &price = {});

    // The list confirmed; nullopt unless left by "確認".
    std::optional<std::vector<PickedProduct>> confirmedList() const;
    const std::vector<PickedProduct> &pickList() const { return picks_->items(); }

    // What Enter in "讀取條碼" does; false for an unknown code.
    bool scan(const QString &code);
    void addListed(int row);
    void removeCurrentPick();

    QComboBox *categoryBox() const { return category_; }
    ColorGrid *pickGrid() const { return pickGrid_; }
    PickListModel *pickModel() const { return picks_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *deleteButton() const { return delete_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ProductPrice price_;
    QComboBox *category_;
    PickListModel *picks_;
    ColorGrid *pickGrid_;
    QPushButton *confirm_, *delete_;
    bool confirmed_ = false;
};

// One product of the picture catalogue: its picture (or "檔案遺失"), its
// name and its number, category, brand and prices. A click picks it.
class PictureTile : public QFrame {
    Q_OBJECT
public:
    explicit PictureTile(QWidget *parent = nullptr);
    // An empty record clears the tile.
    void setProduct(const QSqlRecord &item, const QString &picturePath, const QString &priceMask);
    const QSqlRecord &product() const { return item_; }
    bool pictureMissing() const;
    QLabel *pictureLabel() const { return picture_; }
    QLabel *infoLabel() const { return info_; }

signals:
    void picked(const QSqlRecord &item);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QSqlRecord item_;
    QLabel *picture_, *name_, *info_;
};

// The picture catalogue "產品搜尋": the products that have a picture, eight
// a page ("上一頁", "下一頁"); with a category, those of it whose name contains
// the text, else those whose number or name contain it. A click adds the
// product to "已選產品"; "輸入數量" and Enter sets the current row's quantity;
// a double click removes a row. "選入結束" hands back the list.
class ProductPicturePicker : public RecordLookup {
    Q_OBJECT
public:
    ProductPicturePicker(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<std::vector<PickedProduct>> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickProductPictures.
    static std::optional<std::vector<PickedProduct>> showModal(QWidget *parent, const Db &db, const Session &session);

    std::optional<std::vector<PickedProduct>> confirmedList() const;
    const std::vector<PickedProduct> &pickList() const { return picks_->items(); }

    int page() const { return page_; }
    int pages() const;
    void showPage(int page);
    const std::vector<PictureTile *> &tiles() const { return tiles_; }
    // What Enter in "輸入數量" does.
    void applyQuantity();

    QComboBox *categoryBox() const { return category_; }
    QLineEdit *quantityEdit() const { return quantity_; }
    ColorGrid *pickGrid() const { return pickGrid_; }
    QPushButton *priorPageButton() const { return prior_; }
    QPushButton *nextPageButton() const { return next_; }
    QPushButton *finishButton() const { return finish_; }
    QLabel *pageLabel() const { return pageLabel_; }

protected:
    void search(const QString &text) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString pictureFolder_, priceMask_;
    QComboBox *category_;
    std::vector<PictureTile *> tiles_;
    QPushButton *prior_, *next_, *finish_;
    QLabel *pageLabel_;
    QLineEdit *quantity_;
    PickListModel *picks_;
    ColorGrid *pickGrid_;
    int page_ = 0;
    bool confirmed_ = false;
};

// "商品規格": the specifications, all in their order or one group by name;
// clicks mark, "全部選取" marks every row; "選取後離開" hands back the marked
// names.
class SpecificationPicker : public MarkingLookup {
    Q_OBJECT
public:
    SpecificationPicker(const Db &db, const Session &session, const QString &itemNo, QWidget *parent = nullptr);

    static QStringList pickMany(QWidget *parent, const Db &db, const Session &session, const QString &itemNo);
    // The dialog itself: how the program answers PickSpecifications.
    static QStringList showModal(QWidget *parent, const Db &db, const Session &session, const QString &itemNo);

    QStringList chosenNames() const;
    QComboBox *groupBox() const { return group_; }
    QPushButton *selectAllButton() const { return selectAll_; }

private:
    void showGroup();
    QComboBox *group_;
    QPushButton *selectAll_;
};

// A category of a kind (`catlog`), in its order; "桌號" for the tables ("TA").
class CategoryPicker : public RecordLookup {
    Q_OBJECT
public:
    CategoryPicker(const Db &db, const Session &session, const QString &kind, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session, const QString &kind);
    // The dialog itself: how the program answers PickCategory.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session, const QString &kind);

    QLabel *kindLabel() const { return label_; }

private:
    QLabel *label_;
};

}  // namespace orbel
