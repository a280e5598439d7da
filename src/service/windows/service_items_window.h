#pragma once
// `service_base1` "維修資料設定": the service price list, by category (left),
// by make or by a search, with the item under the cursor in the page below,
// and its import from a workbook through the spreadsheet panel.

#include "frame/record_set.h"
#include "frame/windows/record_window.h"
#include "platform/sql_text.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace orbel {

class ColorGrid;
class RecordFields;
class RecordSetModel;

class ServiceItemsWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit ServiceItemsWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~ServiceItemsWindow() override;

    RecordSet *items() const { return items_; }
    RecordSet *categories() const { return categories_; }
    ColorGrid *itemGrid() const { return grid_; }
    ColorGrid *categoryGrid() const { return categoryGrid_; }
    QComboBox *makeFilter() const { return makeFilter_; }
    QTabWidget *tabs() const { return tabs_; }
    QGroupBox *basicGroup() const { return basicGroup_; }
    QGroupBox *vehicleGroup() const { return vehicleGroup_; }
    // The page's fields: line edits and drop-downs by column; nullptr when none.
    QLineEdit *field(const QString &column) const;
    QComboBox *combo(const QString &column) const;
    QPlainTextEdit *memoEdit() const { return memo_; }

    // "匯入匯出" and its pop-up.
    QPushButton *transferButton() const { return transferButton_; }
    QAction *exportAction() const { return exportAction_; }
    QAction *importAction() const { return importAction_; }
    // The spreadsheet panel.
    QFrame *importPanel() const { return importPanel_; }
    QLineEdit *importFileEdit() const { return importFile_; }
    QPushButton *chooseFileButton() const { return chooseFile_; }
    QPushButton *runImportButton() const { return runImport_; }
    QPushButton *closePanelButton() const { return closePanel_; }

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    // The lists and the panel wait while changes are pending.
    void enableForm() override;
    void afterCancel() override;

private:
    QWidget *buildItemPage();
    QFrame *buildImportPanel();
    void buildTransferButton();
    QStringList catalogueNames(const QString &kind) const;
    QStringList modelNames() const;
    void loadCategoryGrid();
    void fillMakeFilter();
    void listItems(const SqlText &query, const QString &goTo = {});
    void showCategory(int row);
    void showMake(int index);
    // The code is typed once, for a new row: silver and read-only otherwise.
    void updateCodeBox();
    void showImportPanel();
    void chooseWorkbook();
    void runImport();

    RecordSet *items_;
    RecordSet *categories_;
    RecordSetModel *model_ = nullptr;
    RecordSetModel *categoryModel_ = nullptr;
    ColorGrid *grid_ = nullptr;
    ColorGrid *categoryGrid_ = nullptr;
    QComboBox *makeFilter_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QGroupBox *basicGroup_ = nullptr, *vehicleGroup_ = nullptr;
    RecordFields *fields_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    QPushButton *transferButton_ = nullptr;
    QAction *exportAction_ = nullptr, *importAction_ = nullptr;
    QFrame *importPanel_ = nullptr;
    QLineEdit *importFile_ = nullptr;
    QPushButton *chooseFile_ = nullptr, *runImport_ = nullptr, *closePanel_ = nullptr;
    bool loadingCategories_ = false;
};

}  // namespace orbel
