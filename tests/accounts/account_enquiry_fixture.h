/*
 * Seeds a test database with two companies' partners, documents, receipts, a settlement, a service
 * job, deposits and payment kinds for the account enquiry tests. open() calls addPartner, addDoc
 * and addMoney for the common rows, then inserts the rarer tables directly. Each helper writes one
 * row and derives its dependent columns from its arguments. Rows under company B reuse A's partner
 * and document numbers, so an enquiry that leaves out the company would pick them up.
 */
#pragma once
// Two companies' documents and money for the account enquiries. ACME sells
// to 甲商行 (C001) and 乙公司 (C002) and buys from 丙供應 (S001) in NT$
// (one sale in US$); B has a document of the same number. February 2025 is
// the period most tests ask about:
//   C001: S001 (Jan, settled), S006 (Feb, settled), S002 (Feb, 1500 open),
//         J001 (a repair job, Feb, 300 open), R001 (a return, Feb, −210),
//         S003 (Mar, 315 open), S009 (deleted after settlement AR001 took 400)
//   C002: S004 (Dec 2024, 800 open), S005 (US$), O001 (an order, 300 deposit),
//         an advance credit of 300 less 100 used
//   S001: P001 (a purchase, Feb, 630 open)
// The receipts of February: S002 500 刷卡 and 100 其他 and 50 全支付 (the
// fifth payment kind), S004 40 LINE Pay, J001 200 現金, O001 300 匯款, the
// settlement AR001 (cash 300, check 100), S005 105 現金 in US$.

#include "platform/database.h"

#include <QString>
#include <QVariantMap>

