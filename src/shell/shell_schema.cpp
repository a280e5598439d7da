#include "shell_schema.h"

namespace orbel {

namespace {
Index unique(const char *name, QStringList cols) { return {QString::fromLatin1(name), std::move(cols), true}; }
Index plain(const char *name, QStringList cols) { return {QString::fromLatin1(name), std::move(cols), false}; }

std::vector<Table> buildShellTables()
{
    std::vector<Table> t;
    t.push_back({QStringLiteral("syslog"),
                 {txt("log_comp", 50), txt("rec_no", 50), txt("rec_date", 50), txt("rec_type", 50), txt("log_date", 50),
                  txt("log_time", 50), txt("log_type", 50), txt("log_user", 50)},
                 {plain("syslog_comp_date", {QStringLiteral("log_comp"), QStringLiteral("log_date")})}});
    t.push_back({QStringLiteral("myfavor"),
                 {txt("comp_no", 255), txt("user_no", 255), integer("sn"), txt("itemname", 255), txt("u_progname", 255),
                  txt("u_prog", 255), txt("out_path", 255), txt("out_p", 255)},
                 {plain("myfavor_user", {QStringLiteral("comp_no"), QStringLiteral("user_no")})}});
    // The to-do list; rows have no key of their own and are found again by the engine's row address.
    t.push_back({QStringLiteral("schedule"),
                 {txt("comp", 255), txt("sch_date", 50), txt("sch_time1", 50), txt("sch_time2", 255), txt("sch_ip", 50),
                  txt("sch_cus", 50), txt("sch_att", 50), txt("sch_tel", 50), txt("sch_title", 50), memo("sch_memo"),
                  txt("sch_hit", 50), txt("sch_cat", 50), txt("sch_item", 50), txt("sch_user", 50), txt("pet_no", 255),
                  txt("pet_name", 255)},
                 {plain("schedule_comp_date", {QStringLiteral("comp"), QStringLiteral("sch_date")})}});
    // user_pas holds an Argon2id hash, far longer than the old 10 characters.
    t.push_back({QStringLiteral("account"),
                 {txt("comp", 10), txt("user_no", 10), txt("user_name", 50), txt("user_pas", 255), txt("user_tel", 50),
                  txt("user_memo", 50), txt("user_part", 50), txt("user_area", 50), txt("user_store", 50),
                  txt("emp_no", 255)},
                 {unique("account_comp_user", {QStringLiteral("comp"), QStringLiteral("user_no")})}});
    t.push_back({QStringLiteral("acctright"),
                 {txt("comp", 50), txt("user_no", 50), txt("u_prog", 50), txt("u_progname", 50), txt("u_view", 50),
                  txt("u_add", 50), txt("u_delete", 50), txt("u_save", 50), txt("u_ptint", 50), txt("u_lock", 50),
                  txt("u_cost", 50), txt("u_s1", 50), txt("u_s2", 50), txt("u_s3", 50), txt("mainitem", 50)},
                 {unique("acctright_comp_user_prog",
                         {QStringLiteral("comp"), QStringLiteral("user_no"), QStringLiteral("u_prog")})}});
    t.push_back({QStringLiteral("sampleright"),
                 {txt("mainitem", 50), txt("mainitem2", 50), txt("itemname", 50), txt("user_no", 50), txt("u_prog", 50),
                  txt("u_progname", 50), txt("u_view", 50), txt("u_add", 50), txt("u_delete", 50), txt("u_save", 50),
                  txt("u_ptint", 50), txt("u_lock", 50), txt("u_cost", 50), txt("class_name", 50),
                  txt("form_name", 50)},
                 {plain("sampleright_form", {QStringLiteral("form_name")})}});
    t.push_back({QStringLiteral("company"),
                 {txt("comp_name", 12),   txt("comp_title", 50),   txt("comp_tel", 50),     txt("comp_add", 50),
                  txt("comp_web", 50),    txt("comp_mail", 50),    txt("comp_fax", 50),     txt("comp_title2", 255),
                  txt("comp_add2", 255),  txt("comp_invno", 50),   txt("comp_invadd", 50),  txt("comp_cur", 50),
                  txt("comp_invtype", 255), txt("pos1", 255),      txt("pos2", 255),        txt("pos3", 255),
                  txt("pos4", 255),       txt("comp_inv", 255),    txt("comp_key", 255),    dbl("comp_option"),
                  dbl("comp_K"),          dbl("comp_H"),           txt("acct_mono1", 255),  txt("acct_mono2", 255),
                  txt("stock_meno1", 255), txt("stock_meno2", 255), txt("stock_meno3", 255), txt("order_meno1", 255),
                  txt("order_meno2", 255), txt("order_meno3", 255), txt("indus_meno1", 255), txt("indus_meno2", 255),
                  txt("indus_meno3", 255), memo("check_meno"),     txt("acct_lock", 50),    txt("stock_lock", 50),
                  integer("comp_no")},
                 {unique("company_name", {QStringLiteral("comp_name")})}});
    t.push_back({QStringLiteral("sysset"),
                 {txt("comp", 50), txt("sysname", 50), txt("sysno", 50), txt("sysval", 50), txt("sysset1", 50),
                  txt("sysset2", 50), txt("sysshow", 50), txt("sysmemo", 50)},
                 {unique("sysset_comp_no", {QStringLiteral("comp"), QStringLiteral("sysno")})}});
    t.push_back({QStringLiteral("cuery"),
                 {txt("comp", 10), txt("cuery_no", 10), dbl("cuery_num"), txt("cuery_coun", 50), integer("cuery_dec"),
                  txt("cuery_for", 50), txt("cuery_for2", 50)},
                 {unique("cuery_comp_no", {QStringLiteral("comp"), QStringLiteral("cuery_no")})}});
    t.push_back({QStringLiteral("trade_set"),
                 {txt("comp", 50), txt("quot", 50), txt("order", 50), txt("pro", 50), txt("inv", 50), txt("set1", 50),
                  txt("set2", 50), txt("set3", 50)},
                 {unique("trade_set_comp", {QStringLiteral("comp")})}});
    return t;
}
}  // namespace

const std::vector<Table> &shellTables()
{
    static const std::vector<Table> tables = buildShellTables();
    return tables;
}

}  // namespace orbel
