// The template model and the checks that need the whole of it.

#include "platform/report/template.h"

#include <algorithm>

namespace orbel::report {

// The band names used in the messages of checkTemplate; an out-of-range value gives an empty
// string.
QString bandTypeName(BandType t)
{
    switch (t) {
    case BandType::ReportTitle: return QStringLiteral("reportTitle");
    case BandType::PageHeader: return QStringLiteral("pageHeader");
    case BandType::ColumnHeader: return QStringLiteral("columnHeader");
    case BandType::GroupHeader: return QStringLiteral("groupHeader");
    case BandType::MasterData: return QStringLiteral("masterData");
    case BandType::DetailData: return QStringLiteral("detailData");
    case BandType::GroupFooter: return QStringLiteral("groupFooter");
    case BandType::Summary: return QStringLiteral("summary");
    case BandType::PageFooter: return QStringLiteral("pageFooter");
    }
    return {};
}

const BandDef *ReportTemplate::band(BandType t) const
{
    // The first band of the type in file order, or null. checkTemplate makes sure that types meant
    // to occur once have at most one band.
    const auto it = std::find_if(bands.begin(), bands.end(), [&](const BandDef &b) { return b.type == t; });
    return it == bands.end() ? nullptr : &*it;
}

std::vector<const BandDef *> ReportTemplate::bandsOf(BandType t) const
{
    std::vector<const BandDef *> out;
    for (const BandDef &b : bands) {
        if (b.type == t)
            out.push_back(&b);
    }
    return out;
}

// On failure only *error is set, when error is not null; bands checked or named before the failure
// stay as they were changed.
bool checkTemplate(ReportTemplate &t, QString *error)
{
    auto fail = [&](int line, const QString &what) {
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(t.fileName).arg(line).arg(what);
        return false;
    };
    // groupHeader and groupFooter are left out because a template may hold one of each per group.
    for (const BandType once : {BandType::ReportTitle, BandType::PageHeader, BandType::ColumnHeader, BandType::MasterData,
                                BandType::DetailData, BandType::Summary, BandType::PageFooter}) {
        const auto all = t.bandsOf(once);
        if (all.size() > 1)
            return fail(all[1]->line, QStringLiteral("a second %1 band").arg(bandTypeName(once)));
    }
    // master is found before the loop, so a masterData band later in the file still satisfies the
    // bands before it.
    const BandDef *master = t.band(BandType::MasterData);
    std::vector<BandDef *> headers, footers;
    for (BandDef &b : t.bands) {
        if (b.type == BandType::GroupHeader) {
            headers.push_back(&b);
            if (b.group.isEmpty())
                b.group = QStringLiteral("group%1").arg(headers.size());
        } else if (b.type == BandType::GroupFooter) {
            footers.push_back(&b);
        }
        const bool needsMaster = b.type == BandType::GroupHeader || b.type == BandType::GroupFooter
            || b.type == BandType::DetailData;
        if (needsMaster && !master)
            return fail(b.line, QStringLiteral("a %1 band needs a masterData band").arg(bandTypeName(b.type)));
        if (needsMaster && t.isLabelSheet())
            return fail(b.line, QStringLiteral("label sheets take no %1 band").arg(bandTypeName(b.type)));
    }
    // Group names are compared only after every header has one.
    for (size_t i = 0; i < headers.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (headers[j]->group == headers[i]->group)
                return fail(headers[i]->line, QStringLiteral("a second group named %1").arg(headers[i]->group));
        }
    }
    for (size_t i = 0; i < footers.size(); ++i) {
        BandDef &f = *footers[i];
        if (f.group.isEmpty()) {
            // An unnamed footer takes the name of the only header. With no header or with two, it
            // cannot be matched, so it fails.
            if (headers.size() != 1)
                return fail(f.line, QStringLiteral("a groupFooter band needs group= when there is not exactly one groupHeader"));
            f.group = headers.front()->group;
        }
        if (std::none_of(headers.begin(), headers.end(), [&](const BandDef *h) { return h->group == f.group; }))
            return fail(f.line, QStringLiteral("no groupHeader named %1").arg(f.group));
        // At most one footer per group, however the name was reached.
        for (size_t j = 0; j < i; ++j) {
            if (footers[j]->group == f.group)
                return fail(f.line, QStringLiteral("a second groupFooter for group %1").arg(f.group));
        }
    }
    // Label cells have a fixed size, so a stretching masterData band is refused there.
    if (t.isLabelSheet() && master && master->stretch)
        return fail(master->line, QStringLiteral("a label's masterData band cannot stretch"));
    return true;
}

}  // namespace orbel::report
