/*
 * Describes the money tables as a list of Table values, each a name, its columns (text of width
 * 50, doubles or a memo) and its indexes, and hands that one list out by reference. Nothing here
 * reads or writes data; the list only says what the tables look like.
 */
#include "accounts_schema.h"

namespace orbel {

// The list is a function-local static, built once on the first call and shared by every caller
// afterwards, so callers get the same vector each time and no copy is made.
const std::vector<Table> &accountsTables()
{
    // Only acct_m's number index is declared with the extra true argument, matching its comment
    // that a number is unique per company and kind. A second settlement of the same kind and
    // number in one company is what the save's retry in settlement_save.cpp expects to fail at the
    // database. The other indexes, such as the checks and transfers keyed by comp, acct_type,
    // acct_no and sn, take no such flag.
    static const std::vector<Table> tables{
        // One row per settlement; numbered per company and kind, so the number is unique there.
        {QStringLiteral("acct_m"),
         {txt("comp", 50), txt("acct_type", 50), txt("acct_no", 50), txt("acct_date", 50), txt("acct_ip", 50),
          txt("acct_name", 50), txt("acct_sname", 50), txt("acct_att", 50), txt("acct_sale", 50),
          txt("acct_cuery", 50), txt("acct_cuery1", 50), dbl("acct_cash"), dbl("acct_checknum"), dbl("acct_bank"),
          dbl("acct_other"), dbl("acct_over"), dbl("acct_tover"), dbl("acct_money"), dbl("acct_ar"), dbl("acct_re"),
          txt("acct_check", 50), txt("acct_checkdate", 50), txt("acct_project", 50), memo("acct_memo"),
          txt("acct_save", 50), txt("acct_savetime", 50), txt("acct_lock", 50), txt("acct_locktime", 50),
          txt("finc_no", 50)},
         {index("acct_m_number", {"comp", "acct_type", "acct_no"}, true),
          index("acct_m_date", {"comp", "acct_type", "acct_date"})}},
        // Checks of a settlement.
        {QStringLiteral("acct_check"),
         {txt("comp", 50), txt("acct_type", 50), txt("acct_no", 50), txt("sn", 50), txt("acct_checkno", 50),
          txt("acct_checkdate", 50), dbl("acct_checknum"), txt("acct_checkmeno", 50), txt("acct_checktype", 50),
          txt("ch_nbid", 50), txt("ch_nbname", 50), txt("ch_nbacc", 50), txt("acct_ip", 50), txt("acct_name", 50),
          txt("acct_cuery", 50), txt("acct_acctno", 50), txt("finc_no", 50)},
         {index("acct_check_settlement", {"comp", "acct_type", "acct_no", "sn"})}},
        // Bank transfers of a settlement.
        {QStringLiteral("acct_bank"),
         {txt("comp", 50), txt("acct_type", 50), txt("acct_no", 50), txt("sn", 50), txt("acct_bankdate", 50),
          txt("acct_bankno", 50), txt("acct_bankmeno", 50), dbl("acct_banknum"), dbl("acct_cost"),
          txt("acct_bank1", 50), txt("acct_bank2", 50), txt("acct_banktype", 50), txt("acct_ip", 50),
          txt("acct_name", 50), txt("acct_cuery", 50), txt("acct_acctno", 50), txt("finc_no", 50)},
         {index("acct_bank_settlement", {"comp", "acct_type", "acct_no", "sn"})}},
        // Money taken in advance on an order.
        {QStringLiteral("acct_over"),
         {txt("comp", 50), txt("acct_type", 50), txt("stock_type", 50), txt("rec_no", 50), txt("rec_type", 50),
          txt("acct_date", 50), txt("sn", 50), dbl("acct_over"), txt("acct_retype", 50), txt("acct_sale", 50),
          txt("acct_memo", 50), txt("acct_cuery", 50), dbl("acct_cuery1"), txt("acct_no", 50), txt("acct_ip", 50),
          txt("acct_name", 50), txt("acct_iptype", 50), dbl("acct_tover"), dbl("acct_tover1"), dbl("acct_over1"),
          txt("finc_no", 50)},
         {index("acct_over_order", {"comp", "stock_type", "rec_no", "sn"})}},
        // The company's own bank accounts (read only; looked up by code prefix).
        {QStringLiteral("bank"),
         {txt("comp", 50), txt("bank_no", 50), txt("bank_type", 50), txt("bank_cur", 50), txt("bank_name", 50),
          txt("bank_acc", 50), txt("finc_acc", 50)},
         {index("bank_comp_no", {"comp", "bank_no"})}},
        // Drawee banks, shared by all companies and edited by hand in a grid.
        {QStringLiteral("not_bank"),
         {txt("comp", 50), txt("not_type", 50), txt("not_no", 50), txt("not_name", 50), txt("not_date", 50),
          txt("not_add", 50), txt("not_tel", 50)},
         {index("not_bank_no", {"not_no"})}},
    };
    // A reference to the static is returned, so it stays valid for the life of the program.
    return tables;
}

}  // namespace orbel
