#pragma once
// The settings window's rules: companies, their settings rows, currencies,
// invoicing companies and trade settings. The session reads these once at
// login, so what is saved here applies from the next start.

#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

#include <QVariantMap>
#include <optional>

namespace orbel {

inline const QString kHomeCurrency = QStringLiteral("NT$");

// ---- settings rows ----

// Rows whose value is a number of decimals and which carry a mask and a pattern.
bool isDecimalSetting(const QString &sysno);
// Rows whose value is copied into sysset1 (the session reads that copy).
bool isCopiedSetting(const QString &sysno);


// What editing sysval of a row sets besides: the derived columns of decimal
// and copied rows. Other rows are left alone.
void deriveSetting(RecordSet &settings, int row, bool thousands);
// Before saving the parameters: every decimal row's formats from its value.
void deriveAllSettings(RecordSet &settings, bool thousands);
// Whether the masks of a company use thousands separators (row C001's mask has '#').
bool settingsUseThousands(const RecordSet &settings);

// ---- companies ----

// A company can be added while fewer than 7 are stored.
MaybeRefusal checkCanAddCompany(const Db &db);
// The defaults of a new company row.
QVariantMap newCompanyValues();
// A code typed for a new company: its shape, and that no company has it.
MaybeRefusal checkNewCompanyCode(const Db &db, const QString &comp);

// Before a company is saved: its stock closing date (stock_lock) is empty or
// a date, kept as yyyy/mm/dd; anything else is refused.
MaybeRefusal prepareStockClosingDate(RecordSet &companies, int row);

// The starting rows of a company that was just written (on the caller's
// transaction): the administrator with this password, store, rights,
// settings, home currency and its own invoicing company.
MaybeRefusal addStartingRows(const Db &db, const QString &comp, const QString &adminPassword);

// Deletes a company and the rows it was created with, in one transaction.
// Refused for the last company, for the company the user is logged into, and
// while any other table still holds rows of the company.
MaybeRefusal checkDeleteCompany(const Db &db, const QString &comp, const QString &sessionComp);
MaybeRefusal deleteCompany(const Db &db, const QString &comp, const QString &sessionComp);

// ---- currencies ----

QVariantMap newCurrencyValues(const QString &comp);
MaybeRefusal checkCurrencyDelete(const QString &code);
// Before saving: rows without a code or with rate 0 are dropped, rates are
// kept to 4 decimals, formats follow the decimals. The home currency must
// stay, under its name and with a rate; codes may not repeat.
MaybeRefusal prepareCurrencies(RecordSet &currencies, bool thousands);
// Setting the decimals of a currency sets its formats at once.
void setCurrencyDecimals(RecordSet &currencies, int row, int decimals, bool thousands);

// ---- invoicing companies ----

QVariantMap newInvoiceCompanyValues(const QString &comp);
// Rows without a short name or a tax number are dropped; short names may not repeat.
MaybeRefusal prepareInvoiceCompanies(RecordSet &companies);

// ---- trade settings ----

struct TradeSettings {
    QString quot = QStringLiteral("Q"), order = QStringLiteral("D"), pro, inv = QStringLiteral("I");
    QString set1, set2, set3;
};
// The company's trade settings; the row is made with the defaults when missing.
TradeSettings loadTradeSettings(const Db &db, const QString &comp);
// Saves them and the numbering of the three trade documents, for that company.
MaybeRefusal saveTradeSettings(const Db &db, const QString &comp, const TradeSettings &t);

// ---- letterhead ----


}  // namespace orbel
