#pragma once
// `cardetial` "車輛資料資料": the company's vehicles, one at a time in a form
// below the list ("車輛資料管理"), with owner, make and model, company and
// insurance details, a picture, and the vehicle's repair jobs.

#include "frame/record_set.h"
#include "frame/windows/record_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orbel {

class ColorGrid;
class RecordFields;
class RecordHistoryTab;
class RecordSetModel;

class VehicleWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit VehicleWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~VehicleWindow() override;

    RecordSet *vehicles() const { return cars_; }
    ColorGrid *grid() const { return grid_; }
    QTabWidget *tabs() const { return tabs_; }
    // The form's field of a column (line edits), or nullptr.
    QLineEdit *field(const QString &column) const;
    // The form's drop-down of a column (cus_class, use_type, car_kind,
    // car_type, ins_kind), or nullptr.
    QComboBox *combo(const QString &column) const;
    QPushButton *ownerButton() const { return ownerButton_; }
    QPushButton *addressButton() const { return addressButton_; }
    QPushButton *companyAddressButton() const { return compAddressButton_; }
    QPushButton *plateDateButton() const { return plateDateButton_; }
    QPushButton *brandButton() const { return brandButton_; }
    QPushButton *pickPictureButton() const { return pickPicture_; }
    QPushButton *clearPictureButton() const { return clearPicture_; }
    QPushButton *openPictureButton() const { return openPicture_; }
    QLabel *pictureBox() const { return picture_; }
    // "查詢": the vehicle lookup.
    QPushButton *lookupButton() const { return lookupButton_; }

    // "維修記錄"
    RecordHistoryTab *jobsTab() const { return jobsTab_; }
    RecordSet *jobs() const { return jobs_; }

    // The customer with this number becomes the owner (what "選取" does with
    // the customer picked).
    void enterOwner(const QString &cusNo);
    // Copies the file into the picture folder as this vehicle's picture (what
    // "選取" does with the file chosen).
    void choosePicture(const QString &sourceFile);

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    void enableForm() override;
    MaybeRefusal validate() override;
    void prepareSave() override;
    Refusal saveRefusal(const Refusal &r) const override;
    void afterSave() override;
    void afterCancel() override;

private:
    QWidget *buildVehicleTab();
    QWidget *buildCompanyTab();
    RecordHistoryTab *buildJobsTab();
    void loadChoices();
    // Before a list drops down: its choices now; false (and said why) when it has none to offer yet.
    bool prepareModelList();
    bool prepareBodyTypeList();
    void reload(const QString &search = {}, const QString &goTo = {});
    void pickOwner();
    void pickAddress(QLineEdit *target);
    void pickModel();
    void pickPicture();
    void clearPicture();
    void openPictureFile();
    QString picturePath() const;
    void showPicture();
    void lookUpVehicle();
    void queryJobs();
    void openJob();

    RecordSet *cars_;
    RecordSet *jobs_;
    RecordSetModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    RecordHistoryTab *jobsTab_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    RecordFields *fields_ = nullptr;
    QPushButton *ownerButton_ = nullptr, *addressButton_ = nullptr, *compAddressButton_ = nullptr;
    QPushButton *plateDateButton_ = nullptr, *brandButton_ = nullptr;
    QPushButton *pickPicture_ = nullptr, *clearPicture_ = nullptr, *openPicture_ = nullptr;
    QLabel *picture_ = nullptr;
    QPushButton *lookupButton_ = nullptr;
    QString shownPicture_;    // which picture file the box shows
    QString saving_;          // the plate being saved
    bool plateTaken_ = false;  // the last save was refused for a plate the company has
};

}  // namespace orbel
