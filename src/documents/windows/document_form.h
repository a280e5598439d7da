#pragma once
// The frame every trade document window is built from: the header and line
// record sets, the document service, navigation, saving, deleting, review,
// printing and the product lines. What differs is described, not coded: the
// header's fields, the line grid's columns and the buttons come from
// DocumentFormConfig, and parts (the invoice actions, the payment, a quick
// sale) attach to a form through its buttons and signals.
//
//   DocumentFormConfig c = partnerDocumentConfig(doctype::Sale, "銷貨單");
//   auto *form = new DocumentForm(ctx, c);
//   new DocumentPaymentPart(form);   // "結帳付款"

#include "frame/record_set.h"
#include "frame/windows/toolbar_window.h"
#include "documents/document_service.h"
#include "documents/document_rules.h"
#include "documents/windows/slip_printing.h"

#include <QHash>
#include <QSqlRecord>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class RecordFields;
class RecordSetModel;
class ColorGrid;
struct AddressResult;

// One field of the header, placed in a row of four caption-and-field slots.
struct HeaderField {
    enum class Kind { Edit, ReadOnly, Combo, Number };
    // What the button beside the field does.
    enum class Button { None, Date, Browse, Partner, Address };
    QString column;
    QString caption;
    Kind kind = Kind::Edit;
    int maxLength = 0;
    QStringList choices;  // a combo's fixed choices; empty: filled from its list
    QString mask;         // a number's display mask
    Button button = Button::None;
    int row = 0;
    int slot = 0;   // 0..3
    int span = 1;  // how many slots wide
    QString beside;      // a read-only number shown beside the field (the rate beside the currency)
    QString besideMask;
};

// A header field; texts take up to 50 characters (most header columns'
// width), combos their choices.
HeaderField headerField(const QString &column, const QString &caption, HeaderField::Kind kind, int row, int slot,
                        HeaderField::Button button = HeaderField::Button::None, int span = 1);

// One column of the line grid; figures take the company's masks and patterns.
struct LineColumn {
    enum class Figure { None, Price, Quantity, Amount, Percent };
    QString column;
    QString caption;
    bool editable = false;
    Figure figure = Figure::None;
    int width = 80;
    bool cost = false;  // hidden from users who may not see costs
};

// A figure of the totals below the grid.
struct TotalField {
    QString column;
    QString caption;
    bool cost = false;  // hidden from users who may not see costs
};

struct DocumentFormConfig {
    QString stockType;                               // "銷貨"
    QString title;                                   // "銷貨單"
    QString partnerKind = QStringLiteral("C");       // the partner lookup's kind
    QString partnerCaption = QStringLiteral("客戶編號");  // also on the printed slip
    SaveChecks saveChecks;
    // The stores a document must name before it is saved (saveChecks.storeMissing).
    QStringList requiredStores{QStringLiteral("stock_store")};
    // Key columns of a line besides comp, type, number and stock_sn, where a
    // document keeps other rows under the same line numbers.
    QStringList extraLineKeys;
    PriceSource priceSource = PriceSource::CustomerLevel;
    // A new document starts with the walk-in customer "000" "門市客".
    bool walkInPartner = true;
    // Products are picked only once a partner is chosen ("請選取客戶!").
    bool productsNeedPartner = true;
    // The picture catalogue's quantity goes onto the line (sales).
    bool pictureTakesQuantity = false;
    // A double click in the memo column shows the line product's stock
    // (purchases) instead of its specifications.
    bool memoOpensStockEnquiry = false;
    // A line takes its product's storage place in the line's store.
    bool storagePlace = false;
    NegativeQuantity negativeQuantity = NegativeQuantity::Keep;
    // Enter on a line's product name also opens the next line.
    bool enterOnNameAppends = false;
    // The product picker opens on this category, searched.
    QString pickerCategory;
    // A product picked again is not listed twice.
    bool pickedOnce = false;
    std::vector<HeaderField> header;
    std::vector<LineColumn> lines;
    // nullopt: net, tax, total and received; empty: none.
    std::optional<std::vector<TotalField>> totals;
    QString receivedCaption = QStringLiteral("收款");
    QString saverCaption = QStringLiteral("修改人");
    // The printed slip; empty: by the company's pos2 (slip or receipt).
    QString printTemplate;
    QStringList pictureButtons;  // above the header, in order
    QStringList sideButtons;     // beside the grid, in order
};

