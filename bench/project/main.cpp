// A project of 100,000 items in 30 languages (30 language files, tags on
// 10% of the rows, comments on 5%): the time to open it (project file and
// every language file into the grid model) and to save it all again, and
// the peak memory of the process.
#include "core/GlobalUtils.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "util/ErrorList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kItems = 100000;
constexpr int kLangs = 30;

// The table has exactly kLangs entries and l is not checked, so a larger kLangs needs more codes
// here.
QString Code(int l)
{
    static const char *const codes[] = {"de", "fr", "it", "es", "pt", "nl", "pl", "cs", "ru", "ja",
                                        "sv", "da", "fi", "nb", "hu", "ro", "sk", "sl", "hr", "bg",
                                        "el", "tr", "uk", "lt", "lv", "et", "zh", "ko", "vi", "id"};
    return QString::fromLatin1(codes[l]);
}

// The remainder of i by 3 picks the form of the ID, and main picks the item kind by the same
// remainder, so both must change together. Item 99 is the property TForm2.Comp99.Caption (99 mod
// 97 is 2), item 100 the constant SRes100, item 101 a message. Each ID contains i, so none occurs
// twice.
QString ItemID(int i)
{
    switch (i % 3) {
    case 0: return QStringLiteral("TForm%1.Comp%2.Caption").arg(i % 97).arg(i);
    case 1: return QStringLiteral("SRes%1").arg(i);
    default: return QStringLiteral("Message number %1").arg(i);
    }
}

double Seconds(qint64 ns)
{
    return double(ns) / 1e9;
}

// The highest value since the process started, not the present one: building the project in memory
// and all three runs count towards it.
double PeakMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // KiB on Linux
}

// Returns the exit code, so that main can print the errors and leave in one statement.
int Fail(const TErrorList &errors)
{
    std::printf("error: %s\n", qPrintable(errors.Text()));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::printf("error: no temporary folder\n");
        return 1;
    }
    // Set before the first save and left so for the timed ones.
    AppSettings.BackupFiles = false;
    const QString projectFile = dir.filePath(QStringLiteral("bench.zpj"));
    // Build the project in memory and save it once.
    {
        // This state ends with the block, so the timed runs below have to read everything back
        // from the files.
        TMainState s;
        // CurrentProject is a global and not part of TMainState, so a new state alone would not
        // reset it. The timed runs clear it for the same reason.
        ClearProjectInfo(&CurrentProject);
        std::vector<TNodeHandle> files;
        s.ReserveLangColumns(kLangs);
        for (int l = 0; l < kLangs; ++l) {
            TNodeHandle h;
            TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
            // Has to come before AddLangColumn, which reads f->LangCode; nothing else in this loop
            // sets that field by name.
            SetLangFileInfoName(*f, dir.filePath(QStringLiteral("lang/bench.%1.lng").arg(Code(l))), projectFile);
            f->LangName = Code(l);
            s.vstLangFiles.SetCheckType(h, TCheckType::ctCheckBox);
            s.vstLangFiles.SetCheckState(h, TCheckState::csCheckedNormal);
            s.AddLangColumn(f->LangCode, f->LangName, false, false);
            // The handles are kept in column order, so files[l] is the file behind Values[l] of
            // every item.
            files.push_back(h);
        }
        // Row tags and value tags differ in the last argument, true here and false for the pair
        // below.
        const TNodeHandle rowTags[] = {s.AddTagNode("reviewed", clInfoBk, {}, {}, false, true),
                                       s.AddTagNode("ui", clInfoBk, {}, {}, false, true)};
        const TNodeHandle valueTags[] = {s.AddTagNode("checked", clInfoBk, {}, {}, false, false),
                                         s.AddTagNode("long", clInfoBk, {}, {}, false, false)};
        for (int i = 0; i < kItems; ++i) {
            const TLangItemKind kind = i % 3 == 0 ? likProperty : i % 3 == 1 ? likConstant : likMessage;
            TLangItem *item = s.Item(s.AddItemNode(kind, ItemID(i)));
            for (int l = 0; l < kLangs; ++l) {
                // With 100,000 items this makes 3,000,000 texts, each different from the others by
                // its language code and number.
                item->Values[size_t(l)].Text = Code(l) + QStringLiteral(" text of item ") + QString::number(i);
                item->Values[size_t(l)].LangFile = files[size_t(l)];
            }
            // Messages get neither tags nor comments. An item number ending in 0 gets the row tag
            // "reviewed", one ending in 1 gets "ui".
            if (kind != likMessage && i % 10 < 2) { // 10% of all rows
                item->RowTags.Add(rowTags[i % 2]);
                // Tags every seventh language from a start that shifts with the item. Item 10
                // starts at 3 and tags languages 3, 10, 17 and 24, with "long" and "checked" in
                // turn.
                for (int l = i % 7; l < kLangs; l += 7)
                    item->Values[size_t(l)].Tags.Add(valueTags[l % 2]);
            }
            if (kind != likMessage && i % 20 == 5)
                s.SetItemComment(item, QStringLiteral("Comment of item %1;\r\nsecond line").arg(i));
        }
        TErrorList errors;
        if (!s.SaveProject(false, projectFile, &errors))
            return Fail(errors);
    }

    // Open and save again; the best of three runs.
    qint64 openNs = 0, saveNs = 0;
    for (int run = 0; run < 3; ++run) {
        TMainState s;
        ClearProjectInfo(&CurrentProject);
        TErrorList errors;
        QElapsedTimer timer;
        timer.start();
        // Errors can be collected even when the call returns true, so the list must be empty as
        // well.
        if (!s.OpenProject(projectFile, &errors) || !errors.IsEmpty())
            return Fail(errors);
        const qint64 open = timer.nsecsElapsed();
        // Guards against a fast figure from a project that was opened only in part. The open time
        // has been taken before this check.
        if (s.vstLangs.RootNodeCount() != kItems || s.LangColumnCount() != kLangs) {
            std::printf("error: %d items, %d languages opened\n", s.vstLangs.RootNodeCount(), s.LangColumnCount());
            return 1;
        }
        // Nothing was edited since opening, so the change flag is set by hand before the save,
        // outside the timed span.
        s.SetModified(true);
        timer.restart();
        if (!s.SaveProject(false, QString(), &errors))
            return Fail(errors);
        const qint64 save = timer.nsecsElapsed();
        // The first run sets the minimum; compared with the initial 0, no measured time could ever
        // win.
        openNs = run == 0 ? open : std::min(openNs, open);
        saveNs = run == 0 ? save : std::min(saveNs, save);
    }
    std::printf("items: %d\n", kItems);
    std::printf("languages: %d\n", kLangs);
    std::printf("open: %.3f s\n", Seconds(openNs));
    std::printf("save: %.3f s\n", Seconds(saveNs));
    std::printf("memory: %.0f MB\n", PeakMB());
    return 0;
}
