#pragma once
// The postal codes a new application folder starts with, and the official
// files that replace them: Chunghwa Post's 3+3 directory
// (ZIPCODE,CITY,AREA,ROAD,SCOOP) and the Ministry of the Interior's
// street and district names in English ("中文","English" lines).

#include "masters/address.h"
#include "platform/database.h"
#include "platform/refusal.h"

#include <QHash>
#include <QStringList>

#include <variant>
#include <vector>

namespace orbel {

// One postal area: three-digit code, city and district with their English names.
struct DistrictName {
    QString zip, city, area, ecity, earea;
};
// The districts shipped with the program (data/zipcode_districts.tsv).
const std::vector<DistrictName> &shippedDistricts();

// Creates ZIPCODE when missing and keys rows that came without a key; an
// empty table gets one row per shipped district. Returns the rows added.
// Throws DbError.
int prepareZipcodeDatabase(const Db &db);

// Chinese names to English ones; the first translation of a name counts.
class NameTranslations {
public:
    void add(const QString &chinese, const QString &english);
    int size() const { return static_cast<int>(names_.size()); }
    // The name as it is written; empty when it has no translation.
    QString name(const QString &chinese) const;
    // A street: as written, with its numerals in digits as the translations
    // write them (仁福二街 as 仁福2街), and a section as "Sec. 2, " before
    // its road (中山北路二段). Empty when none of these is known.
    QString street(const QString &chinese) const;

private:
    QString plain(const QString &chinese) const;
    QHash<QString, QString> names_;
};

// The text of a file in UTF-8 (with or without a byte-order mark), UTF-16
// with a mark, or Big5 (code page 950).
std::variant<QString, Refusal> readTextFile(const QString &path);
// One line of comma-separated values; double quotes around a value are
// removed ("" inside stands for one ").
QStringList splitCsvLine(const QString &line);

// Rows of a 3+3 file (the English columns empty).
std::variant<std::vector<ZipRow>, Refusal> readPostFile(const QString &path);
// Adds the "中文","English" lines of a file.
MaybeRefusal readTranslations(const QString &path, NameTranslations &into);

struct ZipcodeImportResult {
    int rows = 0;
    int streets = 0;            // distinct streets
    int streetsTranslated = 0;  // of those, with an English name
};

// Replaces the rows of ZIPCODE by the 3+3 file's in one transaction: ZIP the
// postal code, NUM the house-number range; English names from the
// translation files, cities and districts falling back on the shipped
// table, empty where a name has none. On a refusal nothing is changed.
std::variant<ZipcodeImportResult, Refusal> importZipcodes(const Db &db, const QString &postFile,
                                                          const QStringList &nameFiles);

}  // namespace orbel
