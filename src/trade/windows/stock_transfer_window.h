#pragma once
// `astore` "轉貨單": goods leave one store on the transfer date and arrive at
// another on the receiving date; the form shows the leaving lines and the
// save writes the arriving ones with them.

#include "documents/windows/document_form.h"

namespace orbel {

DocumentFormConfig stockTransferConfig();

class StockTransferWindow : public DocumentForm {
    Q_OBJECT
public:
    explicit StockTransferWindow(const WindowContext &ctx, QWidget *parent = nullptr);
};

}  // namespace orbel
