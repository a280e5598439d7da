#pragma once
// `bstoremg1` "產品組合製作": products made in a store out of materials taken
// from it. The form's lines are the products made ("成品明細"); the materials
// of the current product are the section below ("材料明細"). Saving writes
// both, and each product's unit cost from its materials, in one transaction.

#include "documents/windows/document_form.h"
#include "trade/assembly.h"

namespace orbel {

class AssemblyMaterials;

DocumentFormConfig assemblyConfig();

class AssemblyWindow : public DocumentForm {
    Q_OBJECT
public:
    explicit AssemblyWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    AssemblyMaterials *materials() const { return materials_; }
    // The product line's key; nullopt without a product code.
    std::optional<AssemblyProductKey> productKey(int row) const;
    // Each product line's unit cost from its materials, on the lines.
    void recomputeCosts();
    // "更新成本": the products' costs into the product master.
    void updateProductCosts();
    // "開啟圖檔": the current product's picture with the desktop's viewer.
    void openPicture();
    // "全部清除": the current product's materials go and its cost is 0.
    void clearMaterials();

protected:
    MaybeRefusal saveCheck() override;
    void prepareSave() override;
    bool hasOwnChanges() const override;
    void removeCurrentLine() override;

private:
    void showCurrentProduct();

    AssemblyMaterials *materials_;
};

}  // namespace orbel
