/*
 * Turns a loaded template, its datasets and its variables into a laid-out ReportDocument. prepare
 * first resolves the master and detail datasets and their key columns, then tells the Binder which
 * datasets those are, so aggregates can be bound. Next it binds each band through BindRun in the
 * order the bands print. It collects everything in a BoundReport that points at the template, the
 * datasets and a Binder local to prepare, and hands that to detail::layOut within the same call.
 * Each failure keeps one message with the template's file:line. A fixed-resolution image serves as
 * the measuring device for text metrics.
 */
#include "platform/report/engine.h"

#include "platform/dates.h"
#include "platform/report/layout.h"
#include "platform/report/report_font.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace orbel::report {

namespace {

using detail::BoundBand;
using detail::BoundObject;
using detail::BoundReport;

// Gives the "file:line" part of every binding message.
QString where(const ReportTemplate &t, int line)
{
    return QStringLiteral("%1:%2").arg(t.fileName).arg(line);
}

// Holds references to the template, the datasets and the binder, so it must not outlive them. Each
// method reports failure by returning false or nullopt after setting error, and prepare copies
// error into the report.
class BindRun {
public:
    BindRun(const ReportTemplate &t, const std::vector<Dataset> &datasets, Binder &binder)
        : t_(t), datasets_(datasets), binder_(binder)
    {
    }

    // Always returns false so callers can write return fail(...).
    bool fail(const QString &what, int line)
    {
        error = QStringLiteral("%1 in %2").arg(what, where(t_, line));
        return false;
    }

    // Returns nullopt both when def is null and when binding fails; callers tell the two apart by
    // checking whether the band exists. A band uses aggregates or total pages if any of its
    // objects does, and grows only if it stretches and some object grows.
    std::optional<BoundBand> band(const BandDef *def)
    {
        if (!def)
            return std::nullopt;
        BoundBand b;
        b.def = def;
        for (const ObjectDef &o : def->objects) {
            BoundObject bo;
            if (!object(o, bo))
                return std::nullopt;
            b.usesAggregates = b.usesAggregates || bo.expr.usesAggregates;
            b.usesTotalPages = b.usesTotalPages || bo.expr.usesTotalPages;
            b.grows = b.grows || (def->stretch && o.grow);
            b.objects.push_back(std::move(bo));
        }
        return b;
    }

    bool object(const ObjectDef &o, BoundObject &bo)
    {
        bo.def = &o;
        bo.where = where(t_, o.line);
        // Only text and barcode objects carry an expression; pictures take a file or a dataset
        // field instead.
        if (o.kind == ObjectDef::Kind::Text || o.kind == ObjectDef::Kind::Barcode) {
            auto e = binder_.bind(o.text, bo.where, &error);
            if (!e)
                return false;
            bo.expr = std::move(*e);
        }
        if (o.kind == ObjectDef::Kind::Text) {
            bo.style = o.style;
            // An empty family or a non-positive size falls back to the template's default font.
            if (bo.style.family.isEmpty())
                bo.style.family = t_.fontFamily;
            if (bo.style.sizePt <= 0)
                bo.style.sizePt = t_.fontSizePt;
            // Metrics are built only for growing text, which is the only text whose height has to
            // be measured.
            if (o.grow)
                bo.metrics = detail::metricsFor(bo.style);
            if (!mask(o, bo))
                return false;
        }
        if (o.kind == ObjectDef::Kind::Picture) {
            if (!o.pictureFile.isEmpty()) {
                // A relative picture path is resolved against the template's folder. The image is
                // read here, so a missing file is reported before any layout.
                const QString path = QFileInfo(o.pictureFile).isAbsolute() ? o.pictureFile
                                                                           : QDir(t_.folder).filePath(o.pictureFile);
                bo.image = QImage(path);
                if (bo.image.isNull())
                    return fail(QStringLiteral("cannot read picture %1").arg(path), o.line);
            } else {
                bo.pictureDataset = binder_.datasetIndex(o.pictureDataset);
                if (bo.pictureDataset < 0)
                    return fail(QStringLiteral("unknown dataset %1").arg(o.pictureDataset), o.line);
                bo.pictureColumn = datasets_[size_t(bo.pictureDataset)].columnIndex(o.pictureField);
                if (bo.pictureColumn < 0)
                    return fail(QStringLiteral("unknown field %1.%2").arg(o.pictureDataset, o.pictureField), o.line);
            }
        }
        return true;
    }

