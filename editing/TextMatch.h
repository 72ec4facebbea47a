#pragma once
// Text helpers of the filters and tips.
#include "util/Masks.h"

#include <QString>

#include <initializer_list>

// A message format with "%s" and "%d" filled in order.
QString FormatText(const QString &format, std::initializer_list<QString> args);
