#pragma once
// `storebase` "門市倉庫設定": the company's stores, edited in one grid and saved together.

#include "frame/record_set.h"
#include "frame/windows/record_window.h"

namespace orbel {

class RecordSetModel;
class ColorGrid;

class StoreWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit StoreWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    RecordSet *stores() const { return stores_; }
    ColorGrid *grid() const { return grid_; }

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    MaybeRefusal validate() override;
    // The database keeps names unique too (rows another workstation added).
    Refusal saveRefusal(const Refusal &r) const override;

private:
    void reload(const QString &search = {});
    // A new row left without a name goes at once, once the grid is done with it.
    void dropUnnamedLater();

    RecordSet *stores_;
    RecordSetModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    bool dropQueued_ = false;
};

}  // namespace orbel
