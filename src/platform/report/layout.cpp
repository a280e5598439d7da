#include "platform/report/layout.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace orbel::report::detail {

namespace {

constexpr double kFitSlackMm = 1e-6;  // sums of band heights must not miss a page by rounding

// One band to print, in report order.
struct Event {
    const BoundBand *band = nullptr;
    qsizetype masterRow = -1;
    qsizetype detailRow = -1;
    int line = 0;             // [Line]
    int level = -1, occ = -1; // group bands: which group
    size_t blockEnd = 0;      // keepTogether: events [this, blockEnd) share a page
};

struct Group {
    std::vector<Accumulator> accs;
};

// Header items whose page totals are known only when the page ends.
struct Late {
    size_t item;
    const BoundObject *object;
    qsizetype masterRow;
    int line;
};

class Layout {
public:
    explicit Layout(const BoundReport &r)
        : r_(r), t_(*r.tpl), ds_(*r.datasets), keys_(r.binder->accKeys().size()), rows_(ds_.size(), -1)
    {
        for (size_t i = 0; i < ds_.size(); ++i)
            base_.push_back(ds_[i].rowCount() > 0 ? 0 : -1);  // datasets without a band show their first row
    }

    std::optional<ReportDocument> run(QString *error);

private:
    void collect();
    void addRow(std::vector<Accumulator> &accs, qsizetype master, const std::vector<qsizetype> *details) const;
    void setRows(qsizetype master, qsizetype detail);
    EvalContext context(int line, const std::vector<Accumulator> *accs) const;
    const std::vector<Accumulator> *scopeOf(const Event &e, std::vector<Accumulator> &scratch) const;
    double heightOf(size_t i);
    double bandHeight(const BoundBand &b, const EvalContext &c) const;
    double grownHeight(const BoundObject &o, const QString &text) const;
    void placeEvent(size_t i, double x);
    void place(const BoundBand &b, double x, double y, double h, const EvalContext &c, bool late);
    bool picture(const BoundObject &o, QImage &out);
    void newPage(qsizetype nextMaster);
    void finishPage();
    bool fits(double h) const { return y_ + h <= bottom_ + kFitSlackMm; }
    bool bodyEmpty() const { return y_ <= bodyTop_ + kFitSlackMm; }
    void runBands();
    void runLabels();

    const BoundReport &r_;
    const ReportTemplate &t_;
    const std::vector<Dataset> &ds_;
    const size_t keys_;
    std::vector<qsizetype> base_, rows_;
    std::vector<const std::vector<qsizetype> *> details_;  // per master row
    QHash<QString, std::vector<qsizetype>> detailsByKey_;
    std::vector<Accumulator> reportAccs_, pageAccs_;
    std::vector<std::vector<Group>> groups_;  // per level
    std::vector<Event> events_;
    std::vector<double> heights_;

