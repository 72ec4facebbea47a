#pragma once
// A main state with the built-in "translate" and "imported" tags and a few
// language columns, and the units of the source string scans.
#include "core/MainState.h"
#include "tests/common/MainStateTestUtil.h"
#include "importexport/SourceStrings.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>


inline QString SrcScanData(const QString &name)
{
    return QStringLiteral(ZEL_TEST_DATA "/importexport/srcscan/") + name;
}

// The resource strings of Unit1.pas, in file order, as IDs and texts.
struct TExpectedString
{
    const char *ID;
    const char *Text;
};
inline const std::vector<TExpectedString> &Unit1Strings()
{
    static const std::vector<TExpectedString> list = {
        {"@Unit1.SHello", "Hello"},
        {"@Unit1.SLong", "Part one part two\\n"},
        {"@Unit1.SQuote", "It's here"},
        {"@Unit1.STab", "Name:\\tValue"},
        {"@Unit1.SJoin", "Head "},
        {"@Unit1.SAfterType", "After the type section"},
        {"@Unit1.SAgain", "Second section"},
    };
    return list;
}

struct TSrcScanFixture : ::testing::Test
{
    TMainState S;
    TNodeHandle Translate, Imported;

    void SetUp() override
    {
        Translate = S.AddTagNode(TMainState::TagTranslate, 0xFF, {}, "To translate", false, false);
        Imported = S.AddTagNode(TMainState::TagImported, 0xFF00, {}, "Imported", false, false);
    }
    void Langs(std::initializer_list<const char *> codes) { AddTestLangs(S, codes); }
    TNodeHandle AddFile(const QString &fileID, const QString &code) { return AddTestLangFile(S, fileID, code); }
    // The IDs of the grid's rows in order.
    QStringList IDs() const
    {
        QStringList list;
        for (TNodeHandle h = S.vstLangs.GetFirst(); h; h = S.vstLangs.GetNext(h))
            list << S.Item(h)->ID;
        return list;
    }
    TLangItem *ItemOf(const QString &id) const { return S.Item(S.FindItemByID(id)); }
    static bool Has(const TLangItem *item, int column, TNodeHandle tag)
    {
        return item->Values[size_t(column - 1)].Tags.Contains(tag);
    }
};

inline QStringList ExpectedIDs(const std::vector<TExpectedString> &list)
{
    QStringList ids;
    for (const TExpectedString &e : list)
        ids << e.ID;
    return ids;
}
