#pragma once
// Which controls of the repair job window are usable, from its state alone.

#include <QString>

namespace orbel {

struct RepairJobState {
    bool adding = false;           // mode "add": from 新增 until saved or cancelled
    bool headerEditing = false;    // the header has unsaved changes (or is new)
    bool servicesEditing = false;
    bool partsEditing = false;
    bool receiptsEditing = false;
    bool historyEditing = false;
    bool canAdd = false, canSave = false, canDelete = false, canPrint = false, canLock = false;
    bool approved = false;         // ser_lock set
    QString invoiceMode;           // ser_invp: "手開", "列印"
    bool hasInvoice = false;       // ser_ivno set
};

struct RepairJobControls {
    bool save = false;
    bool cancel = false;
    bool insert = false;         // toolbar 新增 and 快速開單
    bool remove = false;         // toolbar 刪除
    bool print = false;
    bool approve = false;        // 審核
    bool unapprove = false;      // 解鎖
    bool browse = false;         // 前筆, 後筆
    bool newOnly = false;        // vehicle 瀏覽, date button, 客戶編號 and 車牌號碼 boxes
    bool lineRemove = false;     // 刪除 of the labour, receipt and history pages
    bool invoiceMode = false;    // 發票開立方式
    bool issueInvoice = false;   // 開立發票
    bool voidInvoice = false;    // 發票作廢
    bool invoiceFields = false;  // 發票號碼, 發票日期, 聯式
    bool operator==(const RepairJobControls &) const = default;
};

RepairJobControls repairJobControls(const RepairJobState &s);

}  // namespace orbel