    ReportDocument doc_;
    int pageNo_ = 0;
    double y_ = 0, bodyTop_ = 0, bottom_ = 0;
    qsizetype lastMaster_ = -1;
    std::vector<Late> lates_;
    std::vector<std::pair<size_t, size_t>> totalPageItems_;
    QHash<QString, QImage> pictures_;
    QString error_;
};

void Layout::addRow(std::vector<Accumulator> &accs, qsizetype master, const std::vector<qsizetype> *details) const
{
    r_.binder->addRow(accs, r_.masterDataset, master);
    if (details) {
        for (qsizetype d : *details)
            r_.binder->addRow(accs, r_.detailDataset, d);
    }
}

// Detail rows per master row, the groups and the totals of the report and of
// each group, all before layout so headers can show what follows them.
void Layout::collect()
{
    reportAccs_.assign(keys_, {});
    if (!r_.master)
        return;
    const Dataset &master = ds_[size_t(r_.masterDataset)];
    const qsizetype n = master.rowCount();
    if (r_.detail) {
        const Dataset &d = ds_[size_t(r_.detailDataset)];
        for (qsizetype i = 0; i < d.rowCount(); ++i)
            detailsByKey_[d.value(i, r_.detailKeyColumn).toString()].push_back(i);
    }
    details_.assign(size_t(n), nullptr);
    const size_t levels = r_.groupHeaders.size();
    groups_.assign(levels, {});
    std::vector<QString> keys(levels);
    std::vector<size_t> open(levels, 0);  // event index of each level's header
    for (qsizetype row = 0; row < n; ++row) {
        if (r_.detail) {
            const auto it = detailsByKey_.constFind(master.value(row, r_.masterKeyColumn).toString());
            details_[size_t(row)] = it == detailsByKey_.cend() ? nullptr : &*it;
        }
        setRows(row, -1);
        size_t changed = row == 0 ? 0 : levels;
        for (size_t l = 0; l < levels; ++l) {
            const QString k = evaluate(r_.groupHeaders[l].condition, context(0, nullptr), QString());
            if (changed == levels && k != keys[l])
                changed = l;
            keys[l] = k;
        }
        auto closeGroups = [&](size_t from, qsizetype lastRow) {
            for (size_t l = levels; l-- > from;) {
                if (r_.groupFooters[l]) {
                    Event e{&*r_.groupFooters[l], lastRow, -1, int(lastRow + 1), int(l), int(groups_[l].size() - 1), 0};
                    events_.push_back(e);
                }
                events_[open[l]].blockEnd = events_.size();
            }
        };
        if (row > 0)
            closeGroups(changed, row - 1);
        for (size_t l = changed; l < levels; ++l) {
            groups_[l].push_back(Group{std::vector<Accumulator>(keys_)});
            open[l] = events_.size();
            events_.push_back(Event{&r_.groupHeaders[l], row, -1, int(row + 1), int(l), int(groups_[l].size() - 1), 0});
        }
        const size_t masterEvent = events_.size();
        events_.push_back(Event{&*r_.master, row, -1, int(row + 1), -1, -1, 0});
        if (const auto *ds = details_[size_t(row)]) {
            int line = 0;
            for (qsizetype d : *ds)
                events_.push_back(Event{&*r_.detail, row, d, ++line, -1, -1, 0});
        }
        events_[masterEvent].blockEnd = events_.size();
        if (keys_ > 0) {
            addRow(reportAccs_, row, details_[size_t(row)]);
            for (size_t l = 0; l < levels; ++l)
                addRow(groups_[l].back().accs, row, details_[size_t(row)]);
        }
        if (row == n - 1)
            closeGroups(0, row);
    }
}

void Layout::setRows(qsizetype master, qsizetype detail)
{
    rows_ = base_;
    if (r_.masterDataset >= 0)
        rows_[size_t(r_.masterDataset)] = master;
    if (r_.detailDataset >= 0)
        rows_[size_t(r_.detailDataset)] = detail;
}

EvalContext Layout::context(int line, const std::vector<Accumulator> *accs) const
{
    EvalContext c;
    c.datasets = &ds_;
    c.rows = &rows_;
    c.accs = accs;
    c.page = pageNo_;
    c.line = line;
    c.date = r_.date;
    c.time = r_.time;
    return c;
}

const std::vector<Accumulator> *Layout::scopeOf(const Event &e, std::vector<Accumulator> &scratch) const
{
    if (!e.band->usesAggregates)
        return nullptr;
    switch (e.band->def->type) {
    case BandType::GroupHeader:
    case BandType::GroupFooter:
        return &groups_[size_t(e.level)][size_t(e.occ)].accs;
    case BandType::MasterData:
        scratch.assign(keys_, {});
        addRow(scratch, e.masterRow, details_[size_t(e.masterRow)]);
        return &scratch;
    case BandType::DetailData:
        scratch.assign(keys_, {});
        r_.binder->addRow(scratch, r_.detailDataset, e.detailRow);
        return &scratch;
    default:
        return &reportAccs_;
    }
}

double Layout::grownHeight(const BoundObject &o, const QString &text) const
{
    const double toPx = kMeasureDpi / 25.4;
    // Measured a little narrower than it paints: a screen or printer of
    // coarser dots sets the same text slightly wider, and a line that only
    // just fits here would wrap there onto a line no height was kept for.
    const QRectF box(0, 0, o.def->rectMm.width() * toPx * 0.97, 1e7);
    const double h = o.metrics->boundingRect(box, textFlags(o.style), text).height() / toPx;
    return std::max(o.def->rectMm.height(), h);
}

double Layout::bandHeight(const BoundBand &b, const EvalContext &c) const
{
    double h = b.def->heightMm;
    if (!b.grows)
        return h;
    for (const BoundObject &o : b.objects) {
        if (o.metrics)
            h = std::max(h, o.def->rectMm.y() + grownHeight(o, evaluate(o.expr, c, o.mask)));
    }
    return h;
}

double Layout::heightOf(size_t i)
{
    if (heights_[i] >= 0)
        return heights_[i];
    const Event &e = events_[i];
    if (!e.band->grows)
        return heights_[i] = e.band->def->heightMm;
    std::vector<Accumulator> scratch;
    setRows(e.masterRow, e.detailRow);
    return heights_[i] = bandHeight(*e.band, context(e.line, scopeOf(e, scratch)));
}

bool Layout::picture(const BoundObject &o, QImage &out)
{
    if (o.pictureDataset < 0) {
        out = o.image;
        return true;
    }
    const qsizetype row = rows_[size_t(o.pictureDataset)];
    const QVariant v = ds_[size_t(o.pictureDataset)].value(row, o.pictureColumn);
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        if (bytes.isEmpty())
            return true;
        out = QImage::fromData(bytes);
        if (out.isNull())
            error_ = QStringLiteral("the picture in %1.%2 (row %3) cannot be read in %4")
                         .arg(ds_[size_t(o.pictureDataset)].name(), o.def->pictureField).arg(row + 1).arg(o.where);
        return !out.isNull();
    }
    const QString name = v.toString().trimmed();
    if (name.isEmpty())
        return true;
    const QString path = QFileInfo(name).isAbsolute() ? name : QDir(t_.folder).filePath(name);
    auto it = pictures_.find(path);
    if (it == pictures_.end())
        it = pictures_.insert(path, QImage(path));  // one copy per file, shared by every item
    out = *it;
    if (out.isNull())
        error_ = QStringLiteral("cannot read picture %1 in %2").arg(path, o.where);
    return !out.isNull();
}

