#pragma once
// Language files for the translation benchmarks: constants, then forms of
// captions, every text starting with a prefix (the language).
#include <QByteArray>
#include <QFile>
#include <QString>

inline bool WriteBenchFile(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

inline QByteArray BenchLangFile(const char *prefix, int constants, int forms, int props)
{
    QByteArray out = "[quorvel language file]\r\n\r\n[constants]\r\n";
    for (int i = 0; i < constants; ++i)
        out += "SConst" + QByteArray::number(i) + "=" + prefix + " constant " + QByteArray::number(i) + "\r\n";
    for (int f = 0; f < forms; ++f) {
        out += "\r\n[TForm" + QByteArray::number(f) + "]\r\n";
        for (int p = 0; p < props; ++p)
            out += "Comp" + QByteArray::number(p) + ".Caption=" + prefix + " caption " + QByteArray::number(f) + "/" +
                   QByteArray::number(p) + "\r\n";
    }
    return out;
}
