#pragma once
// `custype` "常用類別設定": the company's pick lists, one tab per list. The 汽車車型 tab
// shows the makes beside the models of the chosen make.

#include "frame/windows/record_window.h"

#include <vector>

class QLabel;
class QTabWidget;

namespace orbel {

class CategoryList;

class CategoryListsWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit CategoryListsWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return tabs_; }
    // The list of the tab at index (for the 汽車車型 tab: its models).
    CategoryList *list(int tab) const { return lists_[static_cast<size_t>(tab)]; }
    CategoryList *makes() const { return makes_; }
    QLabel *modelsHint() const { return modelsHint_; }
    CategoryList *models() const;
    int tabOf(const QString &kind) const;
    // The list the toolbar works on: the shown tab's.
    CategoryList *activeList() const;
    bool hasChanges() const;

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onCancel() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    // Tabs other than the shown one may hold unsaved edits too.
    bool needsCloseConfirmation() const override { return hasChanges(); }

private:
    void showTab(int index);
    // The models of the chosen make; again: even when they are the ones shown.
    void loadModels(bool again = false);
    void showModelsState();

    QTabWidget *tabs_ = nullptr;
    std::vector<CategoryList *> lists_;
    CategoryList *makes_ = nullptr;
    QLabel *modelsCaption_ = nullptr;
    // Why the makes cannot be changed, or why there are no models to add.
    QLabel *modelsHint_ = nullptr;
    int modelsTab_ = -1;
};

}  // namespace orbel