void Layout::place(const BoundBand &b, double x, double y, double h, const EvalContext &c, bool late)
{
    Page &page = doc_.pages.back();
    for (const BoundObject &o : b.objects) {
        const ObjectDef &d = *o.def;
        PageItem it;
        it.rectMm = d.rectMm.translated(x, y);
        it.penWidthMm = d.penWidthMm;
        it.penColour = d.penColour;
        const double toBottom = h - d.rectMm.y();
        switch (d.kind) {
        case ObjectDef::Kind::Text: {
            const bool isLate = late && o.expr.usesAggregates;
            it.text = evaluate(o.expr, c, o.mask);
            if (it.text.isEmpty() && !d.frame && !d.fill.isValid() && !isLate)
                continue;  // nothing to draw keeps long reports light
            if (o.metrics)
                it.rectMm.setHeight(std::max(d.rectMm.height(), std::min(grownHeight(o, it.text), toBottom)));
            if (d.toBandBottom)
                it.rectMm.setHeight(std::max(it.rectMm.height(), toBottom));
            it.style = o.style;
            it.frame = d.frame;
            it.fill = d.fill;
            if (isLate)
                lates_.push_back(Late{page.items.size(), &o, r_.masterDataset >= 0 ? rows_[size_t(r_.masterDataset)] : -1, c.line});
            if (o.expr.usesTotalPages)
                totalPageItems_.emplace_back(doc_.pages.size() - 1, page.items.size());
            break;
        }
        case ObjectDef::Kind::Line:
            it.kind = PageItem::Kind::Line;
            if (d.toBandBottom) {
                // The lower end reaches the band's bottom, so column rules join up.
                if (d.rectMm.bottom() >= d.rectMm.top())
                    it.rectMm.setBottom(y + h);
                else
                    it.rectMm.setTop(y + h);
            }
            break;
        case ObjectDef::Kind::Box:
            it.kind = PageItem::Kind::Box;
            it.fill = d.fill;
            if (d.toBandBottom)
                it.rectMm.setHeight(std::max(d.rectMm.height(), toBottom));
            break;
        case ObjectDef::Kind::Picture:
            it.kind = PageItem::Kind::Image;
            it.keepAspect = d.keepAspect;
            if (!picture(o, it.image))
                return;
            if (it.image.isNull())
                continue;
            break;
        case ObjectDef::Kind::Barcode:
            it.kind = PageItem::Kind::Barcode;
            it.barcodeType = d.barcodeType;
            it.barcodeText = d.showText;
            it.barcodeData = evaluate(o.expr, c, QString());
            if (it.barcodeData.isEmpty())
                continue;
            break;
        }
        page.items.push_back(std::move(it));
    }
}

