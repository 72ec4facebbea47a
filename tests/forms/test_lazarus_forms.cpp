// Every form of the installed Lazarus sources builds without a crash;
// errors (classes this library lacks) are allowed and collected.
#include "forms_test_app.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList LazarusForms()
{
    QStringList files;
    for (const char *root : {"/usr/share/lazarus", "/usr/lib/lazarus"}) {
        QDirIterator it(QString::fromLatin1(root), {QStringLiteral("*.lfm")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

TEST(LazarusForms, EveryFormBuildsWithoutCrash)
{
    FormsTestApp();
    const QStringList files = LazarusForms();
    ASSERT_FALSE(files.isEmpty()) << "the Lazarus sources (lazarus-src-2.2) are not installed";
    int built = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        forms::TFormBuildOptions options;
        options.StopOnError = false;
        forms::TFormBuildResult r = forms::BuildFormFromData(f.readAll(), nullptr, options);
        if (r.Form) {
            ++built;
            r.Form->Show();
            QApplication::processEvents();
            delete r.Form;
        }
    }
    // Most forms parse; a form with errors is still built.
    EXPECT_GT(built, files.size() / 2);
}

} // namespace
