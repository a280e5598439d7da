#pragma once
// What the service pickers ask of the price list (`service_list`): always
// the session's company, the typed text bound and found literally.

#include "platform/sql_text.h"

#include <QStringList>

namespace orbel {

// The field the service-item lookup searches in; Any: category, code and name.
enum class ServiceField { Any, Code, Category, Name, Make, Model };

// The company's services whose category, code or name contain text (all of
// them for an empty text), by category.
SqlText serviceSearchQuery(const Db &db, const QString &comp, const QString &text);
// The company's services of one category.
SqlText servicesOfCategoryQuery(const QString &comp, const QString &category);
// The service-item lookup: the company's services whose field contains text, by category.
SqlText serviceFieldSearchQuery(const Db &db, const QString &comp, ServiceField field, const QString &text);
// The categories the company's price list uses, in order; empty ones left out.
QStringList serviceListCategories(const Db &db, const QString &comp);

}  // namespace orbel