void Layout::newPage(qsizetype nextMaster)
{
    if (pageNo_ > 0)
        finishPage();
    doc_.pages.emplace_back();
    ++pageNo_;
    pageAccs_.assign(keys_, {});
    lates_.clear();
    y_ = t_.marginTopMm;
    const double x = t_.marginLeftMm;
    if (pageNo_ == 1 && r_.title) {
        setRows(r_.master && ds_[size_t(r_.masterDataset)].rowCount() > 0 ? 0 : -1, -1);
        const EvalContext c = context(1, &reportAccs_);
        const double h = bandHeight(*r_.title, c);
        place(*r_.title, x, y_, h, c, false);
        y_ += h;
    }
    for (const auto *b : {&r_.pageHeader, &r_.columnHeader}) {
        if (!*b)
            continue;
        setRows(nextMaster, -1);
        const EvalContext c = context(int(nextMaster + 1), &pageAccs_);
        const double h = bandHeight(**b, c);
        place(**b, x, y_, h, c, true);
        y_ += h;
    }
    bodyTop_ = y_;
    bottom_ = t_.pageSizeMm.height() - t_.marginBottomMm - (r_.pageFooter ? r_.pageFooter->def->heightMm : 0);
}

void Layout::finishPage()
{
    Page &page = doc_.pages.back();
    for (const Late &l : lates_) {
        setRows(l.masterRow, -1);
        page.items[l.item].text = evaluate(l.object->expr, context(l.line, &pageAccs_), l.object->mask);
    }
    lates_.clear();
    if (r_.pageFooter) {
        setRows(lastMaster_, -1);
        const double h = r_.pageFooter->def->heightMm;
        place(*r_.pageFooter, t_.marginLeftMm, t_.pageSizeMm.height() - t_.marginBottomMm - h, h,
              context(int(lastMaster_ + 1), &pageAccs_), false);
    }
}

void Layout::placeEvent(size_t i, double x)
{
    const Event &e = events_[i];
    const double h = heightOf(i);
    std::vector<Accumulator> scratch;
    setRows(e.masterRow, e.detailRow);
    place(*e.band, x, y_, h, context(e.line, scopeOf(e, scratch)), false);
    y_ += h;
    if (e.band->def->type == BandType::MasterData || e.band->def->type == BandType::DetailData)
        lastMaster_ = e.masterRow;
    if (keys_ > 0 && e.band->def->type == BandType::MasterData)
        r_.binder->addRow(pageAccs_, r_.masterDataset, e.masterRow);
    if (keys_ > 0 && e.band->def->type == BandType::DetailData)
        r_.binder->addRow(pageAccs_, r_.detailDataset, e.detailRow);
}

