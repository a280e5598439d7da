#pragma once
// `maintain_setup` "定期保養": the maintenance packages, one at a time in the
// panel, with the spare parts to replace ("更換料件") and the services to
// perform ("維修項目") on two pages. A save writes the package and its two
// pages together; a cancel reads the package again from the database.

#include "frame/record_set.h"
#include "frame/windows/record_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orbel {

class ColorGrid;
class RecordFields;
class RecordSetModel;

class MaintenancePackageWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit MaintenancePackageWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~MaintenancePackageWindow() override;

    RecordSet *packages() const { return packages_; }
    RecordSet *parts() const { return parts_; }
    RecordSet *services() const { return services_; }

    QLineEdit *codeEdit() const { return code_; }
    QLineEdit *nameEdit() const { return name_; }
    QLineEdit *makeEdit() const { return make_; }
    QComboBox *modelBox() const { return model_; }
    QLineEdit *memoEdit() const { return memo_; }
    QPushButton *findPackageButton() const { return findPackage_; }
    QPushButton *chooseModelButton() const { return chooseModel_; }

    QTabWidget *pages() const { return pages_; }
    ColorGrid *partGrid() const { return partGrid_; }
    ColorGrid *serviceGrid() const { return serviceGrid_; }
    QPushButton *addPartsButton() const { return addParts_; }
    QPushButton *deletePartButton() const { return deletePart_; }
    QPushButton *addServicesButton() const { return addServices_; }
    QPushButton *deleteServiceButton() const { return deleteService_; }

public slots:
    // Page "更換料件", "新增": the products marked in "選取產品" become rows.
    void addParts();
    // Page "維修項目", "新增": the services marked in "維修項目查詢" become rows.
    void addServices();
    // A page's "刪除": its current row goes.
    void deletePart();
    void deleteService();
    // The code's "瀏覽": moves to the package chosen in "保養查詢".
    void findPackage();
    // The make's "瀏覽": make and model from "汽車車種選擇".
    void chooseModel();
    // What dropping 適用車型 down does: the models of the make, or the notice
    // that a make comes first. False when there is no make.
    bool offerModels();

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void adjustToolbar(TaskToolbar *bar) override;
    void enableForm() override;
    void afterCancel() override;

private:
    QWidget *buildPanel();
    QWidget *buildPage(RecordSet *lines, RecordSetModel *model, ColorGrid **grid, QPushButton **add,
                       QPushButton **remove, void (MaintenancePackageWindow::*adder)());
    void reload(const QString &goTo = {}, int fallbackRow = 0);
    void showPackageLines();
    // A new package, or the right to change one.
    bool mayChangePackage() const;
    bool adding() const;

    RecordSet *packages_;
    RecordSet *parts_;
    RecordSet *services_;
    RecordFields *fields_ = nullptr;
    RecordSetModel *partModel_ = nullptr, *serviceModel_ = nullptr;
    QLineEdit *code_ = nullptr, *name_ = nullptr, *make_ = nullptr, *memo_ = nullptr;
    QComboBox *model_ = nullptr;
    QPushButton *findPackage_ = nullptr, *chooseModel_ = nullptr;
    QTabWidget *pages_ = nullptr;
    ColorGrid *partGrid_ = nullptr, *serviceGrid_ = nullptr;
    QPushButton *addParts_ = nullptr, *deletePart_ = nullptr, *addServices_ = nullptr, *deleteService_ = nullptr;
};

}  // namespace orbel
