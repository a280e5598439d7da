#pragma once
// The form of a trade document with a partner, product lines and totals: the
// sales slip, and the documents that repeat its design (returns, purchases,
// orders), each told what differs through DocumentFormConfig.

#include "frame/record_set.h"
#include "frame/windows/toolbar_window.h"
#include "documents/document_service.h"
#include "documents/document_rules.h"
#include "documents/windows/slip_printing.h"

#include "invoice/einvoice.h"
#include "invoice/windows/einvoice_void_wait.h"

#include <QHash>
#include <QPointer>
#include <QSqlRecord>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class RecordFields;
class RecordSetModel;
class ColorGrid;
struct AddressResult;

struct DocumentFormConfig {
    QString stockType;                               // "銷貨"
    QString title;                                   // "銷貨單"
    QString partnerKind = QStringLiteral("C");       // the partner lookup's kind
    QString partnerCaption = QStringLiteral("客戶編號");
    QString partnerMissing = QStringLiteral("客戶編號不可以為空!");
    PriceSource priceSource = PriceSource::CustomerLevel;
    bool invoices = true;  // issues and voids uniform invoices
};

class DocumentForm : public ToolbarWindow {
    Q_OBJECT
public:
    DocumentForm(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent = nullptr);
    ~DocumentForm() override;

    const DocumentFormConfig &formConfig() const { return config_; }
    RecordSet *header() const { return head_; }
    RecordSet *lines() const { return lines_; }
    ColorGrid *grid() const { return grid_; }
    RecordSetModel *linesModel() const { return linesModel_; }
    RecordFields *fields() const { return fields_; }
    QWidget *field(const QString &column) const;
    // "add" until a new document is saved, "save" otherwise.
    bool isAdding() const { return adding_; }
    SlipControls controls() const { return controls_; }
    QPushButton *button(const QString &caption) const { return buttons_.value(caption); }

    // Shows the document (its lines too); false when there is none.
    bool showDocument(const QString &stockNo);
    // The newest document (by date, then number); a new one when there is none.
    void showNewest();
    // A new document with the type's defaults; false when refused.
    bool startDocument();
    // Saves; true when the document was written.
    bool saveDocument();

    // Where prints go instead of the preview or the printer (tests: a PDF).
    static std::optional<PrintDestination> printDestination;
    // The electronic void being waited for, while it is.
    EinvoiceVoidWait *voidWait() const { return voidWait_.data(); }

    // Line entry as the grid does it.
    void setLineCode(int row, const QString &code);
    int appendLine();
    void removeCurrentLine();
    // Drops the lines without a product, then totals the rest.
    void recomputeTotals();
    // The grid's Enter on the cell of row and column.
    bool enterAt(const QModelIndex &at);

    // The side buttons and pictures.
    void pickProducts();
    void scanProducts();
    void pictureProducts();
    void showHistory();
    void pickPartner();
    void quickSale();
    void checkout();
    void issueInvoice();
    void voidInvoice();
    void openPayment();

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onCancel() override;
    void onPrint() override;
    void onPrior() override;
    void onNext() override;
    void onLock() override;
    void onUnlock() override;
    void adjustToolbar(TaskToolbar *bar) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader(QWidget *box);
    void buildGrid(QWidget *box);
    void buildTotals(QWidget *box);
    void loadLists();
    void headerEdited(const QString &column);
    void lineChanged(int row, int column);
    void changeCurrency();
    void applyProduct(int row, const QSqlRecord &item);
    void recomputeLine(int row);
    // Runs step once the grid's editor is done with the value it hands over
    // (at once when no editor is).
    void afterEdit(const std::function<void()> &step);
    // An unknown product code: "產品編號錯誤!" and the line goes.
    void refuseCode(int row, const QString &code);
    // A slip being edited keeps one empty line at the end for the next code.
    void keepEntryLine();
    void dropCodelessLines(bool keepEntry);
    enum class EmptyLines {
        Keep,       // while a line is typed into
        KeepEntry,  // codeless lines go but the one waiting for the next code
        DropAll,    // saving
    };
    void recomputeTotals(EmptyLines empty);
    void refreshControls();
    void setUpLine(int row);
    bool hasCustomer();
    bool editing() const;
    bool reviewed() const;
    QString text(const QString &column) const;
    double number(const QString &column) const;
    void writeLog(const QString &action);
    void showAfterDelete(const QString &deletedNo);
    void showNeighbour(bool next);
    // The invoice's kind: its own once issued, else the company's.
    QString invoiceKind() const;
    bool voidHere();
    bool prepareElectronicInvoice(std::optional<BuyerChoice> &choice);
    EinvoiceJob einvoiceJob(const std::optional<BuyerChoice> &choice);
    QString uploaderPath();
    bool mayWrite();
    std::optional<QSqlRecord> savedHeader() const;

    Db db_;
    DocumentFormConfig config_;
    DocumentService service_;
    RecordSet *head_;
    RecordSet *lines_;
    RecordFields *fields_ = nullptr;
    RecordSetModel *linesModel_ = nullptr;
    ColorGrid *grid_ = nullptr;
    QWidget *totalsBox_ = nullptr;
    QHash<QString, QPushButton *> buttons_;
    QPushButton *dateButton_ = nullptr, *browseButton_ = nullptr, *partnerButton_ = nullptr, *addressButton_ = nullptr;
    QString qtyPattern_, pricePattern_, amountPattern_;
    QString qtyMask_, priceMask_, amountMask_;
    SlipControls controls_;
    bool adding_ = false;
    bool applying_ = false;  // the form itself is writing line values
    int lineCounter_ = 0;
    QString currency_;  // the currency the lines are priced in
    QPointer<EinvoiceVoidWait> voidWait_;
};


}  // namespace orbel
