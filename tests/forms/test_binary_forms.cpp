// A binary form builds like its text form; its errors carry no line.
#include "forms_test_app.h"

#include "platform/forms/PropertyPath.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const char *name, const char *file)
{
    QFile f(QStringLiteral(ZEL_TEST_DATA "/forms/%1/%2").arg(QLatin1String(name), QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(BinaryForms, BuildLikeTheirText)
{
    FormsTestApp();
    forms::TFormBuildOptions options;
    // The build goes on after an error, so both error lists can be compared in full.
    options.StopOnError = false;
    const QByteArray text = Fixture("vcl_components", "form.dfm"), binary = Fixture("vcl_components", "form.bin");
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(binary.isEmpty());
    forms::TFormBuildResult t = forms::BuildFormFromData(text, nullptr, options);
    forms::TFormBuildResult b = forms::BuildFormFromData(binary, nullptr, options);
    std::unique_ptr<forms::TForm> tf(t.Form), bf(b.Form);
    ASSERT_TRUE(tf);
    ASSERT_TRUE(bf);

    QStringList withoutLines = t.Errors;
    withoutLines.replaceInStrings(QRegularExpression(QStringLiteral(" \\(line \\d+\\)$")), QString());
    EXPECT_EQ(withoutLines, b.Errors);
    for (const QString &e : t.Errors)
        EXPECT_TRUE(e.contains(QLatin1String("(line "))) << e.toStdString();

    for (const char *path : {"Caption", "StatusBar1.Panels[0].Text", "StatusBar1.Panels[0].Width", "actSave.ShortCut",
                             "actSave.Caption", "ComboBox1.Items.CommaText", "ComboBox1.Text", "Button1.Anchors",
                             "mnuFile.Caption", "mnuFile.Count"}) {
        const QString p = QLatin1String(path);
        EXPECT_EQ(forms::ReadPropertyStr(tf.get(), p), forms::ReadPropertyStr(bf.get(), p)) << path;
        // Two empty strings would also be equal, so each path must read something as well.
        EXPECT_FALSE(forms::ReadPropertyStr(tf.get(), p).isEmpty()) << path;
    }
    ASSERT_EQ(t.Events.size(), b.Events.size());
    for (std::size_t i = 0; i < t.Events.size(); ++i) {
        EXPECT_EQ(t.Events[i].Handler, b.Events[i].Handler);
        EXPECT_GT(t.Events[i].Line, 0);
        EXPECT_EQ(b.Events[i].Line, 0);
    }
}

} // namespace
