#pragma once
// Cases of the constants unit: a folder under tests/data/constsunit/ holds
// input.json (the project and its grid), expected.pas (the unit, byte for
// byte) and, when the unit leaves something out, expected.txt (the
// messages, one a line). input.json:
//   {"project": {"fileName": "...", "constsFile": "...", "constsTexts": true,
//                "platform": "VCL" | "FMX" | "LCL", "defaultLangCode": "en"},
//    "languages": ["en", "de"],
//    "items": [{"id": "Caption_0", "kind": "constant" | "property" | "message",
//               "tags": ["noconsts"], "values": ["Zero", "Null"],
//               "repeat": N}]}
// An item with "repeat" stands for N items, "%n" in its ID and values
// replaced by 1..N ("%n0" by 10, 20, ...).
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "tests/common/JsonFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>

struct TConstsCase
{
    TProjectInfo Project;
    std::unique_ptr<TMainState> State = std::make_unique<TMainState>();
    QString Error; // why the input could not be read
};

inline QString ConstsCaseText(const QString &text, int n)
{
    QString s = text;
    s.replace(QStringLiteral("%n0"), QString::number(n * 10));
    s.replace(QStringLiteral("%n"), QString::number(n));
    return s;
}

inline void LoadConstsCase(TConstsCase &c, const QString &inputFile)
{
    QJsonObject root;
    if (!ReadJsonFixture(inputFile, root, c.Error))
        return;
    const QJsonObject p = root.value("project").toObject();
    c.Project.FileName = p.value("fileName").toString();
    c.Project.ConstsFile = p.value("constsFile").toString();
    c.Project.ConstsTexts = p.value("constsTexts").toBool(true);
    c.Project.ConstsUTF8 = p.value("constsUTF8").toBool(false);
    c.Project.DefaultLangCode = p.value("defaultLangCode").toString();
    c.Project.APlatform = uint8_t(std::max(0, PlatformFromName(p.value("platform").toString("VCL"))));

    TMainState &s = *c.State;
    for (const QJsonValue &lang : root.value("languages").toArray())
        s.AddLangColumn(lang.toString(), "Lang " + lang.toString(), false, false);
    for (const QJsonValue &v : root.value("items").toArray()) {
        const QJsonObject o = v.toObject();
        const QString kind = o.value("kind").toString("constant");
        const TLangItemKind k = kind == "property" ? likProperty : kind == "message" ? likMessage : likConstant;
        const int count = o.value("repeat").toInt(0);
        for (int n = 1; n <= std::max(1, count); ++n) {
            const QString id = count ? ConstsCaseText(o.value("id").toString(), n) : o.value("id").toString();
            TLangItem *item = s.Item(s.AddItemNode(k, id));
            const QJsonArray values = o.value("values").toArray();
            for (int i = 0; i < values.size() && size_t(i) < item->Values.size(); ++i)
                item->Values[size_t(i)].Text =
                    count ? ConstsCaseText(values[i].toString(), n) : values[i].toString();
            for (const QJsonValue &t : o.value("tags").toArray()) {
                TNodeHandle tag = s.FindTagNode(t.toString());
                if (!tag)
                    tag = s.AddTagNode(t.toString(), clNone, {}, t.toString(), true, true);
                item->RowTags.Add(tag);
            }
        }
    }
}
