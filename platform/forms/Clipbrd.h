#pragma once
// The clipboard of scripts over QClipboard (text and images).
#include "platform/forms/Component.h"

#include <QImage>

namespace forms {

class TClipboard : public TPersistent
{
    FORMS_CLASS_INFO(TClipboard)

public:
    enum : int { CF_TEXT = 1, CF_BITMAP = 2, CF_UNICODETEXT = 13 };
    // The process's clipboard object.
    static TClipboard &Instance();
    QString AsText() const;
    void SetAsText(const QString &text);
    bool HasFormat(int format) const;
    void Clear();
    QImage Image() const;
    void SetImage(const QImage &image);
    // Open and Close of the class library: nothing to lock here.
    void Open() {}
    void Close() {}
};

} // namespace forms
