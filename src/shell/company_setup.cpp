/*
 * Creates a company and the rows it needs to work. checkCompanyCode limits the shape of the code.
 * createCompany writes the company row with its defaults and then calls createStartingRows, all in
 * one transaction. createStartingRows can also be called on its own, since each group of rows is
 * added only when the company has none of that kind yet. The starting rights are copied from the
 * sampleright table, so the catalogue must already be in the database; the settings rows come from
 * startingSettings.
 */
#include "company_setup.h"

#include "platform/password.h"
#include "shell/catalogue.h"
#include "shell/shell_schema.h"

#include <QSet>

namespace orbel {

// Each entry gives code, name, value, sysset1, sysset2, sysshow and memo. Decimal rows start with
// value 0, mask 0 and pattern %.0f, and copied rows such as C004 start with sysset1 equal to their
// value.
const std::vector<SettingRow> &startingSettings()
{
    static const std::vector<SettingRow> rows{
        {"C001", "數量小數", "0", "0", "%.0f", "Y", ""},
        {"C002", "單價小數", "0", "0", "%.0f", "Y", ""},
        {"C003", "金額小數", "0", "0", "%.0f", "Y", ""},
        {"C008", "其他小數", "0", "0", "%.0f", "N", ""},
        {"C009", "子件小數", "0", "0", "%.0f", "N", ""},
        {"C004", "稅金", "0.05", "0.05", "", "Y", ""},
        {"C005", "成本", "1", "1", "", "N", "1:最後進價2:平均成本0:標準成本"},
        {"C006", "單別代號", "", "", "", "Y", ""},
        {"C007", "傳票代號", "", "", "", "N", ""},
        {"P007", "倉儲", "Y", "Y", "", "N", ""},
        {"S001", "可否低於成本", "Y", "", "", "N", ""},
        {"S002", "可否低於庫存", "Y", "", "", "N", ""},
        {"S003", "價格載入次序", "2", "2", "", "N", "1:歷史價2:等級"},
        {"B001", "產品條碼", "0", "", "", "N", ""},
        {"B002", "規格條碼", "0", "", "", "N", ""},
        {"U001", "產品資料傳輸", "Y", "", "", "N", ""},
        {"U002", "客戶廠商傳輸", "Y", "", "", "N", ""},
        {"U003", "庫存單據傳輸", "Y", "", "", "N", ""},
        {"U004", "帳款單據傳輸", "Y", "", "", "N", ""},
        {"S004", "展開圖檔", "N", "", "", "N", ""},
        {"S005", "單據輸入條碼後跳行", "Y", "", "", "N", "採訂購/進銷貨"},
        {"S006", "即時計算金額", "N", "", "", "N", "採訂購/進銷貨"},
        {"C011", "產品稅別", "1", "1", "", "Y", "1:含稅 2:未稅"},
        {"C012", "加扣款", "1", "1", "", "N", "1:含稅 2:未稅"},
    };
    return rows;
}

// Refuses a blank code, a code over 10 characters, and any quote, backquote, slash, backslash,
// colon, asterisk, question mark, angle bracket, pipe, percent sign, whitespace, control character
// or dot. For example, A01 passes, while A.01 and A 01 do not.
MaybeRefusal checkCompanyCode(const QString &comp)
{
    const QString caption = QStringLiteral("資料錯誤");
    if (comp.trimmed().isEmpty()) return Refusal{caption, QStringLiteral("公司編號不可以為空!")};
    if (comp.size() > 10) return Refusal{caption, QStringLiteral("公司編號最多 10 個字!")};
    static const QString forbidden = QStringLiteral("'\"`/\\:*?<>|%");
    for (QChar ch : comp)
        if (forbidden.contains(ch) || ch.isSpace() || ch.category() == QChar::Other_Control || ch == QLatin1Char('.'))
            return Refusal{caption, QStringLiteral("公司編號不可以含有引號、斜線、空白或路徑字元!")};
    return std::nullopt;
}

// Runs inside the caller's transaction and opens none of its own. Each block first looks for
// existing rows of the company, so a repeat call on a complete company adds nothing, and on a
// partial one it only fills the gaps.
void createStartingRows(const Db &db, const QString &comp, const QString &adminPassword)
{
    if (!db.exists(QStringLiteral("select 1 from account where comp = ?"), {comp})) {
        // The administrator is stored with the hashed password and the head store.
        db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_tel, user_memo, user_part, "
                               "user_area, user_store, emp_no) values (?,?,?,?,?,?,?,?,?,?)"),
                {comp, kAdminUser, QStringLiteral("管理者"), hashPassword(adminPassword), QString(), QString(), QString(),
                 QString(), kHeadStore, QString()});
    }
    if (!db.exists(QStringLiteral("select 1 from store where comp = ?"), {comp})) {
        db.exec(QStringLiteral("insert into store (comp, store_no, store_user, store_add, store_tel, store_ip) "
                               "values (?,?,?,?,?,?)"),
                {comp, kHeadStore, QString(), QString(), QString(), QString()});
    }
    if (!db.exists(QStringLiteral("select 1 from acctright where comp = ?"), {comp})) {
        // Several windows share a program code; the code carries the rights, once.
        QSet<QString> done;
        // Ordered by mainitem and then u_prog, so the first row of each code wins and supplies the
        // name and rights for every window sharing that code. Rows without a code are skipped.
        for (const QSqlRecord &r : db.rows(QStringLiteral("select * from sampleright order by mainitem, u_prog"))) {
            const QString prog = text(r, QStringLiteral("u_prog"));
            if (prog.isEmpty() || done.contains(prog)) continue;
            done.insert(prog);
            QVariantList v{comp, kAdminUser, prog, text(r, QStringLiteral("u_progname"))};
            // The seven rights in kRightColumns order, then mainitem; u_s1 to u_s3 are written
            // empty.
            for (const char *col : kRightColumns) v << text(r, QString::fromLatin1(col));
            v << text(r, QStringLiteral("mainitem"));
            db.exec(QStringLiteral("insert into acctright (comp, user_no, u_prog, u_progname, u_view, u_add, u_delete, "
                                   "u_save, u_ptint, u_lock, u_cost, u_s1, u_s2, u_s3, mainitem) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,'','','',?)"),
                    v);
        }
    }
    if (!db.exists(QStringLiteral("select 1 from sysset where comp = ?"), {comp})) {
        for (const SettingRow &s : startingSettings())
            db.exec(QStringLiteral("insert into sysset (comp, sysname, sysno, sysval, sysset1, sysset2, sysshow, sysmemo) "
                                   "values (?,?,?,?,?,?,?,?)"),
                    {comp, QString::fromUtf8(s.sysname), QString::fromUtf8(s.sysno), QString::fromUtf8(s.sysval),
                     QString::fromUtf8(s.sysset1), QString::fromUtf8(s.sysset2), QString::fromUtf8(s.sysshow),
                     QString::fromUtf8(s.sysmemo)});
    }
    // The company invoices under its own name first.
    if (!db.exists(QStringLiteral("select 1 from comp_inv where comp = ?"), {comp})) {
        // Needs the company row to exist already, which createCompany ensures by inserting it
        // first; without that row no invoicing company is made.
        const auto own = db.rows(QStringLiteral("select * from company where comp_name = ?"), {comp});
        if (!own.empty()) {
            const QSqlRecord &c = own.front();
            // The short name is the company code, followed by the company's tax number, title,
            // address and phone.
            db.exec(QStringLiteral("insert into comp_inv (comp, inv_name, inv_no, inv_title, inv_add, inv_tel, inv_id) "
                                   "values (?,?,?,?,?,?,'')"),
                    {comp, comp, text(c, QStringLiteral("comp_invno")), text(c, QStringLiteral("comp_title")),
                     text(c, QStringLiteral("comp_add")), text(c, QStringLiteral("comp_tel"))});
        }
    }
    // Checked by the NT$ code rather than by any currency, so a company that already has other
    // currencies still gets its home currency.
    if (!db.exists(QStringLiteral("select 1 from cuery where comp = ? and cuery_no = ?"), {comp, QStringLiteral("NT$")})) {
        db.exec(QStringLiteral("insert into cuery (comp, cuery_no, cuery_num, cuery_coun, cuery_dec, cuery_for, cuery_for2) "
                               "values (?,?,?,?,?,?,?)"),
                {comp, QStringLiteral("NT$"), 1.0, QString(), 0, QStringLiteral("%.0f"), QStringLiteral("0")});
    }
}

