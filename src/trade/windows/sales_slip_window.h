#pragma once
// `astock` "銷貨單": the sales slip, the document form for the type "銷貨".

#include "trade/windows/document_form.h"

namespace orbel {

DocumentFormConfig saleFormConfig();

class Tastock : public TdocumentForm {
    Q_OBJECT
public:
    explicit Tastock(const WindowContext &ctx, QWidget *parent = nullptr);
};

}  // namespace orbel
