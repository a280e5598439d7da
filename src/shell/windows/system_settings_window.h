#pragma once
// `sysset` "基本設定": the companies of the database, and for the company shown its
// currencies, pick lists, settings, letterhead, invoicing companies and trade
// settings. The companies are the window's record; each tab saves its own rows
// (system_settings_pages.cpp).

#include "frame/record_set.h"
#include "frame/windows/record_window.h"

#include <QHash>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orbel {

class CategoryList;
class RecordSetModel;
class ColorGrid;

// The administrator password of a company being added; nullopt when cancelled.
struct AdminPasswordQuestion {
    using Answer = std::optional<QString>;
};

class SystemSettingsWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit SystemSettingsWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    // The dialog asking the new company's administrator password twice:
    // how the program answers AdminPasswordQuestion.
    static std::optional<QString> askAdminPassword(QWidget *parent);

    RecordSet *companies() const { return companies_; }
    RecordSet *currencies() const { return currencies_; }
    RecordSet *settings() const { return settings_; }
    RecordSet *invoiceCompanies() const { return invoiceCos_; }
    QTabWidget *tabs() const { return tabs_; }
    QLineEdit *field(const QString &column) const { return fields_.value(column); }
    QComboBox *choice(const QString &column) const { return choices_.value(column); }
    QLineEdit *tradeField(const QString &name) const { return tradeEdits_.value(name); }
    QComboBox *tradeChoice(const QString &name) const { return tradeChoices_.value(name); }
    QCheckBox *thousandsBox() const { return thousands_; }
    QLabel *letterhead() const { return letterhead_; }
    QPushButton *button(const QString &name) const;
    CategoryList *categoryList() const { return categories_; }
    QComboBox *categoryKind() const { return categoryKind_; }
    ColorGrid *currencyGrid() const { return currencyGrid_; }
    ColorGrid *settingsGrid() const { return settingsGrid_; }
    ColorGrid *invoiceGrid() const { return invoiceGrid_; }

    // Renders the company's letterhead from the template into
    // <appDir>/<comp>.1.jpg at 300 dpi; the error text, empty on success.
    static QString renderLetterhead(const QString &templatePath, const QString &appDir, const QVariantMap &company);

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onCancel() override;
    void onPrior() override;
    void onNext() override;
    void adjustToolbar(TaskToolbar *bar) override;
    MaybeRefusal validate() override;
    // A new company's administrator password is asked last.
    bool confirmSave() override;
    void prepareSave() override;
    // A new company's starting rows are written with it.
    MaybeRefusal writeAlso(const Db &db) override;
    void afterSave() override;
    // A tab's unsaved rows keep the window from closing unasked too.
    bool needsCloseConfirmation() const override { return hasUnsavedChanges() || tabsHaveChanges(); }

private:
    void buildScreen();
    QWidget *buildCompanyFields();
    QWidget *buildCurrencyTab();
    QWidget *buildCategoryTab();
    QWidget *buildSettingsTab();
    QWidget *buildLetterheadTab();
    QWidget *buildInvoiceTab();
    QWidget *buildTradeTab();

    void reloadCompanies(const QString &goTo);
    void showCompany();
    void loadCompanyTabs();
    void loadTrade();
    void showLetterhead();
    void refresh();
    void fieldEdited(const QString &column, const QVariant &value);
    void codeTyped();
    bool tabsHaveChanges() const;
    QString shownComp() const;
    bool insertingCompany() const;

    void addCurrency();
    void deleteCurrency();
    bool saveCurrencies();
    void currencyChanged(int row, int column);
    void settingChanged(int row, int column);
    void thousandsToggled(bool on);
    void saveSettings();
    void addInvoiceCompany();
    void deleteInvoiceCompany();
    void saveInvoiceCompanies();
    void saveTrade();
    void editLetterhead();
    void previewLetterhead();
    void generateLetterhead();
    QVariantMap shownCompanyValues() const;

    RecordSet *companies_, *currencies_, *settings_, *invoiceCos_;
    RecordSetModel *companyModel_ = nullptr, *currencyModel_ = nullptr, *settingsModel_ = nullptr,
                   *invoiceModel_ = nullptr;
    ColorGrid *companyGrid_ = nullptr, *currencyGrid_ = nullptr, *settingsGrid_ = nullptr,
                    *invoiceGrid_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QHash<QString, QLineEdit *> fields_;
    QHash<QString, QComboBox *> choices_;
    QHash<QString, QLineEdit *> tradeEdits_;
    QHash<QString, QComboBox *> tradeChoices_;
    QHash<QString, QPushButton *> buttons_;
    QCheckBox *thousands_ = nullptr;
    QLabel *letterhead_ = nullptr;
    CategoryList *categories_ = nullptr;
    QComboBox *categoryKind_ = nullptr;
    QString loadedComp_;
    QString codeBefore_;
    std::optional<QString> newAdminPassword_;  // asked while a new company is saved
    bool showing_ = false;
    bool deriving_ = false;
};

}  // namespace orbel
