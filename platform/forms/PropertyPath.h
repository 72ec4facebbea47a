#pragma once
// Property paths under a root component ("Button1.Caption",
// "StatusBar1.Panels[0].Text", "Memo1.Lines.Text"): leading segments name
// owned components, then object-valued properties, a "Name[n]" segment takes
// the collection item whose ID is n, the last segment is the property.
// A path that cannot be followed is unresolved: reads give an invalid
// value or empty text, writes do nothing.
#include "platform/forms/Component.h"

namespace forms {

QVariant ReadProperty(TComponent *root, const QString &path);
QString ReadPropertyStr(TComponent *root, const QString &path);
// False when the path is unresolved or the value does not fit.
bool WriteProperty(TComponent *root, const QString &path, const QVariant &value);
bool WritePropertyStr(TComponent *root, const QString &path, const QString &value);

} // namespace forms
