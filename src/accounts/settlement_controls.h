#pragma once
// Which controls of the settlement window are usable, from its state alone.

namespace orbel {

struct SettlementState {
    bool shown = false;       // a settlement is on the screen
    bool adding = false;      // from 新增 until saved or cancelled
    bool editing = false;     // header, lines, checks or transfers hold unsaved changes
    bool allocated = false;   // 結帳 applied the payment
    bool approved = false;    // acct_lock set
    bool canAdd = false, canSave = false, canDelete = false, canPrint = false, canLock = false;
};

struct SettlementControls {
    bool save = false;
    bool cancel = false;
    bool insert = false;
    bool remove = false;
    bool print = false;
    bool approve = false;          // 審核
    bool unapprove = false;        // 解鎖
    bool browse = false;           // 前筆, 後筆, and the number box's jump
    bool lookup = false;           // the settlement 瀏覽
    bool newOnly = false;          // date, counterparty, currency, cash, allowance, line memo, the payment grids
    bool loadDocuments = false;    // 載入未結款, 刪除明細, 結帳
    bool editApplied = false;      // the 已結金額 column
    bool operator==(const SettlementControls &) const = default;
};

SettlementControls settlementControls(const SettlementState &s);

}  // namespace orbel
