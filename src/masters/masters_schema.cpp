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
        // so rows are told apart by cat_id, set when the row is made (older
        // rows get theirs when the key is added, or when first loaded).
        {QStringLiteral("catlog"),
         {txt("cat_id", 40), txt("comp", 10), txt("cat_type", 50), txt("cat_name", 255), txt("sn", 50),
          txt("car_brand", 50), integer("cat_sn"), txt("cat_value", 255), txt("cat_log", 255), txt("cat_rec", 255),
          txt("sp_type", 50)},
         {rowKeyIndex(QStringLiteral("catlog_id"), QStringLiteral("catlog"), QStringLiteral("cat_id")),
          {QStringLiteral("catlog_comp_type"), {QStringLiteral("comp"), QStringLiteral("cat_type")}, false}}},
        // The product master. item_pic holds names the program makes from the
        // company and product number, longer than the old 30 characters.
        {QStringLiteral("item"),
         {txt("comp", 10),         txt("item_no", 20),      txt("item_name", 255),   txt("item_cat", 20),
          txt("item_label", 20),   txt("item_ps", 10),      dbl("item_p0"),          dbl("item_p1"),
          dbl("item_p2"),          dbl("item_p3"),          dbl("item_p4"),          dbl("item_p5"),
          integer("item_p6"),      dbl("item_pt"),          txt("item_pts", 4),      txt("item_pic", 255),
          txt("item_date", 50),    txt("item_memo", 255),   dbl("item_cost"),        txt("item_eps", 50),
          txt("item_open", 50),    txt("item_s1", 50),      txt("item_s2", 50),      txt("item_cat1", 20),
          txt("item_s3", 255),     txt("item_chtime", 50),  txt("item_pic2", 30),    txt("item_pic3", 30),
          txt("item_pic4", 30),    txt("item_pic5", 30),    memo("item_web"),        dbl("item_mcost"),
          dbl("item_mcost1"),      dbl("item_mcost2"),      dbl("item_mcost3"),      txt("item_ename1", 255),
          txt("item_ename2", 255), dbl("item_L"),           dbl("item_W"),           dbl("item_H"),
          txt("item_lps", 50),     dbl("item_me"),          dbl("item_nw"),          dbl("item_gw"),
          txt("item_wps", 50),     dbl("item_inner"),       dbl("item_outer"),       dbl("item_cnw"),
          dbl("item_cgw"),         dbl("item_cme"),         dbl("item_prodnum"),     txt("item_mtype", 50),
          txt("item_mpart", 50),   dbl("item_rate1"),       dbl("item_rate2"),       txt("item_ratetype", 50),
          txt("item_1", 255),      txt("item_2", 255),      txt("item_3", 255),      txt("item_4", 255),
          txt("item_5", 255),      txt("item_6", 255),      dbl("item_cL"),          dbl("item_cW"),
          dbl("item_cH"),          dbl("item_bon"),         dbl("item_conv"),        txt("item_std", 50),
          txt("car_brand", 50),    txt("car_kind", 50),     txt("car_year", 50),     txt("car_memo", 50)},
         {{QStringLiteral("item_comp_no"), {QStringLiteral("comp"), QStringLiteral("item_no")}, true},
          {QStringLiteral("item_comp_cat"), {QStringLiteral("comp"), QStringLiteral("item_cat")}, false}}},
        // A product's 規格 lines; sn is renumbered on every save, so
        // rows are told apart by spec_id, set when the row is made.
        {QStringLiteral("item_spec"),
         {txt("comp", 50), txt("item_no", 50), txt("sn", 50), txt("spec_type", 50), txt("spec_memo", 50),
          txt("spec_id", 40)},
         {{QStringLiteral("item_spec_comp_no"), {QStringLiteral("comp"), QStringLiteral("item_no")}, false},
          rowKeyIndex(QStringLiteral("item_spec_id"), QStringLiteral("item_spec"), QStringLiteral("spec_id"))}},
        // Colours, sizes and storage places are filled outside the program; windows only read them.
        {QStringLiteral("item_type1"),
         {txt("comp", 50), txt("item_no", 50), txt("sn", 50), txt("item_type", 50)},
         {{QStringLiteral("item_type1_comp_no"), {QStringLiteral("comp"), QStringLiteral("item_no")}, false}}},
        {QStringLiteral("item_type2"),
         {txt("comp", 50), txt("item_no", 50), txt("sn", 50), txt("item_type", 50)},
         {{QStringLiteral("item_type2_comp_no"), {QStringLiteral("comp"), QStringLiteral("item_no")}, false}}},
        {QStringLiteral("item_store"),
         {txt("comp", 50), txt("sn", 50), txt("item_no", 50), txt("store_no", 50), txt("area", 50), dbl("item_stock")},
         {{QStringLiteral("item_store_comp_no"), {QStringLiteral("comp"), QStringLiteral("item_no"), QStringLiteral("store_no")}, false}}},
    };
    return tables;
}

}  // namespace orbel
