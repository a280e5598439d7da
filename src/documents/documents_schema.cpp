#include "documents_schema.h"

namespace orbel {

const std::vector<Table> &documentsTables()
{
    static const std::vector<Table> tables{
        // How each kind of document is numbered: prefix, date pattern, digits.
        {QStringLiteral("nosetup"),
         {txt("comp", 50), txt("no_type", 50), txt("no_mark", 50), txt("no_date", 50), integer("no_num")},
         {{QStringLiteral("nosetup_comp_type"), {QStringLiteral("comp"), QStringLiteral("no_type")}, true}}},
        // A product's components, written by the products window. Nothing
        // keeps a component from being listed twice in older data, so rows
        // are told apart by bom_id, set when the row is made.
        {QStringLiteral("item_bom"),
         {txt("comp", 10), txt("item_no", 20), txt("item_ano", 20), txt("item_name", 255), dbl("item_q"),
          txt("item_ps", 10), dbl("item_cost"), txt("item_memo", 255), txt("item_type", 50), txt("bom_id", 40)},
         {{QStringLiteral("item_bom_comp_no"), {QStringLiteral("comp"), QStringLiteral("item_no")}, false},
          rowKeyIndex(QStringLiteral("item_bom_id"), QStringLiteral("item_bom"), QStringLiteral("bom_id"))}},
        // A trade document's header: one row per document, identified by
        // company, type word and number (the unique key numbering relies on).
        {QStringLiteral("stock_m"),
         {txt("comp", 50),           txt("stock_type", 50),     txt("stock_no", 50),       txt("stock_date", 50),
          txt("stock_date1", 50),    txt("stock_ip", 50),       txt("stock_name", 50),     txt("stock_sname", 50),
          txt("stock_tel1", 50),     txt("stock_tel2", 50),     txt("stock_fax", 50),      txt("stock_mobile", 50),
          txt("stock_add", 255),     txt("stock_add1", 255),    txt("stock_att", 50),      txt("stock_mail", 50),
          txt("stock_cuslevel", 50), txt("stock_sale", 50),     txt("stock_store", 50),    txt("stock_store1", 50),
          txt("stock_cash", 50),     dbl("stock_cash1"),        txt("stock_invtype", 50),  dbl("stock_rate"),
          dbl("stock_sum"),          dbl("stock_text"),         dbl("stock_option"),       dbl("stock_total"),
          dbl("stock_acct"),         dbl("stock_re1"),          dbl("stock_re2"),          dbl("stock_re"),
          dbl("stock_ar"),           txt("acct_no", 50),        txt("acct_type", 50),      txt("acct_style", 50),
          txt("stock_pay", 50),      txt("stock_accttype", 50), txt("stock_acctmon", 50),  txt("stock_acctdate", 50),
          txt("stock_invname", 50),  txt("stock_title", 255),   txt("stock_invp", 255),    txt("stock_ivno", 50),
          txt("stock_invtype1", 50), txt("stock_invdate", 50),  txt("stock_invtime", 255), txt("inv_rand", 255),
          txt("inv_code", 255),      txt("inv_code1", 255),     txt("inv_love", 255),      txt("stock_ivsn", 255),
          txt("stock_memo1", 255),   txt("stock_memo2", 255),   txt("stock_memo3", 255),   memo("stock_smemo1"),
          dbl("stock_ms"),           txt("stock_save", 50),     txt("stock_savetime", 50), txt("stock_ch", 50),
          txt("stock_chtime", 50),   txt("stock_lock", 50),     txt("stock_locktime", 50), txt("stock_close", 50),
          txt("finc_no", 50),        txt("rec_type", 50),       txt("stock_out", 50),      txt("stock_send", 50),
          txt("stock_express", 50),  txt("stock_extel", 50),    txt("stock_exatt", 50),    txt("stock_exps", 50),
          txt("stock_expno", 50),    txt("stock_1", 255),       txt("stock_2", 255),       txt("stock_3", 255),
          txt("stock_4", 255),       txt("stock_price", 50),    txt("stock_project", 50),  txt("stock_part", 50),
          txt("stock_rectype", 50),  txt("stock_cuip", 50),     txt("stock_cuno", 50),     txt("stock_cuname", 50),
          txt("stock_reatt", 50),    txt("stock_retel", 50),    txt("stock_card", 50),     txt("stock_cardno", 50),
          txt("stock_term", 255),    txt("stock_ws", 255),      txt("stock_wstime", 255),  txt("send_date", 255),
          txt("send_time", 255),     dbl("stock_dis"),          dbl("stock_q"),            dbl("stock_pre1"),
          dbl("stock_pre2"),         dbl("add_bon"),            dbl("use_bon")},
         {{QStringLiteral("stock_m_number"),
           {QStringLiteral("comp"), QStringLiteral("stock_type"), QStringLiteral("stock_no")}, true},
          // The newest document of a type opens every document window.
          {QStringLiteral("stock_m_type_date"),
           {QStringLiteral("comp"), QStringLiteral("stock_type"), QStringLiteral("stock_date"), QStringLiteral("stock_no")},
           false},
          // A partner's documents: receivables, payables, the partner window's list.
          {QStringLiteral("stock_m_partner"), {QStringLiteral("comp"), QStringLiteral("stock_ip")}, false},
          // Invoices of a period: the tax register's load and the transmission log.
          {QStringLiteral("stock_m_invoice_date"), {QStringLiteral("comp"), QStringLiteral("stock_invdate")}, false}}},
        // A document's lines. Stock on hand is the sum of their stock_num; the
        // indexes serve the stock list per store, the lines of one document and
        // the stock of one product, the first and last carrying stock_num so
        // the sums never visit the rows.
        {QStringLiteral("stock_item"),
         {txt("comp", 50),         txt("stock_type", 50),   txt("stock_no", 50),      txt("stock_date", 50),
          txt("stock_ip", 50),     txt("stock_store", 50),  txt("stock_sn", 50),      txt("item_no", 50),
          txt("item_name", 255),   txt("item_ps", 50),      dbl("item_q"),            dbl("item_p0"),
          integer("item_dis"),     dbl("item_p"),           dbl("item_s"),            dbl("item_ms"),
          dbl("item_notext"),      dbl("item_text"),        txt("item_invtype", 50),  txt("item_cash", 50),
          txt("item_cash1", 50),   dbl("item_cost"),        dbl("stock_num"),         dbl("stock_acct"),
          integer("item_acct"),    txt("stock_area", 50),   txt("stock_area1", 50),   txt("item_memo", 50),
          txt("srec_type", 50),    txt("srec_no", 50),      txt("srec_no2", 50),      txt("rec_type", 50),
          txt("item_sp", 50),      txt("item_sp1", 50),     txt("item_part", 50),     txt("indus_no", 50),
          txt("indus_name", 50),   txt("stockitem_1", 255), txt("stockitem_2", 255),  txt("stockitem_3", 255),
          txt("stockitem_4", 255), txt("stockitem_5", 255), dbl("item_q1"),           dbl("item_q2"),
          dbl("item_q3"),          dbl("item_q4"),          dbl("item_K"),            dbl("item_H"),
          dbl("item_W"),           txt("item_ps1", 50),     txt("item_sn", 50),       dbl("item_add"),
          dbl("item_day"),         txt("item_level", 50),   txt("item_no2", 50),      dbl("item_rate1"),
          dbl("item_rate2"),       txt("item_ratetype", 255), dbl("item_p2"),         dbl("item_p3"),
          dbl("item_p4"),          dbl("item_p5"),          dbl("stockitem_bon"),     dbl("item_conv"),
          txt("item_bps", 255),    dbl("item_bpsp"),        dbl("item_bpsq"),         dbl("item_bpsq2"),
          dbl("item_bpsp0"),       txt("item_cash2", 50),   txt("item_out", 50)},
         {{QStringLiteral("stock_item_store_item"),
           {QStringLiteral("comp"), QStringLiteral("stock_store"), QStringLiteral("item_no"), QStringLiteral("stock_num")},
           false},
          {QStringLiteral("stock_item_document"),
           {QStringLiteral("comp"), QStringLiteral("stock_type"), QStringLiteral("stock_no")}, false},
          {QStringLiteral("stock_item_item"),
           {QStringLiteral("comp"), QStringLiteral("item_no"), QStringLiteral("stock_store"), QStringLiteral("stock_num")},
           false}}},
        // Serial numbers moved by stock documents, deleted with their document.
        {QStringLiteral("stock_itemsn"),
         {txt("comp", 50), txt("item_no", 50), txt("sn", 50), txt("item_sn", 50), txt("stock_type", 50),
          txt("stock_no", 50), txt("stock_date", 50), txt("stock_store", 50), txt("stock_indate", 50),
          dbl("stock_num"), dbl("stock_q")},
         {{QStringLiteral("stock_itemsn_document"),
           {QStringLiteral("comp"), QStringLiteral("stock_type"), QStringLiteral("stock_no")}, false}}},
        // The invoice register: one row per invoiced document.
        {QStringLiteral("inv_m"),
         {txt("comp", 50), txt("inv_comp", 255), txt("inv_store", 50), txt("stock_no", 50), txt("inv_stocktype", 50),
          txt("stock_ip", 50), txt("stock_sname", 50), txt("inv_no", 50), txt("inv_type", 50), txt("inv_date", 50),
          txt("inv_mon", 50), txt("inv_invno", 50), txt("inv_title", 255), dbl("inv_sum"), dbl("inv_text"),
          dbl("inv_total"), txt("inv_cus", 50), txt("inv_add", 255), txt("inv_tel", 50), txt("stock_item", 255),
          txt("ivn_cat", 50), dbl("stock_num"), dbl("stock_p"), txt("inv_memo", 255), txt("inv_pak", 50)},
         {{QStringLiteral("inv_m_document"),
           {QStringLiteral("comp"), QStringLiteral("inv_stocktype"), QStringLiteral("stock_no")},
           false}}},
        // Money applied to one document. Not unique: counter receipts and
        // settlement lines may leave sn (and acct_no) empty on several rows.
        {QStringLiteral("acct_stock"),
         {txt("comp", 50), txt("stock_type", 50), txt("stock_no", 50), txt("stock_date", 50), txt("stock_ip", 50),
          txt("stock_name", 50), txt("stock_cash", 50), dbl("stock_cash1"), dbl("stock_acct"), dbl("stock_ar"),
          dbl("stock_re"), dbl("stock_ar1"), txt("stock_invname", 50), txt("stock_invtype", 50),
          txt("stock_mail", 50), txt("stock_ivno", 50), txt("acct_type", 50), txt("acct_no", 50),
          txt("acct_date", 50), txt("acct_sale", 50), txt("acct_retype", 50), txt("acct_memo", 50),
          txt("acct_style", 255), txt("sn", 50), txt("srec_type", 50), txt("srec_no", 50)},
         {index("acct_stock_document", {"comp", "stock_type", "stock_no"}),
          index("acct_stock_settlement", {"comp", "acct_type", "acct_no"}),
          index("acct_stock_date", {"comp", "acct_date"})}}
    };
    return tables;
}

}  // namespace orbel