namespace orbel::test::enquiry {

// These are the two company keys that every row carries in comp.
inline const QString A = QStringLiteral("ACME");
inline const QString B = QStringLiteral("B");

// addDoc writes one stock_m row with style "1", type "ar" and NT$ unless told otherwise. The
// exchange rate is always 1.0, even for US$.
inline void addDoc(const Db &db, const QString &comp, const char *type, const char *no, const char *date, const char *ip,
                   const char *sname, double sum, double tax, double acct, double ar, const char *style = "1",
                   const char *acctType = "ar", const char *cash = "NT$", const char *sale = "王小明")
{
    // The month column is the date's first seven characters: "2025/02/05" gives "2025/02". The
    // total is sum plus tax, and the received amount is acct minus ar. For S002 that gives a total
    // of 2100 and a received amount of 2100 − 1500 = 600.
    const QString d = QString::fromUtf8(date);
    db.insert(QStringLiteral("stock_m"), {{QStringLiteral("comp"), comp},
                                          {QStringLiteral("stock_type"), QString::fromUtf8(type)},
                                          {QStringLiteral("stock_no"), QString::fromUtf8(no)},
                                          {QStringLiteral("stock_date"), d},
                                          {QStringLiteral("stock_acctmon"), d.left(7)},
                                          {QStringLiteral("stock_ip"), QString::fromUtf8(ip)},
                                          {QStringLiteral("stock_sname"), QString::fromUtf8(sname)},
                                          {QStringLiteral("stock_sale"), QString::fromUtf8(sale)},
                                          {QStringLiteral("stock_cash"), QString::fromUtf8(cash)},
                                          {QStringLiteral("stock_cash1"), 1.0},
                                          {QStringLiteral("stock_sum"), sum},
                                          {QStringLiteral("stock_text"), tax},
                                          {QStringLiteral("stock_total"), sum + tax},
                                          {QStringLiteral("stock_acct"), acct},
                                          {QStringLiteral("stock_re"), acct - ar},
                                          {QStringLiteral("stock_ar"), ar},
                                          {QStringLiteral("acct_type"), QString::fromUtf8(acctType)},
                                          {QStringLiteral("acct_style"), QString::fromUtf8(style)}});
}

// A money row: a counter receipt (acctNo empty, acct_type the document's) or a settlement line.
inline void addMoney(const Db &db, const QString &comp, const char *type, const char *no, const char *ip, const char *acctType,
                     const char *acctNo, const char *date, double amount, const char *kind, const char *sale, const char *sn,
                     const char *cash = "NT$")
{
    // The amount goes into stock_re; the name, memo and style are the same for every money row.
    db.insert(QStringLiteral("acct_stock"), {{QStringLiteral("comp"), comp},
                                             {QStringLiteral("stock_type"), QString::fromUtf8(type)},
                                             {QStringLiteral("stock_no"), QString::fromUtf8(no)},
                                             {QStringLiteral("stock_ip"), QString::fromUtf8(ip)},
                                             {QStringLiteral("stock_name"), QStringLiteral("甲")},
                                             {QStringLiteral("stock_cash"), QString::fromUtf8(cash)},
                                             {QStringLiteral("acct_type"), QString::fromUtf8(acctType)},
                                             {QStringLiteral("acct_no"), QString::fromUtf8(acctNo)},
                                             {QStringLiteral("acct_date"), QString::fromUtf8(date)},
                                             {QStringLiteral("stock_re"), amount},
                                             {QStringLiteral("acct_retype"), QString::fromUtf8(kind)},
                                             {QStringLiteral("acct_sale"), QString::fromUtf8(sale)},
                                             {QStringLiteral("acct_memo"), QStringLiteral("備註")},
                                             {QStringLiteral("acct_style"), QStringLiteral("1")},
                                             {QStringLiteral("sn"), QString::fromUtf8(sn)}});
}

// The full name is the short name plus a fixed suffix: 甲商行 becomes 甲商行股份有限公司.
inline void addPartner(const Db &db, const QString &comp, const char *type, const char *no, const char *name)
{
    db.insert(QStringLiteral("custom"), {{QStringLiteral("comp"), comp},
                                         {QStringLiteral("cus_type"), QString::fromUtf8(type)},
                                         {QStringLiteral("cus_no"), QString::fromUtf8(no)},
                                         {QStringLiteral("cus_name"), QString::fromUtf8(name)},
                                         {QStringLiteral("cus_fname"), QString::fromUtf8(name) + QStringLiteral("股份有限公司")}});
}

inline void open(const Db &db)
{
    addPartner(db, A, "C", "C001", "甲商行");
    addPartner(db, A, "C", "C002", "乙公司");
    addPartner(db, A, "S", "S001", "丙供應");
    // B's partner takes A's number C001.
    addPartner(db, B, "C", "C001", "B的甲");

    addDoc(db, A, "銷貨", "S001", "2025/01/10", "C001", "甲", 1000, 50, 1050, 0);
    addDoc(db, A, "銷貨", "S006", "2025/02/08", "C001", "甲", 100, 5, 105, 0);
    // S002 overrides only the salesperson; its other defaults stay.
    addDoc(db, A, "銷貨", "S002", "2025/02/05", "C001", "甲", 2000, 100, 2100, 1500, "1", "ar", "NT$", "李大華");
    addDoc(db, A, "維修", "J001", "2025/02/12", "C001", "甲", 480, 20, 500, 300);
    // The return's acct and ar are both −210, so its received amount is 0, and its style is "-1".
    addDoc(db, A, "銷貨退回", "R001", "2025/02/20", "C001", "甲", 200, 10, -210, -210, "-1");
    addDoc(db, A, "銷貨", "S003", "2025/03/03", "C001", "甲", 300, 15, 315, 315);
    addDoc(db, A, "銷貨", "S004", "2024/12/20", "C002", "乙", 800, 40, 840, 800);
    addDoc(db, A, "銷貨", "S005", "2025/02/14", "C002", "乙", 100, 5, 105, 0, "1", "ar", "US$");
    // The order has acct 0 and ar 0, an empty acct type and style "0"; its 300 deposit sits in
    // acct_over below, not in a money row.
    addDoc(db, A, "訂購", "O001", "2025/02/18", "C002", "乙", 1000, 0, 0, 0, "0", "");
    // The purchase is the only document with type "ap".
    addDoc(db, A, "進貨", "P001", "2025/02/08", "S001", "丙", 600, 30, 630, 630, "1", "ap");
    // B's S002 has the same number and date as A's, with ar 999.
    addDoc(db, B, "銷貨", "S002", "2025/02/05", "C001", "B甲", 950, 49, 999, 999);

    // A counter receipt: the acct number is empty and the acct type repeats the document type. sn
    // counts receipts per document, so S002 gets 001, 002 and 003.
    addMoney(db, A, "銷貨", "S001", "C001", "銷貨", "", "2025/01/10", 1050, "現金", "王小明", "001");
    addMoney(db, A, "銷貨", "S002", "C001", "銷貨", "", "2025/02/05", 500, "刷卡", "王小明", "001");
    addMoney(db, A, "銷貨", "S002", "C001", "銷貨", "", "2025/02/06", 100, "其他", "李大華", "002");
    // Dated 2025/02/25, this receipt still falls in February and uses the fifth payment kind.
    addMoney(db, A, "銷貨", "S002", "C001", "銷貨", "", "2025/02/25", 50, "全支付", "王小明", "003");
    addMoney(db, A, "銷貨", "S004", "C002", "銷貨", "", "2025/02/10", 40, "LINE Pay", "王小明", "001");
    // The only receipt in US$, so the currency argument is passed.
    addMoney(db, A, "銷貨", "S005", "C002", "銷貨", "", "2025/02/14", 105, "現金", "王小明", "001", "US$");
    addMoney(db, A, "銷貨", "S006", "C001", "銷貨", "", "2025/02/08", 105, "現金", "王小明", "001");
    // B's receipt of 999 on its own S002.
    addMoney(db, B, "銷貨", "S002", "C001", "銷貨", "", "2025/02/05", 999, "現金", "王小明", "001");
    // The settlement AR001 paid S009, a sale deleted since.
    addMoney(db, A, "銷貨", "S009", "C001", "應收", "AR001", "2025/02/15", 400, "", "李大華", "");
    // The settlement header: cash 300 plus check 100 equals acct_re 400, the amount of the
    // settlement's money row just above.
    db.insert(QStringLiteral("acct_m"), {{QStringLiteral("comp"), A},
                                         {QStringLiteral("acct_type"), QStringLiteral("應收")},
                                         {QStringLiteral("acct_no"), QStringLiteral("AR001")},
                                         {QStringLiteral("acct_date"), QStringLiteral("2025/02/15")},
                                         {QStringLiteral("acct_ip"), QStringLiteral("C001")},
                                         {QStringLiteral("acct_sname"), QStringLiteral("甲商行")},
                                         {QStringLiteral("acct_cuery"), QStringLiteral("NT$")},
                                         {QStringLiteral("acct_cash"), 300.0},
                                         {QStringLiteral("acct_checknum"), 100.0},
                                         {QStringLiteral("acct_bank"), 0.0},
                                         {QStringLiteral("acct_other"), 0.0},
                                         {QStringLiteral("acct_re"), 400.0},
                                         {QStringLiteral("acct_sale"), QStringLiteral("李大華")},
                                         {QStringLiteral("acct_memo"), QStringLiteral("月結")}});

    // The header of service job J001, in NT$.
    db.insert(QStringLiteral("service_m"), {{QStringLiteral("comp"), A},
                                            {QStringLiteral("ser_no"), QStringLiteral("J001")},
                                            {QStringLiteral("ser_date"), QStringLiteral("2025/02/12")},
                                            {QStringLiteral("ser_ip"), QStringLiteral("C001")},
                                            {QStringLiteral("ser_sname"), QStringLiteral("甲")},
                                            {QStringLiteral("ser_cash"), QStringLiteral("NT$")}});
    // The job's one receipt, 200 in cash; this matches J001's stock_m row, where acct 500 minus ar
    // 300 gives 200 received.
    db.insert(QStringLiteral("service_ar"), {{QStringLiteral("comp"), A},
                                             {QStringLiteral("ser_no"), QStringLiteral("J001")},
                                             {QStringLiteral("sn"), QStringLiteral("001")},
                                             {QStringLiteral("ser_date"), QStringLiteral("2025/02/12")},
                                             {QStringLiteral("ser_num"), 200.0},
                                             {QStringLiteral("ser_type"), QStringLiteral("現金")},
                                             {QStringLiteral("ser_user"), QStringLiteral("王小明")}});
    // The job's single line, priced 480, equal to J001's sum.
    db.insert(QStringLiteral("service_item"), {{QStringLiteral("comp"), A},
                                               {QStringLiteral("ser_no"), QStringLiteral("J001")},
                                               {QStringLiteral("sn"), QStringLiteral("001")},
                                               {QStringLiteral("item_name"), QStringLiteral("換機油")},
                                               {QStringLiteral("item_p"), 480.0}});
    // A's S002 line: 4 × 500 = 2000, the document's sum.
    db.insert(QStringLiteral("stock_item"), {{QStringLiteral("comp"), A},
                                             {QStringLiteral("stock_type"), QStringLiteral("銷貨")},
                                             {QStringLiteral("stock_no"), QStringLiteral("S002")},
                                             {QStringLiteral("stock_sn"), QStringLiteral("001")},
                                             {QStringLiteral("item_no"), QStringLiteral("P-100")},
                                             {QStringLiteral("item_name"), QStringLiteral("機油")},
                                             {QStringLiteral("item_q"), 4.0},
                                             {QStringLiteral("item_p"), 500.0},
                                             {QStringLiteral("item_s"), 2000.0}});
    // B's line uses the same stock_no and sn as A's, with no quantity or price.
    db.insert(QStringLiteral("stock_item"), {{QStringLiteral("comp"), B},
                                             {QStringLiteral("stock_type"), QStringLiteral("銷貨")},
                                             {QStringLiteral("stock_no"), QStringLiteral("S002")},
                                             {QStringLiteral("stock_sn"), QStringLiteral("001")},
                                             {QStringLiteral("item_no"), QStringLiteral("B-1")},
                                             {QStringLiteral("item_name"), QStringLiteral("B的貨")}});
    // The invoice is tied to A's S002 by stock type and number.
    db.insert(QStringLiteral("inv_m"), {{QStringLiteral("comp"), A},
                                        {QStringLiteral("inv_stocktype"), QStringLiteral("銷貨")},
                                        {QStringLiteral("stock_no"), QStringLiteral("S002")},
                                        {QStringLiteral("inv_no"), QStringLiteral("AB12345678")},
                                        {QStringLiteral("inv_date"), QStringLiteral("2025/02/05")}});

    // An order's deposit, and an advance credit that is no order's.
    const auto over = [&db](const char *type, const char *recNo, double amount, double used, const char *ipType, const char *ip) {
        // Each call writes one acct_over row of type 溢收, dated 2025/02/18: the amount goes into
        // acct_over and the used part into acct_tover.
        db.insert(QStringLiteral("acct_over"), {{QStringLiteral("comp"), A},
                                                {QStringLiteral("acct_type"), QStringLiteral("溢收")},
                                                {QStringLiteral("stock_type"), QString::fromUtf8(type)},
                                                {QStringLiteral("rec_no"), QString::fromUtf8(recNo)},
                                                {QStringLiteral("acct_date"), QStringLiteral("2025/02/18")},
                                                {QStringLiteral("sn"), QStringLiteral("001")},
                                                {QStringLiteral("acct_over"), amount},
                                                {QStringLiteral("acct_tover"), used},
                                                {QStringLiteral("acct_retype"), QStringLiteral("匯款")},
                                                {QStringLiteral("acct_sale"), QStringLiteral("王小明")},
                                                {QStringLiteral("acct_cuery"), QStringLiteral("NT$")},
                                                {QStringLiteral("acct_no"), QString()},
                                                {QStringLiteral("acct_iptype"), QString::fromUtf8(ipType)},
                                                {QStringLiteral("acct_ip"), QString::fromUtf8(ip)}});
    };
    // The order's deposit: rec_no O001, no partner type or number, nothing used yet.
    over("訂購", "O001", 300, 0, "", "");
    // C002's advance credit: 300 received, 100 used, so 200 is left.
    over("溢收", "X001", 300, 100, "C", "C002");

    // The payment kinds, five of them: only the first four get a column.
    int sn = 0;
    // sn counts up before each insert, so the ids run from mpay-1 to mpay-5 and sn from "1" to
    // "5". The fifth kind is the one S002's third receipt uses.
    for (const char *kind : {"街口支付", "LINE Pay", "悠遊付", "台灣Pay", "全支付"})
        db.insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), QStringLiteral("mpay-%1").arg(++sn)},
                                             {QStringLiteral("comp"), A},
                                             {QStringLiteral("cat_type"), QStringLiteral("mpay")},
                                             {QStringLiteral("cat_name"), QString::fromUtf8(kind)},
                                             {QStringLiteral("sn"), QString::number(sn)}});
    // B has a single payment kind of its own, with sn "0".
    db.insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), QStringLiteral("mpay-b")},
                                         {QStringLiteral("comp"), B},
                                         {QStringLiteral("cat_type"), QStringLiteral("mpay")},
                                         {QStringLiteral("cat_name"), QStringLiteral("B的支付")},
                                         {QStringLiteral("sn"), QStringLiteral("0")}});
}

}  // namespace orbel::test::enquiry
