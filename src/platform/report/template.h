#pragma once
// A report template as read from its XML file (format: docs/report-templates.md).
// Sizes are in millimetres; objects sit within their band.

#include "platform/report/expression.h"
#include "platform/report/report_document.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace orbel::report {

// In the order they are laid out.
enum class BandType { ReportTitle, PageHeader, ColumnHeader, GroupHeader, MasterData, DetailData, GroupFooter,
                      Summary, PageFooter };

QString bandTypeName(BandType t);

struct ObjectDef {
    enum class Kind { Text, Line, Box, Picture, Barcode };
    Kind kind = Kind::Text;
    int line = 0;              // in the template file, for messages
    QRectF rectMm;             // Line: from topLeft to bottomRight
    Expression text;           // Text: what is shown; Barcode: what is encoded
    QString mask;              // Text: display mask for numbers
    TextStyle style;           // family empty, sizePt 0: the report's font
    bool grow = false;         // Text: taller to fit its text
    bool frame = false;        // Text: a box around it
    bool toBandBottom = false; // Text, Line, Box: reaches the bottom of a stretched band
    double penWidthMm = 0.2;
    QColor penColour = Qt::black;
    QColor fill;               // Box, Text background; invalid: no fill
    QString pictureFile;       // as written, relative to the template's folder
    QString pictureDataset, pictureField;
    bool keepAspect = true;
    BarcodeType barcodeType = BarcodeType::Code128;
    bool showText = true;
};

struct BandDef {
    BandType type = BandType::MasterData;
    int line = 0;
    double heightMm = 0;
    bool stretch = false;
    bool startNewPage = false;
    bool keepTogether = false;
    QString dataset;        // masterData, detailData
    QString key, masterKey; // detailData: its field and the master's field that must be equal
    QString group;          // groupHeader: its name; groupFooter: the name of its header
    Expression condition;   // groupHeader: a new group starts when its value changes
    std::vector<ObjectDef> objects;
};

struct ReportTemplate {
    QString fileName;        // for messages
    QString folder;          // picture files are relative to it
    QString name;            // base name, e.g. "userlist"
    QSizeF pageSizeMm{210, 297};  // orientation applied
    double marginLeftMm = 10, marginTopMm = 10, marginRightMm = 10, marginBottomMm = 10;
    QString fontFamily = QStringLiteral("Noto Sans CJK TC");
    double fontSizePt = 10;
    // Label sheets: the masterData band repeats across `columns`, then down
    // `rows` (0: as many as fit), then a new page.
    int columns = 1;
    int rows = 0;
    double columnGapMm = 0, rowGapMm = 0;
    double labelWidthMm = 0;  // 0: the width shared out between the columns
    std::vector<BandDef> bands;  // in file order

    bool isLabelSheet() const { return columns > 1 || rows > 0; }
    const BandDef *band(BandType t) const;  // the only band of a type that occurs once
    std::vector<const BandDef *> bandsOf(BandType t) const;  // in file order
};

// Reads a template; nullopt with "<file>:<line>: <what>" in *error when it
// cannot be used. `fileName` names the text in messages and gives the folder
// for picture files.
std::optional<ReportTemplate> parseTemplate(const QString &xml, const QString &fileName, QString *error);
std::optional<ReportTemplate> readTemplate(const QString &path, QString *error);

// The checks across bands that the reader makes (bands that occur once, groups
// and their footers, label sheets); names unnamed groups. For templates built
// in code.
bool checkTemplate(ReportTemplate &t, QString *error);

}  // namespace orbel::report
