/*
 * Keeps the program catalogue. A tab-separated resource built into the program is parsed once into
 * CatalogueRow values. syncCatalogue copies any shipped row that a database lacks into its
 * sampleright table. The other functions read that table back, to get a window's program name and
 * the program codes that several windows share. The lookups see the database table, not the
 * resource, so syncCatalogue must run before a newly shipped window can find its name.
 */
#include "catalogue.h"

#include <QFile>
#include <QSet>
#include <QStringList>

namespace orbel {

namespace {
// Each line is one row of 14 tab-separated fields. Blank lines and lines starting with '#' are
// skipped, a short line is padded with empty fields so every index below exists, and fields past
// the 14th are ignored. A missing resource stops the program through qFatal.
std::vector<CatalogueRow> load()
{
    std::vector<CatalogueRow> rows;
    QFile f(QStringLiteral(":/data/sampleright.tsv"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("program catalogue missing from the build");
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        QStringList v = line.split(QLatin1Char('\t'));
        while (v.size() < 14) v << QString();
        CatalogueRow r;
        r.mainitem = v[0];
        r.mainitem2 = v[1];
        r.itemname = v[2];
        r.u_prog = v[3];
        r.u_progname = v[4];
        // Fields 5 to 11 are the seven rights, in the order of kRightColumns.
        for (int i = 0; i < 7; ++i) r.rights[static_cast<size_t>(i)] = v[5 + i];
        r.class_name = v[12];
        r.form_name = v[13];
        rows.push_back(r);
    }
    return rows;
}
}  // namespace

const std::vector<CatalogueRow> &shippedCatalogue()
{
    // A function-local static, so the resource is parsed on the first call only; C++ runs this
    // initialisation once even when first calls happen concurrently.
    static const std::vector<CatalogueRow> rows = load();
    return rows;
}

// A shipped row counts as present when the database has a row with the same program code, window
// name and item name, joined with tabs into one key. Existing rows are never updated, so rights
// changed in the database are kept. Returns the number inserted, for example 3 when the resource
// gained three windows.
int syncCatalogue(const Db &db)
{
    QSet<QString> have;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select u_prog, form_name, itemname from sampleright")))
        have.insert(text(r, QStringLiteral("u_prog")) + QLatin1Char('\t') + text(r, QStringLiteral("form_name")) +
                    QLatin1Char('\t') + text(r, QStringLiteral("itemname")));
    std::vector<const CatalogueRow *> missing;
    for (const CatalogueRow &r : shippedCatalogue())
        if (!have.contains(r.u_prog + QLatin1Char('\t') + r.form_name + QLatin1Char('\t') + r.itemname))
            missing.push_back(&r);
    // When nothing is missing, no transaction is opened.
    if (missing.empty()) return 0;
    Transaction tx(db);
    for (const CatalogueRow *r : missing) {
        // user_no stays empty in catalogue rows; createStartingRows later copies rights from these
        // rows, once per program code.
        QVariantList v{r->mainitem, r->mainitem2, r->itemname, QString(), r->u_prog, r->u_progname};
        for (const QString &right : r->rights) v << right;
        v << r->class_name << r->form_name;
        db.exec(QStringLiteral("insert into sampleright (mainitem, mainitem2, itemname, user_no, u_prog, u_progname, "
                               "u_view, u_add, u_delete, u_save, u_ptint, u_lock, u_cost, class_name, form_name) "
                               "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                v);
    }
    tx.commit();
    return static_cast<int>(missing.size());
}

QString programName(const Db &db, const QString &windowName)
{
    return db.scalar(QStringLiteral("select u_progname from sampleright where form_name = ?"), {windowName}).toString();
}

// Only rows whose mainitem2 is 'pos' are considered, and the subquery keeps the codes that appear
// on more than one of them. The result is ordered by code, so rows of one code arrive together and
// each new code starts a new entry. For example, rows B04/A, B04/B, C01/X and C01/Y give two
// entries with two names each.
std::vector<SharedProgramCode> sharedProgramCodes(const Db &db)
{
    std::vector<SharedProgramCode> out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select u_prog, u_progname from sampleright where mainitem2 = 'pos' "
                                                      "and u_prog in (select u_prog from sampleright where mainitem2 = 'pos' "
                                                      "group by u_prog having count(*) > 1) order by u_prog, mainitem, itemname"))) {
        const QString code = text(r, QStringLiteral("u_prog"));
        if (out.empty() || out.back().code != code) out.push_back({code, {}});
        out.back().names << text(r, QStringLiteral("u_progname"));
    }
    return out;
}

QString sharedProgramCodesNote(const std::vector<SharedProgramCode> &shared)
{
    QStringList parts;
    // Each entry becomes its code, a space and its names joined by the ideographic comma; entries
    // are joined by semicolons.
    for (const SharedProgramCode &s : shared) parts << s.code + QStringLiteral(" ") + s.names.join(QStringLiteral("、"));
    if (parts.isEmpty()) return {};
    return QStringLiteral("共用權限: ") + parts.join(QStringLiteral("; "));
}

}  // namespace orbel
