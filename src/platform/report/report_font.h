#pragma once
// The font of a report text: the layout measures with it and the output draws
// with it, so lines break on screen and on paper where they were measured.

#include "platform/report/report_document.h"

#include <QFont>

namespace orbel::report {

// At the style's point size; the output scales the size to its device.
QFont reportFont(const TextStyle &style);

}  // namespace orbel::report