    // A mask in brackets, e.g. "[sfor1]", is the company's setting the program
    // answers, so one template serves every number of decimals.
    bool mask(const ObjectDef &o, BoundObject &bo)
    {
        bo.mask = o.mask;
        if (!o.mask.contains(u'['))
            return true;
        QString what;
        const auto parsed = Expression::parse(o.mask, &what);
        if (!parsed)
            return fail(what, o.line);
        const auto bound = binder_.bind(*parsed, bo.where, &error);
        if (!bound)
            return false;
        // Only literals and variables are allowed, so the mask can be evaluated once here with an
        // empty context that has no rows, page or accumulators.
        for (const BoundToken &t : bound->tokens) {
            if (t.kind != Token::Kind::Literal && t.kind != Token::Kind::Variable)
                return fail(QStringLiteral("a mask takes variables only: %1").arg(o.mask), o.line);
        }
        bo.mask = evaluate(*bound, EvalContext{}, QString());
        return true;
    }

    // A data band's dataset and, for details, the key fields.
    bool dataBand(const BandDef *def, int &dataset)
    {
        // A band that is absent yields dataset -1, which is not an error.
        dataset = def ? binder_.datasetIndex(def->dataset) : -1;
        if (def && dataset < 0)
            return fail(QStringLiteral("unknown dataset %1").arg(def->dataset), def->line);
        return true;
    }

    bool keyColumn(const BandDef &def, int dataset, const QString &field, int &column)
    {
        // The message names the dataset as it is registered, not as it was typed in the template.
        column = datasets_[size_t(dataset)].columnIndex(field);
        if (column < 0)
            return fail(QStringLiteral("unknown field %1.%2").arg(datasets_[size_t(dataset)].name(), field), def.line);
        return true;
    }

    QString error;

private:
    const ReportTemplate &t_;
    const std::vector<Dataset> &datasets_;
    Binder &binder_;
};

}  // namespace

// Text measuring, for binding (font metrics) and layout (heights).
namespace detail {

namespace {

// A device of kMeasureDpi so QFontMetricsF answers in its fine dots.
QImage &measureDevice()
{
    // Built once on first use. Dots per inch become dots per metre through / 25.4 * 1000: a value
    // of 600 would give about 23622.
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kMeasureDpi / 25.4 * 1000);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return device;
}

}  // namespace


QFontMetricsF metricsFor(const TextStyle &style)
{
    return QFontMetricsF(reportFont(style), &measureDevice());
}

int textFlags(const TextStyle &style)
{
    // Combines the Qt alignment bits with the word-wrap flag for QPainter and QFontMetricsF text
    // calls.
    return int(style.align) | (style.wordWrap ? int(Qt::TextWordWrap) : 0);
}

}  // namespace detail

bool Report::load(const QString &templatePath)
{
    error_.clear();
    // Assigning the result also drops any template loaded before when this load fails.
    template_ = readTemplate(templatePath, &error_);
    return template_.has_value();
}

std::optional<Report> Report::fromText(const QString &xml, const QString &nameForMessages, QString *error)
{
    Report r;
    r.template_ = parseTemplate(xml, nameForMessages, &r.error_);
    if (!r.template_) {
        if (error)
            *error = r.error_;
        return std::nullopt;
    }
    return r;
}

// A name that matches ignoring case replaces the old dataset in place, so the other datasets keep
// their positions.
void Report::addDataset(Dataset d)
{
    for (Dataset &old : datasets_) {
        if (old.name().compare(d.name(), Qt::CaseInsensitive) == 0) {
            old = std::move(d);
            return;
        }
    }
    datasets_.push_back(std::move(d));
}

void Report::setVariables(VariableFn f)
{
    variables_ = std::move(f);
}

void Report::setVariables(const QVariantMap &values)
{
    // The map is captured by copy, so later changes to the caller's map are not seen. A lookup
    // scans keys in map order and returns the first match ignoring case.
    setVariables([values](const QString &name) -> std::optional<QVariant> {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        return std::nullopt;
    });
}

