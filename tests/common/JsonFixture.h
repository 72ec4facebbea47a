#pragma once
// Reads the JSON object of a test fixture file.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// False with error naming the file when it cannot be read or parsed.
inline bool ReadJsonFixture(const QString &fileName, QJsonObject &object, QString &error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot open " + fileName;
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (doc.isNull()) {
        error = fileName + ": " + pe.errorString();
        return false;
    }
    object = doc.object();
    return true;
}
