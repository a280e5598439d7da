// Headers nearly every test reads, compiled once per test program.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>