// The header of a document with a partner (sales, returns, purchases): date,
// number, partner, contact, staff, store, currency, tax mode, tax number.
std::vector<HeaderField> partnerDocumentHeader(const QString &partnerCaption);
// The product lines: code, name, list price, discount, price, quantity,
// amount, memo, source document and cost.
std::vector<LineColumn> productLineColumns();
// A document with a partner and product lines, with the buttons the frame
// itself answers; parts add theirs.
DocumentFormConfig partnerDocumentConfig(const QString &stockType, const QString &title);

class DocumentForm : public ToolbarWindow {
    Q_OBJECT
public:
    DocumentForm(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent = nullptr);
    ~DocumentForm() override;

    const DocumentFormConfig &formConfig() const { return config_; }
    const Db &db() const { return db_; }
    const DocumentService &service() const { return service_; }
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

    // Once the parts are attached: the document the window was opened with,
    // else the newest.
    void start();
    // Shows the document (its lines too); false when there is none.
    bool showDocument(const QString &stockNo);
    // The newest document (by date, then number); a new one when there is none.
    void showNewest();
    // A new document with the type's defaults; false when refused.
    bool startDocument();
    // Saves; true when the document was written.
    bool saveDocument();


    // The current header's value of the column ("" / 0 without a document).
    QString text(const QString &column) const;
    double number(const QString &column) const;
    bool reviewed() const;
    // Unsaved changes, or a new document.
    bool editing() const;
    // May the shown document be written now? Says why not when refused.
    bool mayWrite();
    void writeLog(const QString &action);
    // "列印" as the toolbar does it.
    void printDocument();

    // Line entry as the grid does it.
    void setLineCode(int row, const QString &code);
    int appendLine();
    virtual void removeCurrentLine();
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
    // A part's own edits changed: the toolbar and buttons follow.
    void partChanged();
    // The window's own rows written with each save, in its transaction.
    void setAlsoWrite(AlsoWrite also) { service_.setAlsoWrite(std::move(also)); }
    // The panel's layout, for parts that add a section below the lines.
    void addSection(QWidget *section, int stretch = 1);
    // "庫存查詢": the stock of the current line's product in each store.
    void showLineStock();
    // A new document copied from a saved one of another type (a return from
    // its sale): header, then each line as if its code were typed, with the
    // source's name, quantity, price, amount and memo, and the source noted
    // on the line; then saved. False when nothing was saved.
    bool copyFrom(const QString &sourceType, const QString &sourceNo);

signals:
    // The buttons were set for the document shown; parts set theirs.
    void controlsRefreshed();
    // A new document was started with the type's defaults.
    void documentStarted();
    // A saved document is shown, after loading or saving it.
    void documentShown();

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
    void onReload() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    // Why the document cannot be saved as it is (by default the partner, the
    // stores and the lines as the configuration asks).
    virtual MaybeRefusal saveCheck();
    // The window's last values on header and lines before the service writes them.
    virtual void prepareSave() {}
    // Edits the window keeps besides header and lines (a part's rows).
    virtual bool hasOwnChanges() const { return false; }
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader(QWidget *box);
    void buildGrid(QWidget *box);
    void buildTotals(QWidget *box);
    void loadLists();
    void headerEdited(const QString &column);
    void dateTyped();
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
    // Net, tax, total and outstanding of a document that is sold or bought.
    void recomputeMoney();
    std::vector<TotalField> totalFields() const;
    QString storagePlace(int row, const QSqlRecord &item);
    void refreshControls();
    void setUpLine(int row);
    bool hasCustomer();
    void showAfterDelete(const QString &deletedNo);
    void showNeighbour(bool next);
    QWidget *headerField(const HeaderField &f, QWidget *box);
    void buttonPressed(HeaderField::Button b, const QString &column);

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
    QHash<QString, QPushButton *> fieldButtons_;  // by the field's column
    QString qtyPattern_, pricePattern_, amountPattern_;
    QString qtyMask_, priceMask_, amountMask_;
    SlipControls controls_;
    bool adding_ = false;
    bool applying_ = false;  // the form itself is writing line values
    int lineCounter_ = 0;
    QString currency_;  // the currency the lines are priced in
};


}  // namespace orbel
