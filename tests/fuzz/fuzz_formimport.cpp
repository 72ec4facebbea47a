// Fuzz target of the form import: the input is a set of class rules (the
// text of a library file), a line "----", and a form. The form is imported
// in import mode with the rules in force; unknown properties are not asked
// about. Nothing may crash or hang, and a second import must add nothing.
#include "core/MainState.h"
#include "importexport/FormImport.h"
#include "util/ErrorList.h"
#include "util/IniFiles.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf("\n----\n");
    const QByteArray rules = split < 0 ? QByteArray() : input.left(split);
    const QByteArray form = split < 0 ? input : input.mid(split + 6);

    TMemIniFile ini;
    ini.SetText(QString::fromUtf8(rules));
    ClassLibraryVCL.Clear();
    for (int category = 0; category < TClassLibrary::CategoryCount; ++category) {
        static const char *const sections[] = {"VCL.skip.classes", "VCL.class.properties", "VCL.skip.properties",
                                               "VCL.form.classes.masks"};
        TStringList lines;
        for (const QString &line : ini.ReadSectionValues(QString::fromLatin1(sections[category])))
            lines.Add(line);
        ClassLibraryVCL.AddEntries(&lines, category, QString(), QString());
    }

    TMainState state;
    state.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    TErrorList errors;
    TFormImportBatch batch(state, {false, true});
    ImportFormText(state, form, NoNode, QStringLiteral("Fuzz.lfm"), NoNode, QStringLiteral("?"), errors, &batch);
    const int count = state.vstLangs.RootNodeCount();
    ImportFormText(state, form, NoNode, QStringLiteral("Fuzz.lfm"), NoNode, QStringLiteral("?"), errors, &batch);
    if (state.vstLangs.RootNodeCount() != count)
        std::abort();
    return 0;
}
