#pragma once
// Cases of the CSV export: a folder under tests/data/export/ holds
// input.json (a small project as the grid shows it) and expected.csv (the
// export, byte for byte). input.json:
//   {"languages": [{"code": "de", "name": "German", "checked": true,
//                   "hidden": false}],
//    "items": [{"id": "S1", "kind": "constant" | "property" | "message",
//               "values": ["Eins"], "hidden": false, "repeat": N}]}
// Each language has one language file, checked unless "checked" is false;
// every value is bound to its column's file. "repeat" N makes N items,
// "%n" in ID and values replaced by 1..N.
#include "core/GlobalDefs.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "tests/common/JsonFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>

struct TExportCase
{
    std::unique_ptr<TLangFileListLink> Files; // outlives the state that uses it
    std::unique_ptr<TMainState> State = std::make_unique<TMainState>();
    QString Error;
};

inline TLangItemKind ExportCaseKind(const QString &kind)
{
    return kind == "property" ? likProperty : kind == "message" ? likMessage : likConstant;
}

inline void LoadExportCase(TExportCase &c, const QJsonObject &root)
{
    TMainState &s = *c.State;
    c.Files = std::make_unique<TLangFileListLink>(s);
    s.SetLangFileListLink(c.Files.get());
    std::vector<TNodeHandle> files;
    for (const QJsonValue &v : root.value("languages").toArray()) {
        const QJsonObject o = v.toObject();
        const QString code = o.value("code").toString();
        const int column = s.AddLangColumn(code, o.value("name").toString(code), false, false);
        TNodeHandle file;
        TLangFileInfo *info = s.vstLangFiles.AddChild(NoNode, &file);
        info->FileName = "/p/" + code + ".lng";
        info->LangCode = code.toLower();
        s.vstLangFiles.SetCheckState(file, o.value("checked").toBool(true) ? TCheckState::csCheckedNormal
                                                                          : TCheckState::csUncheckedNormal);
        files.push_back(file);
        if (o.value("hidden").toBool(false))
            s.vstLangs.Header().Modify(column, [](TVTColumn &col) { col.Visible = false; });
    }
    for (const QJsonValue &v : root.value("items").toArray()) {
        const QJsonObject o = v.toObject();
        const int count = o.value("repeat").toInt(0);
        for (int n = 1; n <= std::max(1, count); ++n) {
            const auto text = [&](const QString &t) {
                return count ? QString(t).replace(QStringLiteral("%n"), QString::number(n)) : t;
            };
            const TNodeHandle row = s.AddItemNode(ExportCaseKind(o.value("kind").toString()),
                                                  text(o.value("id").toString()));
            TLangItem *item = s.Item(row);
            const QJsonArray values = o.value("values").toArray();
            for (qsizetype i = 0; i < values.size() && size_t(i) < item->Values.size(); ++i) {
                item->Values[size_t(i)].Text = text(values[i].toString());
                item->Values[size_t(i)].LangFile = files[size_t(i)];
            }
            if (o.value("hidden").toBool(false))
                s.vstLangs.SetVisible(row, false);
        }
    }
}

inline void LoadExportCase(TExportCase &c, const QString &inputFile)
{
    QJsonObject root;
    if (ReadJsonFixture(inputFile, root, c.Error))
        LoadExportCase(c, root);
}