// The duplicate test runs inside the transaction, and a refusal returns before commit. The row
// starts from emptyRow of the company table definition and then gets the same defaults as
// newCompanyValues.
MaybeRefusal createCompany(const Db &db, const NewCompany &c)
{
    if (auto r = checkCompanyCode(c.comp)) return r;
    if (c.adminPassword.isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("管理者密碼不可以為空!")};
    Transaction tx(db);
    if (db.exists(QStringLiteral("select 1 from company where comp_name = ?"), {c.comp}))
        return Refusal{QStringLiteral(" 錯誤"), QStringLiteral("公司編號不可以重複")};
    QVariantMap row = emptyRow(*findTable(shellTables(), QStringLiteral("company")));
    row[QStringLiteral("comp_name")] = c.comp;
    row[QStringLiteral("comp_title")] = c.title;
    row[QStringLiteral("comp_K")] = 1.0;
    row[QStringLiteral("comp_cur")] = QStringLiteral("NT$");
    row[QStringLiteral("comp_invtype")] = QStringLiteral("三聯式");
    row[QStringLiteral("pos1")] = QStringLiteral("Y");
    row[QStringLiteral("pos2")] = QStringLiteral("否");
    row[QStringLiteral("pos3")] = QStringLiteral("N");
    row[QStringLiteral("pos4")] = QStringLiteral("N");
    row[QStringLiteral("comp_option")] = 10.0;
    db.insert(QStringLiteral("company"), row);
    // Comes after the company row is inserted, because the invoicing company is copied from that
    // row.
    createStartingRows(db, c.comp, c.adminPassword);
    tx.commit();
    return std::nullopt;
}

}  // namespace orbel
