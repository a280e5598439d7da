#pragma once
// `iteminput` "產品資料管理": the company's products, one at a time in the tabs below the
// list, with their picture, transactions, stock, 規格 lines and
// components; copying from another company and importing from a workbook.

#include "frame/record_set.h"
#include "frame/windows/record_window.h"

#include <QSet>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orbel {

class RecordSetModel;
class RecordFields;
class RecordHistoryTab;
class ColorGrid;

class ProductWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit ProductWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~ProductWindow() override;

    RecordSet *items() const { return items_; }
    RecordSet *components() const { return bom_; }
    RecordSet *specLines() const { return spec_; }
    ColorGrid *grid() const { return grid_; }
    QTabWidget *tabs() const { return tabs_; }
    // The form's field of an item column: line edits and drop-downs; nullptr
    // when the form has none.
    QLineEdit *field(const QString &column) const;
    QComboBox *combo(const QString &column) const;
    QComboBox *categoryFilter() const { return filter_; }
    QPushButton *barcodeButton() const { return barcodeButton_; }

    // Picture: "選取", "開啟", "刪除" and the 200 x 200 box.
    QPushButton *pickPictureButton() const { return pickPicture_; }
    QPushButton *openPictureButton() const { return openPicture_; }
    QPushButton *clearPictureButton() const { return clearPicture_; }
    QLabel *pictureBox() const { return picture_; }
    // What "選取" does once a file was chosen.
    void choosePicture(const QString &sourceFile);
    // Where the product's picture is; empty when it has none.
    QString picturePath() const;

    // "交易查詢"
    RecordHistoryTab *transactionsTab() const { return txTab_; }
    QComboBox *kindBox() const { return kind_; }
    RecordSet *transactions() const { return tx_; }
    // The document windows "調閱單據" may open (default: the registered ones).
    void setOpenableWindows(const QSet<QString> &names);

    // "庫存查詢"
    ColorGrid *stockGrid() const { return stockGrid_; }
    RecordSet *stock() const { return stock_; }

    // "內容說明"
    ColorGrid *specGrid() const { return specGrid_; }
    ColorGrid *componentGrid() const { return bomGrid_; }
    QPushButton *addSpecButton() const { return addSpec_; }
    QPushButton *deleteSpecButton() const { return deleteSpec_; }
    QPushButton *addComponentButton() const { return addComponent_; }
    QPushButton *deleteComponentButton() const { return deleteComponent_; }

    // Beside the title.
    QPushButton *transferButton() const { return transferButton_; }
    QAction *importAction() const { return importAction_; }
    QAction *exportAction() const { return exportAction_; }
    QPushButton *specialPriceButton() const { return specialButton_; }
    QPushButton *copyButton() const { return copyButton_; }

    // The copy panel.
    QFrame *copyPanel() const { return copyPanel_; }
    QComboBox *copyFromBox() const { return copyFrom_; }
    QLineEdit *copySourceEdit() const { return copySource_; }
    QLineEdit *copyTargetEdit() const { return copyTarget_; }
    QPushButton *copyRunButton() const { return copyRun_; }

    // Reads the workbook and adds its new products.
    void importFrom(const QString &path);


protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    // The form and the list follow the state, as the toolbar does.
    void enableForm() override;

private:
    // The columns and the picture box both the window and its layout use.
    static inline const QString kNo = QStringLiteral("item_no");
    static inline const QString kPic = QStringLiteral("item_pic");
    static constexpr int kPictureSize = 200;

    QWidget *buildTitleBar();
    ColorGrid *buildProductGrid();
    QWidget *buildProductTab();
    RecordHistoryTab *buildTransactionsTab();
    QWidget *buildStockTab();
    QWidget *buildSpecTab();
    QFrame *buildCopyPanel();
    QLineEdit *bindEdit(const QString &column, int maxLength);
    void fillFilter();
    // Reads the file again only when the picture changed, or when forced.
    void showPicture(bool force = false);
    void showPictureFile(const QString &path);
    void loadLines();
    void reload(const QString &search = {}, const QString &goTo = {});
    void filterByCategory(int index);
    void commitEditors();
    void barcodeCheckDigit();
    void pickPicture();
    void openPictureFile();
    void clearPicture();
    void queryTransactions();
    void openDocument();
    void addSpecLine();
    void deleteSpecLine();
    void addPickedComponents();
    void deleteComponent();
    void toggleCopyPanel();
    void runCopy();
    void importWorkbook();
    void exportGrid();

    RecordSet *items_;
    RecordSet *bom_;
    RecordSet *spec_;
    RecordSet *tx_;
    RecordSet *stock_;
    RecordSetModel *model_ = nullptr;
    RecordSetModel *bomModel_ = nullptr;
    RecordSetModel *specModel_ = nullptr;
    ColorGrid *grid_ = nullptr;
    ColorGrid *bomGrid_ = nullptr;
    ColorGrid *specGrid_ = nullptr;
    RecordHistoryTab *txTab_ = nullptr;
    ColorGrid *stockGrid_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QWidget *titleBar_ = nullptr;
    RecordFields *fields_ = nullptr;
    QComboBox *filter_ = nullptr;
    QPushButton *barcodeButton_ = nullptr;
    QPushButton *pickPicture_ = nullptr, *openPicture_ = nullptr, *clearPicture_ = nullptr;
    QLabel *picture_ = nullptr;
    QComboBox *kind_ = nullptr;
    QPushButton *addSpec_ = nullptr, *deleteSpec_ = nullptr, *addComponent_ = nullptr, *deleteComponent_ = nullptr;
    QPushButton *transferButton_ = nullptr, *specialButton_ = nullptr, *copyButton_ = nullptr;
    QAction *importAction_ = nullptr, *exportAction_ = nullptr;
    QFrame *copyPanel_ = nullptr;
    QComboBox *copyFrom_ = nullptr;
    QLineEdit *copySource_ = nullptr, *copyTarget_ = nullptr;
    QPushButton *copyRun_ = nullptr;
    QSet<QString> openable_;
    QString shownPicture_;  // the file the box shows
};

}  // namespace orbel
