#pragma once
// `astock` "銷貨單": the sales slip, the document form for the type "銷貨".

#include "trade/windows/document_form.h"

namespace orbel {

DocumentFormConfig saleFormConfig();

class SalesSlipWindow : public DocumentForm {
    Q_OBJECT
public:
    explicit SalesSlipWindow(const WindowContext &ctx, QWidget *parent = nullptr);
};

}  // namespace orbel
