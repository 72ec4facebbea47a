/*
 * Gives the form import tests a working main state, hands form text to the importer and reads the
 * resulting rows back. SetUp points the global templates folder at a temporary directory and
 * installs a scripted prompt; TearDown puts both back and empties the two global class libraries,
 * so that one test does not feed the next. A test first writes or copies its libraries, which
 * loads them at once, then calls Import and looks at Items, ItemOf, Has, Errors and what Prompt
 * recorded.
 */
#pragma once
// A main state with two language columns (en, de), their files, the
// "translate" and "imported" tags, and a templates folder of its own with
// the libraries a test writes.
#include "core/LangFileList.h"
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "importexport/ClassLibrary.h"
#include "importexport/FormImport.h"
#include "tests/common/MainStateTestUtil.h"
#include "util/ErrorList.h"
#include "util/IniFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

inline QString FormImportData(const QString &name)
{
    return QStringLiteral(ZEL_TEST_DATA "/importexport/formimport/") + name;
}

// Ends in a slash, so a file name can be appended directly.
inline QString ShippedTemplates()
{
    return QStringLiteral(ZEL_TEST_DATA "/../../templates/");
}

// Answers the unknown-properties question with a function, and counts.
struct TScriptedUnknownProps : IUnknownPropsPrompt
{
    // A test that sets no Answer cancels the question.
    std::function<int(TClassLibManager &)> Answer = [](TClassLibManager &) { return kUnknownPropsCancel; };
    // Runs on over all questions of a test, while Unknown is replaced by each one.
    int Asked = 0;
    QStringList Unknown; // "Class.Property" of the last question
    int Ask(TClassLibManager &manager, const QString &, const QString &) override
    {
        ++Asked;
        Unknown.clear();
        // A class without children adds nothing to Unknown.
        for (const TClassLibItem &c : manager.Unknown)
            for (const TClassLibItem &p : c.Children)
                Unknown << c.Name + u'.' + p.Name;
        // The names are recorded before Answer runs, so they stay as asked even if the function
        // changes the manager.
        return Answer(manager);
    }
};

struct TFormImportFixture : ::testing::Test
{
    TMainState S;
    TLangFileListLink Files{S};
    TNodeHandle Translate, Imported, FileEn, FileDe;
    QTemporaryDir Templates;
    TScriptedUnknownProps Prompt;
    IUnknownPropsPrompt *PreviousPrompt = nullptr;
    QString PreviousTemplates;
    TErrorList Errors;

    void SetUp() override
    {
        ASSERT_TRUE(Templates.isValid());
        PreviousTemplates = AppSettings.Folders.TemplatesFolder;
        // The slash is added because QTemporaryDir::path has none at its end.
        AppSettings.Folders.TemplatesFolder = Templates.path() + u'/';
        PreviousPrompt = SetUnknownPropsPrompt(&Prompt);
        S.SetLangFileListLink(&Files);
        Translate = S.AddTagNode(TMainState::TagTranslate, 0xFF, {}, "To translate", true, false);
        Imported = S.AddTagNode(TMainState::TagImported, 0xFF00, {}, "Imported", true, false);
        AddTestLangs(S, {"en", "de"});
        FileEn = AddTestLangFile(S, "App", "en");
        FileDe = AddTestLangFile(S, "App", "de");
        FormParserBatchFlag = false;
        CurrentProject.APlatform = 0;
    }
    void TearDown() override
    {
        // Prompt is a member and dies with the fixture, so the global pointer must stop referring
        // to it here.
        SetUnknownPropsPrompt(PreviousPrompt);
        AppSettings.Folders.TemplatesFolder = PreviousTemplates;
        ClassLibraryVCL.Clear();
        ClassLibraryFMX.Clear();
        FormParserBatchFlag = false;
    }

    // Writes a library into the templates folder and loads every library.
    void Library(const QString &name, const QString &text)
    {
        // A second call with the same name overwrites the first library. A failed assertion leaves
        // only this helper; the calling test goes on.
        QFile f(Templates.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // f is still in scope during the load, so closing it is what gets the buffered text onto
        // the disk in time.
        f.close();
        LoadLibraries();
    }
    void ShippedLibrary()
    {
        // QFile::copy does not overwrite, so this fails if called twice or after Library has
        // written one of these names.
        for (const char *name : {"stdclasses.zlb", "syszlb.lst"})
            ASSERT_TRUE(QFile::copy(ShippedTemplates() + name, Templates.filePath(name))) << name;
        LoadLibraries();
    }
    void LoadLibraries()
    {
        S.LoadExcludedLibraries({});
        // A list of its own keeps load messages out of Errors, which is for the imports.
        TErrorList errors;
        S.LoadLibraries(false, &errors);
        ASSERT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
        // Tags that no library defines and no item uses leave with the load.
        if (!S.vstTags.IsValid(Translate))
            Translate = S.AddTagNode(TMainState::TagTranslate, 0xFF, {}, "To translate", true, false);
        // The new node has a new handle, so a test should read Translate and Imported after
        // loading and not keep earlier copies.
        if (!S.vstTags.IsValid(Imported))
            Imported = S.AddTagNode(TMainState::TagImported, 0xFF00, {}, "Imported", true, false);
    }

    TNodeHandle Import(const QByteArray &form, const QString &fileName = QStringLiteral("Unit1.lfm"),
                       TFormImportBatch *batch = nullptr)
    {
        return ImportFormText(S, form, NoNode, fileName, Imported, QStringLiteral("?"), Errors, batch);
    }
    // "ID=source value" of every row, in grid order.
    QStringList Items() const
    {
        QStringList list;
        for (TNodeHandle h = S.vstLangs.GetFirst(); h; h = S.vstLangs.GetNext(h))
            list << S.Item(h)->ID + u'=' + S.Item(h)->SourceValue;
        return list;
    }
    TLangItem *ItemOf(const QString &id) const { return S.Item(S.FindItemByID(id)); }
    // column counts from 1: 1 is en, 2 is de and reads Values[1]. Zero would wrap round to a huge
    // index, and nothing checks the range.
    static bool Has(const TLangItem *item, int column, TNodeHandle tag)
    {
        return item->Values[size_t(column - 1)].Tags.Contains(tag);
    }
};

// A file that cannot be opened gives the same empty array as an empty file, so a mistyped name
// shows only in the later expectations.
inline QByteArray ReadFixture(const QString &name)
{
    QFile f(FormImportData(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
