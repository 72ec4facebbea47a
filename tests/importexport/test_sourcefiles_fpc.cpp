// Real input: the units of the Free Pascal sources (Debian package
// fpc-source-3.2.2) that hold resource strings, as source files and
// through the Import command.
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "importexport/FileImport.h"
#include "importexport/SourceFiles.h"
#include "importexport/SourceStrings.h"
#include "tests/common/MainStateTestUtil.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QHash>

namespace {

const QString kFpcSource = QStringLiteral("/usr/share/fpcsrc/3.2.2");

QStringList UnitsWithResourceStrings()
{
    QStringList out;
    QDirIterator it(kFpcSource, {"*.pp", "*.pas"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile f(name);
        if (f.open(QIODevice::ReadOnly) && f.readAll().toLower().contains("resourcestring"))
            out << name;
    }
    out.sort();
    return out;
}

// Every value of the "en" column and each item's source value, by ID.
QStringList Values(const TMainState &s, bool source)
{
    QStringList out;
    for (TVTNode *n : s.vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        out << item.ID + u'=' + (source ? item.SourceValue : item.Values.at(0).Text);
    }
    return out;
}

} // namespace

TEST(FreePascalUnits, LoadAsSourceFilesAndImportIntoEn)
{
    ASSERT_TRUE(QFileInfo(kFpcSource).isDir()) << "install fpc-source-3.2.2 (scripts/deps.sh)";
    const QStringList units = UnitsWithResourceStrings();
    ASSERT_GT(units.size(), 100);

    TMainState sources;
    TSourceFiles files(sources);
    TErrorList errors;
    files.AddSourceFiles(units.join(u'\n'), &errors);
    EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
    EXPECT_EQ(sources.vstVCL.RootNodeCount(), units.size());
    for (TVTNode *n : sources.vstVCL.RootNode()->Children())
        EXPECT_FALSE(TVirtualTree<TVCLFileInfo>::DataOf(n).NotFound) << TVirtualTree<TVCLFileInfo>::DataOf(n).FileName;
    ASSERT_GT(sources.vstLangs.RootNodeCount(), 1000);

    TMainState s;
    TLangFileListLink links(s);
    s.SetLangFileListLink(&links);
    AddTestLangs(s, {"en"});
    AddTestLangFile(s, "App", "en");
    TFileImport imp(s);
    TErrorList importErrors;
    ASSERT_TRUE(imp.ImportFiles(units, 0, imp.Filter, {}, &importErrors)) << importErrors.Text().toStdString();
    // Units of one name for several targets share their IDs (the loading
    // keeps the last text, the import the first): compare the others.
    QHash<QString, int> perName;
    for (const QString &u : units)
        ++perName[SourceUnitName(u).toLower()];
    const auto single = [&](const QString &line) {
        return perName.value(line.mid(1, line.indexOf(u'.') - 1).toLower()) == 1;
    };
    QStringList imported = Values(s, false), loaded = Values(sources, true);
    imported.removeIf([&](const QString &l) { return !single(l); });
    loaded.removeIf([&](const QString &l) { return !single(l); });
    imported.sort();
    loaded.sort();
    ASSERT_GT(loaded.size(), 1000);
    EXPECT_EQ(imported, loaded) << "the en column holds the source values";

    const QStringList before = Values(s, false);
    ASSERT_TRUE(imp.ImportFiles(units, 0, imp.Filter, {}, &importErrors));
    EXPECT_EQ(Values(s, false), before) << "a second import changes nothing";
}
