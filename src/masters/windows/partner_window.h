#pragma once
// `cusinput` "客戶資料管理" / `cusinput_2` "廠商資料管理": the company's customers or suppliers, one
// at a time in a form below the list, with their documents.

#include "masters/address.h"
#include "frame/record_set.h"
#include "frame/windows/record_window.h"

#include <QSet>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace orbel {

class RecordSetModel;
class RecordFields;
class RecordHistoryTab;
class ColorGrid;

class PartnerWindow : public RecordWindow {
    Q_OBJECT
public:
    // kind: "C" customers, "S" suppliers.
    PartnerWindow(const WindowContext &ctx, const QString &kind, QWidget *parent = nullptr);

    ~PartnerWindow() override;

    QString kind() const { return kind_; }
    RecordSet *partners() const { return partners_; }
    ColorGrid *grid() const { return grid_; }
    QTabWidget *tabs() const { return tabs_; }
    // The form's field of a custom column (line edits), or nullptr.
    QLineEdit *field(const QString &column) const;
    QComboBox *taxKindBox() const { return taxKind_; }
    QComboBox *levelBox() const { return level_; }
    QComboBox *categoryBox() const { return category_; }
    QPlainTextEdit *memoEdit() const { return memo_; }
    QPushButton *mailButton() const { return mailButton_; }
    QPushButton *addressButton() const { return addressButton_; }

    // "交易查詢"
    RecordHistoryTab *documentsTab() const { return docsTab_; }
    RecordSet *documents() const { return docs_; }

    // "匯入匯出" (customers) or "匯出" (suppliers).
    QPushButton *transferButton() const { return transferButton_; }
    QAction *importAction() const { return importAction_; }  // nullptr in the supplier window
    QAction *exportAction() const { return exportAction_; }

    // Reads the workbook and adds its new partners.
    void importFrom(const QString &path);
    // The document windows "調閱單據" may open (default: the registered ones).
    void setOpenableWindows(const QSet<QString> &names);

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    // The form and the list follow the state, as the toolbar does.
    void enableForm() override;
    MaybeRefusal validate() override;
    void prepareSave() override;
    Refusal saveRefusal(const Refusal &r) const override;
    void afterSave() override;

private:
    QWidget *buildBasicTab();
    RecordHistoryTab *buildDocumentsTab();
    QWidget *buildMemoTab();
    void loadCategories();
    void applyShortName();
    void reload(const QString &search = {}, const QString &goTo = {});
    void queryDocuments();
    void openDocument();
    void sendMail();
    void importWorkbook();
    void exportGrid();

    QString kind_;
    RecordSet *partners_;
    RecordSet *docs_;
    RecordSetModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    RecordHistoryTab *docsTab_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    RecordFields *fields_ = nullptr;
    QComboBox *taxKind_ = nullptr, *level_ = nullptr, *category_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    QPushButton *mailButton_ = nullptr, *addressButton_ = nullptr, *dateButton_ = nullptr;
    QPushButton *transferButton_ = nullptr;
    QAction *importAction_ = nullptr, *exportAction_ = nullptr;
    QSet<QString> openable_;
    QString saving_;  // the number of the partner being saved
};

}  // namespace orbel
