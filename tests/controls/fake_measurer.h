#pragma once
#include "controls/QvTabLayout.h"

// Every character 6 pixels wide (7 in bold), every line 13 high.
class TFakeMeasurer : public IQvTextMeasurer
{
public:
    QSize TextExtent(const QString &text, bool bold) override
    {
        return QSize(int(text.size()) * (bold ? 7 : 6), 13);
    }
    int FontHeight(bool) override { return 13; }
};

// A layout over its own values and tabs.
struct TLayoutFixture
{
    TQvTabProps Props;
    TQvTabDataList Tabs;
    TFakeMeasurer Measurer;
    TQvTabLayout Layout{Props, Tabs, Measurer};

    explicit TLayoutFixture(int count = 3, const QString &caption = QStringLiteral("Tab"))
    {
        SetTabs(count, caption);
    }
    void SetTabs(int count, const QString &caption)
    {
        Tabs.assign(count, TQvTabData());
        for (auto &t : Tabs)
            t.Caption = caption;
    }
    void Run()
    {
        Layout.TabsChangedFlag = true;
        Layout.EnsureLayout();
    }
};
