#pragma once
// `acctlist1` "應收帳款查詢" (heading 應收對帳單 or 應付對帳單), `acctlist3`
// "帳款統計" and `acctlist7` "收款日報表": the account enquiries, each a
// description of the one list window. The kind switch (應收/應付) turns the
// heading, the column titles, the counterparty lookup (customers "C" or
// suppliers "S") and the statement's 注意事項 with it. "調閱單據" opens a
// statement row's document (a deleted document's line: its settlement) and a
// receipt's document, repair job, order or settlement.

#include "masters/windows/list_window.h"

namespace orbel {

class WindowRegistry;
class EnquiryTitles;

enum class AccountEnquiry {
    Statement,  // acctlist1
    Balances,   // acctlist3
    Receipts,   // acctlist7
};

// The window of an enquiry as the session opens it: the daily receipts name
// four of their columns after the company's payment kinds.
ListDescription accountEnquiryDescription(AccountEnquiry which, const Session &s, const Db &db);

class AccountEnquiryWindow : public ListWindow {
    Q_OBJECT
public:
    // Opened with docKind "應付", the statement and the balances start on payables.
    AccountEnquiryWindow(const WindowContext &ctx, AccountEnquiry which, QWidget *parent = nullptr);

    AccountEnquiry enquiry() const { return which_; }
    // 應收 or 應付, as the switch stands (always 應收 for the receipts).
    QString kind() const;

private:
    void followKind();

    AccountEnquiry which_;
    EnquiryTitles *titles_ = nullptr;
};

void addAccountEnquiryWindows(WindowRegistry &r);

}  // namespace orbel