void Layout::runBands()
{
    newPage(events_.empty() ? -1 : events_.front().masterRow);
    for (size_t i = 0; i < events_.size() && error_.isEmpty(); ++i) {
        const Event &e = events_[i];
        const BandDef &def = *e.band->def;
        const double h = heightOf(i);
        if (def.startNewPage && !bodyEmpty())
            newPage(e.masterRow);
        if (def.keepTogether && e.blockEnd > i + 1) {
            double block = 0;
            for (size_t j = i; j < e.blockEnd; ++j)
                block += heightOf(j);
            if (!fits(block) && !bodyEmpty() && block <= bottom_ - bodyTop_)
                newPage(e.masterRow);
        }
        if (def.type == BandType::GroupHeader) {
            // A group header is never the last thing on a page: it goes with its first row.
            double need = 0;
            for (size_t j = i; j < events_.size(); ++j) {
                need += heightOf(j);
                if (events_[j].band->def->type == BandType::MasterData)
                    break;
            }
            if (!fits(need) && !bodyEmpty())
                newPage(e.masterRow);
        }
        if (!fits(h) && !bodyEmpty())
            newPage(e.masterRow);
        placeEvent(i, t_.marginLeftMm);
    }
}

void Layout::runLabels()
{
    const qsizetype n = events_.size();
    newPage(n > 0 ? 0 : -1);
    const double usable = t_.pageSizeMm.width() - t_.marginLeftMm - t_.marginRightMm;
    const double cellW = t_.labelWidthMm > 0 ? t_.labelWidthMm : (usable - (t_.columns - 1) * t_.columnGapMm) / t_.columns;
    const double cellH = r_.master->def->heightMm;
    int column = 0, rowOnPage = 0;
    for (qsizetype i = 0; i < n && error_.isEmpty(); ++i) {
        if (column == 0 && !bodyEmpty() && ((t_.rows > 0 && rowOnPage == t_.rows) || !fits(cellH))) {
            newPage(i);
            rowOnPage = 0;
        }
        placeEvent(size_t(i), t_.marginLeftMm + column * (cellW + t_.columnGapMm));
        y_ -= cellH;  // the row moves down only when it is full
        if (++column == t_.columns) {
            column = 0;
            ++rowOnPage;
            y_ += cellH + t_.rowGapMm;
        }
    }
    if (column != 0)
        y_ += cellH + t_.rowGapMm;
}

std::optional<ReportDocument> Layout::run(QString *error)
{
    doc_.name = t_.name;
    doc_.pageSizeMm = t_.pageSizeMm;
    collect();
    heights_.assign(events_.size(), -1);
    if (t_.isLabelSheet() && r_.master)
        runLabels();
    else
        runBands();
    if (error_.isEmpty() && r_.summary) {
        Event e{&*r_.summary, lastMaster_, -1, int(lastMaster_ + 1), -1, -1, 0};
        events_.push_back(e);
        heights_.push_back(-1);
        const size_t i = events_.size() - 1;
        if ((r_.summary->def->startNewPage && !bodyEmpty()) || (!fits(heightOf(i)) && !bodyEmpty()))
            newPage(lastMaster_);
        placeEvent(i, t_.marginLeftMm);
    }
    if (!error_.isEmpty()) {
        *error = error_;
        return std::nullopt;
    }
    finishPage();
    const QString total = QString::number(doc_.pages.size());
    for (const auto &[page, item] : totalPageItems_)
        doc_.pages[page].items[item].text.replace(QChar(kTotalPagesMark), total);
    return std::move(doc_);
}

}  // namespace

std::optional<ReportDocument> layOut(const BoundReport &report, QString *error)
{
    return Layout(report).run(error);
}

}  // namespace orbel::report::detail
