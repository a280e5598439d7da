#include "masters_schema.h"

namespace orbel {

const std::vector<Table> &mastersTables()
{
    static const std::vector<Table> tables{
        {QStringLiteral("store"),
         {txt("comp", 10), txt("store_no", 20), txt("store_user", 50), txt("store_add", 50), txt("store_tel", 50),
          txt("store_ip", 50)},
         {{QStringLiteral("store_comp_no"), {QStringLiteral("comp"), QStringLiteral("store_no")}, true}}},
        {QStringLiteral("custom"),
         {txt("comp", 10),          txt("cus_type", 50),     txt("cus_no", 15),       txt("cus_fname", 50),
          txt("cus_name", 40),      txt("cus_date", 10),     txt("cus_add", 255),     txt("cus_add1", 255),
          txt("cus_tel1", 20),      txt("cus_tel2", 20),     txt("cus_fax", 20),      txt("cus_att", 120),
          txt("cus_inv", 10),       txt("cus_title", 255),   txt("cus_mail", 50),     txt("cus_text", 50),
          txt("cus_level", 50),     txt("cus_ctype", 50),    txt("cus_id", 255),      dbl("cus_rate"),
          txt("cus_area", 50),      txt("cus_1", 50),        txt("cus_acctdate", 50), txt("cus_acctbase", 50),
          txt("cus_sale", 50),      txt("cus_chtime", 50),   memo("cus_memo"),        memo("cus_acct"),
          txt("cus_web", 50),       txt("cus_source", 50),   txt("cus_biz", 50),      txt("cus_mery", 50),
          txt("cus_birth", 50),     txt("cus_moible", 50),   txt("cus_mailtype", 50), txt("cus_acctype", 50),
          txt("cus_acctday", 50),   txt("cus_bank1", 50),    txt("cus_bank2", 50),    txt("cus_2", 50),
          dbl("cus_dis")},
         {{QStringLiteral("custom_comp_no"), {QStringLiteral("comp"), QStringLiteral("cus_no")}, true},
          {QStringLiteral("custom_comp_type"), {QStringLiteral("comp"), QStringLiteral("cus_type")}, false}}},
        // Values repeat legitimately (phrases of two groups, models of two makes),
        // so rows are told apart by cat_id, set when the row is made.
        {QStringLiteral("catlog"),
         {txt("cat_id", 40), txt("comp", 10), txt("cat_type", 50), txt("cat_name", 255), txt("sn", 50),
          txt("car_brand", 50), integer("cat_sn"), txt("cat_value", 255), txt("cat_log", 255), txt("cat_rec", 255),
          txt("sp_type", 50)},
         {{QStringLiteral("catlog_id"), {QStringLiteral("cat_id")}, true},
          {QStringLiteral("catlog_comp_type"), {QStringLiteral("comp"), QStringLiteral("cat_type")}, false}}},
    };
    return tables;
}

}  // namespace orbel
