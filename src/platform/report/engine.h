#pragma once
// A report run: a template, its datasets and variables, laid out into a
// ReportDocument for the output side (preview, printer, PDF).
//
//   Report r;
//   if (!r.load(path)) { show(r.error()); return; }
//   r.addDataset(Dataset::fromRecords("users", db.rows(sql)));
//   r.setVariables([&](const QString &name) -> std::optional<QVariant> { ... });
//   auto doc = r.prepare();
//   if (!doc) { show(r.error()); return; }

#include "platform/report/dataset.h"
#include "platform/report/expression.h"
#include "platform/report/report_document.h"
#include "platform/report/template.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace orbel::report {

class Report {
public:
    // Reads and checks the template; false with error() set when it cannot be used.
    bool load(const QString &templatePath);
    // The same from text; `nameForMessages` stands for the file in messages and
    // gives the folder that picture files are relative to. The message of a
    // failure goes to *error.
    static std::optional<Report> fromText(const QString &xml, const QString &nameForMessages,
                                          QString *error = nullptr);

    void addDataset(Dataset d);  // by its name; replaces one of the same name
    using VariableFn = report::VariableFn;
    void setVariables(VariableFn f);  // answers [name]; nullopt = unknown
    // The variables of a map, names in any case.
    void setVariables(const QVariantMap &values);
    // The moment [Date] and [Time] show; unset: when prepare() runs.
    void setPrintTime(const QDateTime &when) { printTime_ = when; }

    // Lays out the pages. nullopt with error() set on an error (unknown field, ...).
    std::optional<ReportDocument> prepare();
    QString error() const { return error_; }

    bool isLoaded() const { return template_.has_value(); }
    const ReportTemplate *reportTemplate() const { return template_ ? &*template_ : nullptr; }

private:
    std::optional<ReportTemplate> template_;
    std::vector<Dataset> datasets_;
    VariableFn variables_;
    QDateTime printTime_;
    QString error_;
};

}  // namespace orbel::report
