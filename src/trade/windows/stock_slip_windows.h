#pragma once
// Slips that move stock in one store at the goods' cost, with no prices,
// tax or payment: the flower tools customers bring back and the stock
// adjustment after a count. One window class, described per slip.

#include "documents/windows/document_form.h"

namespace orbel {

// The returned tools: a customer, quantities that only come back.
DocumentFormConfig toolReturnConfig();
// The adjustment: no partner, quantities signed as the count found them.
DocumentFormConfig stockAdjustmentConfig();

class StockSlipWindow : public DocumentForm {
    Q_OBJECT
public:
    StockSlipWindow(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent = nullptr);
};

// `astock_5` "花具歸還": flower tools lent with an order come back into a store.
class ToolReturnWindow : public StockSlipWindow {
    Q_OBJECT
public:
    explicit ToolReturnWindow(const WindowContext &ctx, QWidget *parent = nullptr);
};

// `storemg1` "庫存調整": a store's stock corrected after a count, line by line.
class StockAdjustmentWindow : public StockSlipWindow {
    Q_OBJECT
public:
    explicit StockAdjustmentWindow(const WindowContext &ctx, QWidget *parent = nullptr);
};

}  // namespace orbel
