#pragma once
// The system clipboard for the clipboard commands: Unicode text only.
#include "editing/Clipboard.h"

class TQtClipboard : public IClipboard
{
public:
    bool HasText() const override;
    QString Text() const override;
    void SetText(const QString &text) override;
};
