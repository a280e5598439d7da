#pragma once
// 單據列印: the repair job slip printing dialog, heading "維修單列印". The
// jobs within a range of dates and numbers, one slip each with its own lines,
// to the preview, the invoice printer (prt1, else the default one), a PDF file
// or page pictures in the session's temporary folder. The footer, the
// heading and whether amounts print are kept per company in table `report`.
//
//   RepairSlipDialog::run(this, session(), rights().canPrint, rights().canSeeCost, jobNo);

#include "platform/database.h"
#include "platform/report/report_document.h"
#include "frame/session.h"
#include "service/repair_slip_settings.h"

#include <QDialog>
#include <QSqlRecord>
#include <QStringList>

#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class ColorGrid;
class Dialogs;
class LookupRowsModel;

// Opens the dialog on a job; asked of the caller's dialogs object, so a test
// answers it instead of a modal dialog.
struct PrintRepairSlips {
    using Answer = void;
    const Session *session = nullptr;
    bool canPrint = false;
    bool seeCost = false;
    QString jobNo;
};

class RepairSlipDialog : public QDialog {
    Q_OBJECT
public:
    // repType: the document word of the settings row.
    RepairSlipDialog(const Session &s, bool canPrint, bool seeCost, const QString &jobNo, QWidget *parent = nullptr,
                     const QString &repType = repairslip::Word);
    ~RepairSlipDialog() override;

    // The dialog on the job (PrintRepairSlips through the parent's dialogs).
    static void run(QWidget *parent, const Session &s, bool canPrint, bool seeCost, const QString &jobNo);
    // The dialog itself, modal: how the program answers PrintRepairSlips.
    static void showModal(QWidget *parent, const Session &s, bool canPrint, bool seeCost, const QString &jobNo);

    // ---- actions, as the buttons run them
    void search();         // 搜尋
    void preview();        // 預覽
    void print();          // 列印
    void exportPdf();      // PDF
    void exportImages();   // 轉圖
    void removeCurrent();  // 刪除: out of the list only
    void saveFooter();     // 儲存
    void saveSettings();   // 儲存設定
    void showAdvanced();   // 進階設定
    void pickFromNumber(); // 瀏覽 beside the from-number
    void pickToNumber();   // 瀏覽 beside the to-number

    // The job numbers of the list in the order shown; the current one.
    QStringList listedJobs() const;
    QString currentJob() const;
    // The files the last PDF or 轉圖 wrote (page pictures in order).
    QStringList lastExport() const { return lastExport_; }
    // pichead as the outputs answer it: set by 預覽, empty before the first one.
    QString picHead() const { return pichead_; }
    // The folder the exports go to (made when missing).
    QString exportFolder() const;

    QLabel *headingLabel() const { return heading_; }
    QLineEdit *fromDateEdit() const { return fromDate_; }
    QLineEdit *toDateEdit() const { return toDate_; }
    QPushButton *fromCalendarButton() const { return fromCalendar_; }
    QPushButton *toCalendarButton() const { return toCalendar_; }
    QLineEdit *fromNumberEdit() const { return fromNo_; }
    QLineEdit *toNumberEdit() const { return toNo_; }
    QPushButton *fromBrowseButton() const { return fromBrowse_; }
    QPushButton *toBrowseButton() const { return toBrowse_; }
    QPushButton *searchButton() const { return search_; }
    ColorGrid *grid() const { return grid_; }
    LookupRowsModel *rows() const { return model_; }
    QPushButton *previewButton() const { return preview_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *pdfButton() const { return pdf_; }
    QPushButton *imageButton() const { return image_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *leaveButton() const { return leave_; }
    QLineEdit *footerEdit() const { return footer_; }
    QPushButton *saveFooterButton() const { return saveFooter_; }
    QPushButton *advancedButton() const { return advanced_; }
    QFrame *advancedPanel() const { return panel_; }
    QLineEdit *headingEdit() const { return headingEdit_; }
    QCheckBox *amountsBox() const { return amounts_; }
    QPushButton *saveSettingsButton() const { return saveSettings_; }
    QPushButton *closePanelButton() const { return closePanel_; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildScreen();
    void loadSettings();
    void placePanel();
    void setPrintButtons(bool on);
    // The slips of the listed jobs laid out; nullopt after a refusal or an
    // error told to the user, or when the list is empty.
    std::optional<report::ReportDocument> prepareSlips(bool preview);
    void exported(const QStringList &files);

    Session s_;
    Db db_;
    bool canPrint_, seeCost_;
    QString repType_;
    QString pichead_;
    QStringList lastExport_;
    std::vector<QSqlRecord> jobs_;

    QLabel *heading_;
    QLineEdit *fromDate_, *toDate_, *fromNo_, *toNo_, *footer_, *headingEdit_;
    QPushButton *fromCalendar_, *toCalendar_, *fromBrowse_, *toBrowse_, *search_;
    ColorGrid *grid_;
    LookupRowsModel *model_;
    QPushButton *preview_, *print_, *pdf_, *image_, *delete_, *leave_, *saveFooter_, *advanced_;
    QFrame *panel_;
    QCheckBox *amounts_;
    QPushButton *saveSettings_, *closePanel_;
};

// The program's answer to PrintRepairSlips.
void addRepairSlipDialogs(Dialogs &d);

}  // namespace orbel
