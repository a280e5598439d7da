#pragma once
// `storebase` "門市倉庫設定": the company's stores, edited in one grid and saved together.

#include "frame/record_set.h"
#include "frame/windows/toolbar_window.h"

namespace orbel {

class RecordSetModel;
class ColorGrid;

class StoreWindow : public ToolbarWindow {
    Q_OBJECT
public:
    explicit StoreWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    RecordSet *stores() const { return stores_; }
    ColorGrid *grid() const { return grid_; }

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onCancel() override;
    void onPrior() override;
    void onNext() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void reload(const QString &search = {});
    void refresh();
    // A new row left without a name goes at once, once the grid is done with it.
    void dropUnnamedLater();

    Db db_;
    RecordSet *stores_;
    RecordSetModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    bool dropQueued_ = false;
};

}  // namespace orbel
