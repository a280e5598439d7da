// Headers nearly every file of the report renderer reads, compiled once.
#include "core_pch.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
