// Golden cases of the form lines: every folder of tests/data/forms holds a
// form text ("form.dfm", "form.lfm" or "form.fmx") and either the expected
// lines ("expected.lines", one "<kind> <line>" a line) or the expected
// message ("expected.error"). A binary twin "form.bin" (made from the text
// by gen/dfm2bin.pas) must give the same tree and so the same lines.
// ZEL_UPDATE_GOLDEN=1 writes the lines of each case as its expected lines.
#include "importexport/zelDFM.h"
#include "tests/common/DfmTreeDump.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString FormsData()
{
    return QStringLiteral(ZEL_TEST_DATA "/forms");
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString LinesText(const TFormLines &lines)
{
    QString text;
    for (const TFormLine &l : lines)
        text += QString::number(int(l.Kind)) + u' ' + l.Text + u'\n';
    return text;
}

std::string TreeOf(const QByteArray &bytes, std::string &error)
{
    TDfmTree tree;
    try {
        ParseFormFile(std::string_view(bytes.constData(), std::size_t(bytes.size())), tree);
    } catch (const EParserError &e) {
        error = e.what();
    }
    return dfmdump::Dump(tree);
}

TEST(FormLinesGolden, EveryCaseFolder)
{
    const QDir root(FormsData());
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int checked = 0;
    for (const QString &name : cases) {
        const QDir dir(root.filePath(name));
        const QStringList inputs = dir.entryList({"form.dfm", "form.lfm", "form.fmx"}, QDir::Files);
        if (inputs.isEmpty())
            continue; // the generator's folder
        SCOPED_TRACE(name.toStdString());
        ++checked;
        const QByteArray text = ReadAll(dir.filePath(inputs.front()));
        TFormLines lines;
        QString formClass, error;
        const bool ok = FormTextToLines(text, lines, formClass, error);
        if (dir.exists("expected.error")) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, QString::fromUtf8(ReadAll(dir.filePath("expected.error"))).trimmed());
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_TRUE(ok) << error.toStdString();
        if (qEnvironmentVariableIsSet("ZEL_UPDATE_GOLDEN")) {
            QFile out(dir.filePath("expected.lines"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(LinesText(lines).toUtf8()) >= 0);
        }
        const QString expected = QString::fromUtf8(ReadAll(dir.filePath("expected.lines")));
        EXPECT_EQ(LinesText(lines).toStdString(), expected.toStdString());

        if (!dir.exists("form.bin"))
            continue;
        const QByteArray binary = ReadAll(dir.filePath("form.bin"));
        ASSERT_TRUE(IsBinaryDfm(std::string_view(binary.constData(), std::size_t(binary.size()))));
        std::string textError, binaryError;
        const std::string textTree = TreeOf(text, textError);
        const std::string binaryTree = TreeOf(binary, binaryError);
        EXPECT_EQ(binaryError, "");
        EXPECT_EQ(binaryTree, textTree);
        TFormLines binaryLines;
        QString binaryClass;
        ASSERT_TRUE(FormTextToLines(binary, binaryLines, binaryClass, error)) << error.toStdString();
        EXPECT_EQ(LinesText(binaryLines).toStdString(), expected.toStdString());
        EXPECT_EQ(binaryClass, formClass);
    }
    EXPECT_GE(checked, 4);
}

} // namespace
