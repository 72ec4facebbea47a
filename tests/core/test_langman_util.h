#pragma once
// A temporary folder of language files for the manager's tests.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TLangFolder
{
public:
    QString Path() const { return FDir.path(); }
    QString File(const QString &rel) const { return FDir.path() + u'/' + rel; }

    // Writes a file (UTF-8 with a byte-order mark), creating its folders.
    QString Write(const QString &rel, const QString &text)
    {
        const QString name = File(rel);
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write("\xEF\xBB\xBF");
        f.write(text.toUtf8());
        return name;
    }

    // A language file with a header.
    QString Lang(const QString &rel, const QString &langName, const QString &body,
                 int rtl = 0)
    {
        return Write(rel, QStringLiteral("[quorvel language file]\r\nlanguagename=%1\r\nrtl=%2\r\n\r\n")
                              .arg(langName)
                              .arg(rtl)
                              + body);
    }

    // Names without the folder, for comparisons.
    QStringList Relative(const QStringList &files) const
    {
        QStringList out;
        for (const QString &f : files)
            out << QDir(FDir.path()).relativeFilePath(f);
        return out;
    }

private:
    QTemporaryDir FDir;
};
