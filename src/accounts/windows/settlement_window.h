#pragma once
// `pacctlist2` "應收結帳" and `pacctlist3` "應付結帳": a customer's payment
// spread over the customer's open documents and repair jobs, or a payment to
// a supplier over the open purchase documents ("應收沖帳管理",
// "應付沖帳管理"). One window for both, told apart by the kind word the menu
// hands it. Every figure and every write is the settlement rules'
// (accounts/settlements.h); the window shows them, asks the questions and
// shows the refusals.

#include "accounts/settlement_controls.h"
#include "accounts/settlements.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/toolbar_window.h"

#include <QHash>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orbel {

class ColorGrid;
class RecordFields;
class RecordSetModel;
class SettlementLinesModel;
class WindowRegistry;

// The words that differ between the two windows.
struct SettlementWindowWords {
    QString caption;       // "應收結帳"
    QString title;         // "應收沖帳管理"
    QString paymentsTab;   // "收款明細"
    QString partnerNumber; // "客戶編號"
    QString partnerName;   // "客戶名稱"
    QString responsible;   // "負責業務"
    QString over;          // "溢收"
    QString creditUsed;    // "取用溢/預收"
    QString amountColumn;  // "應收帳款"
    QString printTitle;    // "應收沖帳單"
    bool receivingBank = true;  // 收款銀行 and 收款帳號 on transfers
    bool checkBankButton = true;
};
const SettlementWindowWords &settlementWindowWords(const SettlementKind &kind);

class SettlementWindow : public ToolbarWindow {
    Q_OBJECT
public:
    // The kind is the session's docKind ("應收" or "應付").
    explicit SettlementWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~SettlementWindow() override;

    enum Tab { LinesTab, PaymentsTab, MemoTab };

    const SettlementKind &kind() const { return kind_; }
    Settlement &settlement() { return s_; }
    bool isAdding() const { return adding_; }
    const SettlementControls &controls() const { return controls_; }
    QTabWidget *tabs() const { return tabs_; }

    // A header field by its column, or nullptr.
    QWidget *field(const QString &column) const;
    QLineEdit *edit(const QString &column) const;
    QComboBox *combo(const QString &column) const;
    QLineEdit *numberBox() const { return numberBox_; }
    // The filters of 沖帳明細: "fromDate", "toDate", "fromMonth", "toMonth".
    QLineEdit *filter(const QString &name) const { return filters_.value(name); }
    // By name: "browse", "date", "partner", "load", "removeLine", "openDocument",
    // "addCheck", "removeCheck", "checkBank", "checkDate", "addTransfer",
    // "removeTransfer", "transferBank", "settle", and the filters' calendars
    // "fromDateCalendar", ... .
    QPushButton *button(const QString &name) const { return buttons_.value(name); }
    QLabel *caption(const QString &name) const { return captions_.value(name); }
    ColorGrid *linesGrid() const { return linesGrid_; }
    ColorGrid *checksGrid() const { return checksGrid_; }
    ColorGrid *transfersGrid() const { return transfersGrid_; }
    RecordSetModel *linesModel() const;
    RecordSetModel *checksModel() const { return checksModel_; }
    RecordSetModel *transfersModel() const { return transfersModel_; }

    // The settlement handed in by the opener (session's openDocNo), else the
    // newest; a new one when the kind has none.
    void start();
    bool showSettlement(const QString &no);
    // 新增; false when refused.
    bool startNew();
    // 存檔; true when written.
    bool saveNow();
    bool hasUnsavedChanges() const;

    // What the buttons do.
    void enterDate();
    void enterCounterparty();
    void pickCounterparty();
    void pickSettlement();
    void loadDocuments();
    void removeCurrentLine();
    void addCheckRow();
    void removeCheckRow();
    void pickCheckBank();
    void addTransferRow();
    void removeTransferRow();
    void pickTransferBank();
    void settlePayment();
    // The current line's document in its own window.
    void openLineDocument();
    // Text typed into the number box while not adding: the first number starting with it, else the newest.
    void jumpToNumber(const QString &prefix);
    // The shown settlement through rep/acct2.xml; false when nothing went out.
    bool printSettlement(ReportTarget target, const QString &path = {});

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
    void closeEvent(QCloseEvent *event) override;
    QString templatePath() const override;

private:
    // Layout (settlement_window_layout.cpp).
    QWidget *buildHeader();
    QWidget *buildLinesTab();
    QWidget *buildPaymentsTab();
    QWidget *buildFooter();
    QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent);
    ColorGrid *grid(RecordSetModel *model, QWidget *parent, const QString &objectName);
    void loadLists();

    void headerEdited(const QString &column);
    void lineChanged(int row, int column);
    void checkChanged(int row, int column);
    void transferChanged(int row, int column);
    // Rows other than the current one that were left unfinished go.
    void postPaymentRows();
    // Runs step once a grid's editor has handed its value over.
    void afterEdit(const std::function<void()> &step);
    void commitGridEdits();
    void showNewest();
    void showNeighbour(bool next);
    void refresh();
    void refreshControls();
    QString shownNumber() const;
    void showError(const DbError &e);

    Db db_;
    const SettlementKind &kind_;
    const SettlementWindowWords &words_;
    SettlementContext ctx_;
    Settlement s_;
    bool adding_ = false;
    bool applying_ = false;  // the window itself is writing values
    QString lastShown_;
    QString partnerShown_;
    SettlementControls controls_;

    RecordFields *fields_ = nullptr;
    QLineEdit *numberBox_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QHash<QString, QPushButton *> buttons_;
    QHash<QString, QLineEdit *> filters_;
    QHash<QString, QLabel *> captions_;
    SettlementLinesModel *linesModel_ = nullptr;
    RecordSetModel *checksModel_ = nullptr, *transfersModel_ = nullptr;
    ColorGrid *linesGrid_ = nullptr, *checksGrid_ = nullptr, *transfersGrid_ = nullptr;
};

// pacctlist2 and pacctlist3.
void addSettlementWindows(WindowRegistry &r);

}  // namespace orbel
