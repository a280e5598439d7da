#pragma once
// A small workshop for the lists: company A with three jobs, company B with
// jobs of the SAME numbers (so a join or a filter that forgets the company
// shows B's lines), and text with quotes, % and _ where criteria can hit it.
//
//   A R001 2025/03/01 C1      ABC-123  services 換機油 250, 烤漆 3000; parts P1 ×2, P2 ×1; two steps; a receipt
//   A R002 2025/03/10 C2      XYZ-789  services 換機油濾芯 150; one step; a receipt
//   A R003 2025/04/02 C'%_1   AB%_9    services O'Brien %_ 800, 煞車 800; part P1 ×1; a step "待料 '%_"
//   B R001, R002: the same numbers, plate ABC-123, amounts 999 / 111 (never in A's lists)

#include "platform/database.h"

#include <QString>
#include <QVariantMap>

namespace orbel::test::workshop {

inline const QString A = QStringLiteral("A");
inline const QString B = QStringLiteral("B");
inline const QString Hostile = QStringLiteral("C'%_1");        // a customer number
inline const QString HostilePlate = QStringLiteral("AB%_9");
inline const QString HostileItem = QStringLiteral("O'Brien %_");
inline const QString HostileState = QStringLiteral("待料 '%_");

struct Job {
    QString comp, no, date, customer, shortName, plate;
    double sum, tax, total, received, outstanding, cost1, cost2;
};

inline void addJob(const Db &db, const Job &j)
{
    db.insert(QStringLiteral("service_m"),
              {{"comp", j.comp}, {"ser_no", j.no}, {"ser_date", j.date}, {"ser_ip", j.customer},
               {"ser_name", j.shortName + QStringLiteral("股份有限公司")}, {"ser_sname", j.shortName},
               {"ser_att", QStringLiteral("陳先生")}, {"ser_tel1", "02-2345-6789"}, {"ser_mail", "a@b.tw"},
               {"ser_add", QStringLiteral("台北市中山路1號")}, {"car_no", j.plate}, {"car_brand", "TOYOTA"},
               {"car_kind", "ALTIS"}, {"ser_invtype", QStringLiteral("外加")}, {"ser_sum", j.sum}, {"ser_text", j.tax},
               {"ser_total", j.total}, {"ser_re", j.received}, {"ser_ar", j.outstanding}, {"ser_cost1", j.cost1},
               {"ser_cost2", j.cost2}, {"ser_itemno", "M-" + j.no}});
}

inline void addService(const Db &db, const QString &comp, const QString &job, const QString &sn, const QString &cat,
                       const QString &name, double price, double cost)
{
    db.insert(QStringLiteral("service_item"), {{"comp", comp}, {"ser_no", job}, {"sn", sn}, {"item_cat", cat},
                                               {"item_name", name}, {"item_p", price}, {"item_cost", cost},
                                               {"item_memo", QStringLiteral("備註") + sn}});
}

inline void addPart(const Db &db, const QString &comp, const QString &type, const QString &job, const QString &sn,
                    const QString &item, double q, double p, double cost)
{
    db.insert(QStringLiteral("stock_item"),
              {{"comp", comp}, {"stock_type", type}, {"stock_no", job}, {"stock_sn", sn}, {"item_no", item},
               {"item_name", QStringLiteral("零件") + item}, {"item_ps", QStringLiteral("個")}, {"item_q", q},
               {"item_p", p}, {"item_s", q * p}, {"item_cost", cost}, {"stock_num", -q}, {"rec_type", "S"}});
}

inline void addStep(const Db &db, const QString &comp, const QString &job, const QString &sn, const QString &date,
                    const QString &state)
{
    db.insert(QStringLiteral("service_his"), {{"comp", comp}, {"ser_no", job}, {"sn", sn}, {"ser_date", date},
                                              {"item_state", state}, {"item_user", QStringLiteral("王師傅")},
                                              {"item_memo", QStringLiteral("說明") + sn}});
}

inline void addReceipt(const Db &db, const QString &comp, const QString &job, const QString &date, double amount)
{
    db.insert(QStringLiteral("service_ar"), {{"comp", comp}, {"ser_no", job}, {"sn", "001"}, {"ser_date", date},
                                             {"ser_num", amount}, {"ser_type", QStringLiteral("現金")},
                                             {"ser_user", QStringLiteral("王小明")}, {"ser_memo", QString()}});
}

inline void open(const Db &db)
{
    const QString repair = QStringLiteral("維修");
    db.insert(QStringLiteral("company"), {{"comp_name", A}, {"comp_title", QStringLiteral("頂好汽車修護廠")},
                                          {"comp_add", QStringLiteral("台北市中山路1號")}});
    db.insert(QStringLiteral("company"), {{"comp_name", B}, {"comp_title", QStringLiteral("別家車廠")}});

    // ser_ar 10.5 and 11.5: whole, halves to even, 10 + 12.
    addJob(db, {A, "R001", "2025/03/01", "C1", QStringLiteral("甲車行"), "ABC-123", 10, 1, 11, 0.5, 10.5, 3, 2});
    addJob(db, {A, "R002", "2025/03/10", "C2", QStringLiteral("乙車行"), "XYZ-789", 13, 1, 14, 2.5, 11.5, 4, 1});
    addJob(db, {A, "R003", "2025/04/02", Hostile, QStringLiteral("丙車行"), HostilePlate, 1600, 80, 1680, 0, 1680, 500, 60});
    addJob(db, {B, "R001", "2025/03/01", "C1", QStringLiteral("別家"), "ABC-123", 999, 0, 999, 0, 999, 9, 9});
    addJob(db, {B, "R002", "2025/03/10", "C2", QStringLiteral("別家"), "ABC-123", 111, 0, 111, 0, 111, 9, 9});

    addService(db, A, "R001", "001", QStringLiteral("保養"), QStringLiteral("換機油"), 250, 90);
    addService(db, A, "R001", "002", QStringLiteral("板金"), QStringLiteral("烤漆"), 3000, 1000);
    addService(db, A, "R002", "001", QStringLiteral("保養"), QStringLiteral("換機油濾芯"), 150, 40);
    addService(db, A, "R003", "001", QStringLiteral("保養"), HostileItem, 800, 300);
    addService(db, A, "R003", "002", QStringLiteral("維修"), QStringLiteral("煞車"), 800, 200);
    addService(db, B, "R001", "001", QStringLiteral("保養"), QStringLiteral("換機油"), 999, 9);
    addService(db, B, "R002", "001", QStringLiteral("板金"), QStringLiteral("烤漆"), 111, 9);

    addPart(db, A, repair, "R001", "001", "P1", 2, 125, 60);
    addPart(db, A, repair, "R001", "002", "P2", 1, 80, 50);
    addPart(db, A, repair, "R003", "001", "P1", 1, 125, 60);
    // A sale that happens to carry a job's number is no part of it.
    addPart(db, A, QStringLiteral("銷貨"), "R001", "001", "P9", 7, 10, 5);
    addPart(db, B, repair, "R001", "001", "P1", 5, 999, 9);

    addStep(db, A, "R001", "001", "2025/03/01", QStringLiteral("進廠"));
    addStep(db, A, "R001", "002", "2025/03/03", QStringLiteral("完工"));
    addStep(db, A, "R002", "001", "2025/03/10", QStringLiteral("進廠"));
    addStep(db, A, "R003", "001", "2025/04/02", HostileState);
    addStep(db, B, "R001", "001", "2025/03/01", QStringLiteral("進廠"));

    addReceipt(db, A, "R001", "2025/03/02", 0.5);
    addReceipt(db, A, "R002", "2025/03/10", 2.5);
    addReceipt(db, B, "R001", "2025/03/02", 999);

    // The states in their order (two share a number: then by name); another kind
    // and another company's states stay out.
    for (const auto &[comp, type, sn, name] :
         {std::tuple{A, "S", "002", QStringLiteral("完工")}, std::tuple{A, "S", "001", QStringLiteral("進廠")},
          std::tuple{A, "S", "001", QStringLiteral("待料")}, std::tuple{A, "M", "000", QStringLiteral("保養")},
          std::tuple{B, "S", "000", QStringLiteral("別家狀況")}})
        db.insert(QStringLiteral("catlog"), {{"cat_id", comp + QString::fromLatin1(sn) + name}, {"comp", comp}, {"cat_type", QString::fromLatin1(type)},
                                             {"sn", QString::fromLatin1(sn)}, {"cat_name", name}});
    for (const auto &[comp, cat] : {std::pair{A, QStringLiteral("保養")}, std::pair{A, QStringLiteral("板金")},
                                    std::pair{A, QStringLiteral("保養")}, std::pair{A, QString()},
                                    std::pair{B, QStringLiteral("鈑噴")}})
        db.insert(QStringLiteral("service_list"), {{"comp", comp}, {"item_cat", cat}, {"item_name", QStringLiteral("項目")}});
}

}  // namespace orbel::test::workshop
