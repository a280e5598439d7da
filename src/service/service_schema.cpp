#include "service_schema.h"

namespace orbel {

const std::vector<Table> &serviceTables()
{
    static const std::vector<Table> tables{
        // One row per repair job; its spare parts are stock_item lines of a
        // "維修" document and its money is mirrored in a stock_m row.
        {QStringLiteral("service_m"),
         {txt("comp", 50),        txt("ser_date", 50),      txt("ser_no", 50),        txt("ser_name", 50),
          txt("ser_sname", 50),   txt("ser_ip", 50),        txt("ser_att", 50),       txt("ser_tel1", 50),
          txt("ser_mobile", 50),  txt("ser_mail", 50),      txt("ser_add", 50),       dbl("ser_sum"),
          dbl("ser_text"),        dbl("ser_total"),         dbl("ser_re"),            dbl("ser_ar"),
          txt("ser_invtype", 50), dbl("ser_rate"),          txt("ser_invp", 255),     txt("ser_ivno", 50),
          txt("ser_invdate", 50), txt("ser_invtype1", 50),  txt("ser_invname", 50),   txt("ser_title", 255),
          txt("ser_cash", 50),    dbl("ser_cash1"),         txt("ser_store", 50),     txt("ser_user", 50),
          dbl("ser_cost1"),       dbl("ser_cost2"),         txt("ser_memo", 255),     txt("ser_state", 255),
          txt("ser_type", 50),    txt("ser_intime", 50),    txt("ser_outtime", 50),   txt("car_no", 50),
          txt("car_name", 255),   txt("car_brand", 50),     txt("car_kind", 50),      txt("car_type", 50),
          txt("car_color", 50),   txt("car_year", 50),      txt("car_cc", 50),        txt("engine_no", 50),
          txt("body_no", 50),     txt("car_mm", 50),        txt("ser_save", 50),      txt("ser_savetime", 50),
          txt("ser_lock", 50),    txt("ser_locktime", 50),  txt("finc_no", 50),       txt("ser_card", 50),
          txt("ser_cardno", 50),  txt("ser_itemno", 50),    txt("ser_itemname", 255), txt("ser_itemsn", 50),
          txt("ser_itemlabel", 50), txt("rent_no", 255),    txt("main_no", 255)},
         {index("service_m_number", {"comp", "ser_no"}, true), index("service_m_date", {"comp", "ser_date"}),
          index("service_m_car", {"comp", "car_no"}), index("service_m_customer", {"comp", "ser_ip"})}},
        // Labour lines; sn is renumbered at every save, so it is no identity.
        {QStringLiteral("service_item"),
         {txt("comp", 50), txt("ser_no", 50), txt("ser_date", 50), txt("sn", 50), txt("item_cat", 50),
          txt("item_name", 50), dbl("item_p"), dbl("item_cost"), txt("item_memo", 255)},
         {index("service_item_job", {"comp", "ser_no", "sn"})}},
        // Money taken at the counter for a job. ser_cash1 is text here while
        // the job keeps it as a number: readers convert it explicitly.
        {QStringLiteral("service_ar"),
         {txt("comp", 50), txt("ser_no", 50), txt("sn", 50), txt("ser_date", 50), dbl("ser_num"),
          txt("ser_type", 50), txt("ser_user", 50), txt("ser_memo", 255), txt("ser_cash", 50),
          txt("ser_cash1", 50), txt("finc_no", 50)},
         {index("service_ar_job", {"comp", "ser_no", "sn"}), index("service_ar_date", {"comp", "ser_date"})}},
        // What was done on a job, step by step.
        {QStringLiteral("service_his"),
         {txt("comp", 50), txt("ser_no", 50), txt("sn", 50), txt("ser_date", 50), txt("item_state", 50),
          txt("item_user", 50), txt("item_memo", 255)},
         {index("service_his_job", {"comp", "ser_no", "sn"})}},
        // The service price list. One category and name may appear for several
        // makes, and an imported code may repeat: neither key is unique.
        {QStringLiteral("service_list"),
         {txt("comp", 50), integer("sn"), txt("car_serno", 50), txt("item_cat", 50), txt("item_name", 50),
          dbl("item_p"), dbl("item_p1"), dbl("item_cost"), txt("car_brand", 50), txt("car_kind", 50),
          txt("car_year", 50), txt("car_memo", 50)},
         {index("service_list_item", {"comp", "item_cat", "item_name"}),
          index("service_list_code", {"comp", "car_serno"})}},
        // Maintenance packages: templates of parts and services for a job.
        {QStringLiteral("maintain_m"),
         {txt("comp", 50), txt("main_no", 50), txt("main_name", 50), txt("main_brand", 50), txt("main_kind", 50),
          txt("main_memo", 50)},
         {index("maintain_m_code", {"comp", "main_no"}, true)}},
        {QStringLiteral("maintain_item"),
         {txt("comp", 50), txt("main_no", 50), txt("main_type", 50), integer("sn"), txt("item_no", 50),
          txt("item_name", 50), txt("item_cat", 50), dbl("item_q"), dbl("item_p"), dbl("item_num")},
         {index("maintain_item_package", {"comp", "main_no", "main_type", "sn"})}},
        // The vehicle register, one row a number plate.
        {QStringLiteral("car"),
         {txt("comp", 50),      txt("car_no", 50),     txt("cus_no", 50),     txt("cus_name", 50),
          txt("cus_id", 50),    txt("cus_class", 50),  txt("use_type", 50),   txt("cus_tel1", 50),
          txt("cus_tel2", 50),  txt("cus_att", 50),    txt("cus_add", 50),    txt("plate_date", 50),
          txt("car_brand", 50), txt("car_kind", 50),   txt("car_type", 50),   txt("car_year", 50),
          txt("car_color", 50), txt("car_cc", 50),     txt("car_mm", 50),     txt("engine_no", 50),
          txt("body_no", 50),   txt("car_pic", 50),    txt("comp_name", 50),  txt("comp_inv", 50),
          txt("comp_add", 50),  txt("comp_tel", 50),   txt("comp_fax", 50),   txt("ins_comp", 50),
          txt("ins_kind", 50),  txt("ins_amount", 50), txt("memo", 50)},
         {index("car_plate", {"comp", "car_no"}, true), index("car_owner", {"comp", "cus_no"})}},
        // Print settings of a slip, one row per company and document word.
        {QStringLiteral("report"),
         {txt("comp", 50),  txt("rep_type", 50), txt("rep_no", 50),  txt("rep_memo", 255), txt("rep_file", 50),
          txt("set1", 50),  txt("set2", 50),     txt("set3", 50),    txt("set4", 50),      txt("set5", 50),
          txt("set6", 50),  txt("set7", 50),     txt("set8", 50),    txt("set9", 50),      txt("set10", 50),
          txt("set11", 50), txt("set12", 50),    txt("set13", 50),   txt("set14", 50),     txt("set15", 50)},
         {index("report_type", {"comp", "rep_type"}, true)}},
    };
    return tables;
}

}  // namespace orbel
