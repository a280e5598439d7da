#include "invoice_schema.h"

#include "invoice/tax_register.h"

namespace orbel {

const std::vector<Table> &invoiceTables()
{
    static const std::vector<Table> tables{
        // The companies a shop may invoice under (the first one is itself).
        {QStringLiteral("comp_inv"),
         {txt("comp", 50), txt("inv_name", 255), txt("inv_no", 255), txt("inv_title", 255), txt("inv_add", 255),
          txt("inv_tel", 255), txt("inv_id", 255)},
         {{QStringLiteral("comp_inv_comp_name"), {QStringLiteral("comp"), QStringLiteral("inv_name")}, true}}},
        // One row per allotted invoice number; a number is in a period's book once.
        {QStringLiteral("inv_set"),
         {txt("comp", 50), txt("inv_year", 50), txt("inv_mon", 50), txt("inv_no", 50), txt("inv_type", 50),
          txt("inv_store", 50), txt("inv_comp", 50), txt("inv_memo", 50), txt("stock_type", 50), txt("inv_date", 50)},
         {{QStringLiteral("inv_set_number"),
           {QStringLiteral("comp"), QStringLiteral("inv_year"), QStringLiteral("inv_mon"), QStringLiteral("inv_type"),
            QStringLiteral("inv_comp"), QStringLiteral("inv_no")},
           true},
          // A book's numbers by state and number: its lowest unused one is one seek.
          {QStringLiteral("inv_set_next"),
           {QStringLiteral("comp"), QStringLiteral("inv_year"), QStringLiteral("inv_mon"), QStringLiteral("inv_type"),
            QStringLiteral("inv_store"), QStringLiteral("inv_comp"), QStringLiteral("inv_memo"), QStringLiteral("inv_no")},
           false}}},
        // The tax register the bimonthly business tax return is made from. The
        // running number is the rows' key within the company.
        {QStringLiteral("inv"),
         {txt("comp", 50), integer("inv_sn"), txt("inv_ft", 255), txt("inv_st", 50), txt("inv_it", 255),
          txt("inv_type", 50), txt("inv_no", 50), txt("inv_dat", 50), txt("cus_no", 50), txt("cus_inv", 50),
          txt("cus_title", 50), txt("inv_cus", 50), integer("inv_amou"), integer("inv_tax"), integer("inv_total"),
          integer("inv_num"), txt("inv_source", 50), txt("inv_stype", 255), txt("inv_comp", 50)},
         {{QStringLiteral("inv_period"), {QStringLiteral("comp"), QStringLiteral("inv_dat"), QStringLiteral("inv_no")}, false},
          {QStringLiteral("inv_comp_sn"), {QStringLiteral("comp"), QStringLiteral("inv_sn")}, true, numberTaxRegisterRows}}},
    };
    return tables;
}

}  // namespace orbel
