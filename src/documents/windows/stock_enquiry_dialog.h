#pragma once
// `Tcheckstock` "庫存查詢": a product's stock in each store, opened by the document windows
// for the product of their current line.

#include "platform/database.h"
#include "documents/stock.h"

#include <QDialog>

#include <vector>

class QLabel;

namespace orbel {

struct Session;
class ColorGrid;
class StoreStockModel;

class StockEnquiryDialog : public QDialog {
    Q_OBJECT
public:
    // qtyMask: the quantity display mask (setting C001).
    StockEnquiryDialog(const Db &db, const QString &comp, const QString &itemNo, const QString &qtyMask,
                QWidget *parent = nullptr);

    // Shows the dialog for the product and waits until it is closed.
    static void showStock(QWidget *parent, const Db &db, const QString &comp, const QString &itemNo,
                          const QString &qtyMask);
    // With the session's company and quantity mask, on the main connection.
    static void showStock(QWidget *parent, const Session &session, const QString &itemNo);

    QLabel *productLabel() const { return label_; }
    ColorGrid *grid() const { return grid_; }
    const std::vector<StoreStock> &rows() const;

private:
    QLabel *label_;
    ColorGrid *grid_;
    StoreStockModel *model_;
};

}  // namespace orbel