// Each call binds everything again from scratch with a fresh Binder.
std::optional<ReportDocument> Report::prepare()
{
    error_.clear();
    if (!template_) {
        error_ = QStringLiteral("no report template is loaded");
        return std::nullopt;
    }
    const ReportTemplate &t = *template_;
    Binder binder(datasets_, variables_);
    BindRun run(t, datasets_, binder);
    auto failed = [&] {
        error_ = run.error;
        return std::nullopt;
    };

    BoundReport r;
    r.tpl = &t;
    r.datasets = &datasets_;
    r.binder = &binder;
    const BandDef *masterDef = t.band(BandType::MasterData);
    const BandDef *detailDef = t.band(BandType::DetailData);
    if (!run.dataBand(masterDef, r.masterDataset) || !run.dataBand(detailDef, r.detailDataset))
        return failed();
    if (detailDef && (!run.keyColumn(*detailDef, r.detailDataset, detailDef->key, r.detailKeyColumn)
                      || !run.keyColumn(*detailDef, r.masterDataset, detailDef->masterKey, r.masterKeyColumn)))
        return failed();
    // Must precede any band binding: Binder::bind uses these indices to place aggregates, and
    // COUNT() with no dataset needs the master index.
    binder.setDataDatasets(r.masterDataset, r.detailDataset);

    // Bound in report order, so the first error named is the first on paper.
    const auto headers = t.bandsOf(BandType::GroupHeader);
    const auto footers = t.bandsOf(BandType::GroupFooter);
    // Succeeds when the band bound or when the template has no band of that type.
    auto bindOne = [&](BandType type, std::optional<BoundBand> &out) {
        out = run.band(t.band(type));
        return out.has_value() || !t.band(type);
    };
    if (!bindOne(BandType::ReportTitle, r.title) || !bindOne(BandType::PageHeader, r.pageHeader)
        || !bindOne(BandType::ColumnHeader, r.columnHeader))
        return failed();
    for (const BandDef *h : headers) {
        auto b = run.band(h);
        if (!b)
            return failed();
        auto cond = binder.bind(h->condition, where(t, h->line), &run.error);
        if (!cond)
            return failed();
        // A group condition must use no detail fields, and it may hold only literals, fields and
        // variables, so it can be evaluated from the current master row alone.
        const bool onlyMaster = std::all_of(cond->datasets.begin(), cond->datasets.end(),
                                            [&](int d) { return d != r.detailDataset; });
        const bool plain = std::all_of(cond->tokens.begin(), cond->tokens.end(), [](const BoundToken &tk) {
            return tk.kind == Token::Kind::Literal || tk.kind == Token::Kind::Field || tk.kind == Token::Kind::Variable;
        });
        if (!onlyMaster || !plain) {
            run.fail(QStringLiteral("a group condition takes fields of the master dataset and variables only"), h->line);
            return failed();
        }
        b->condition = std::move(*cond);
        r.groupHeaders.push_back(std::move(*b));
    }
    if (!bindOne(BandType::MasterData, r.master) || !bindOne(BandType::DetailData, r.detail))
        return failed();
    r.groupFooters.resize(headers.size());
    for (const BandDef *f : footers) {
        // Each footer goes to the index of the header with the same group name, so groupFooters[i]
        // closes groupHeaders[i]. A level without a footer stays nullopt.
        const auto level = std::find_if(headers.begin(), headers.end(), [&](const BandDef *h) { return h->group == f->group; })
            - headers.begin();
        r.groupFooters[size_t(level)] = run.band(f);
        if (!r.groupFooters[size_t(level)])
            return failed();
    }
    if (!bindOne(BandType::Summary, r.summary) || !bindOne(BandType::PageFooter, r.pageFooter))
        return failed();

    // A print time set by setPrintTime wins; otherwise the clock is read once here, so every
    // [Date] and [Time] in the run agrees.
    const QDateTime when = printTime_.isValid() ? printTime_ : QDateTime::currentDateTime();
    r.date = dateText(when.date());
    r.time = timeText(when.time());
    // layOut sets error_ itself when it fails.
    auto doc = detail::layOut(r, &error_);
    return doc;
}

}  // namespace orbel::report
