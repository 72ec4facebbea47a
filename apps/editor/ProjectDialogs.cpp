#include "ProjectDialogs.h"

#include "core/GlobalUtils.h"
#include "core/LangConsts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString NextFolder;

// A save dialog starting at start; false when cancelled.
bool RunSaveDialog(QWidget *owner, const QString &title, const QString &start, const QString &filter,
                   const QString &suffix, QString &fileName)
{
    QFileDialog dialog(owner, title, start, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return !fileName.isEmpty();
}
} // namespace

void SetProjectDialogsFolder(const QString &folder)
{
    NextFolder = folder;
}

QString ProjectFilesFilter()
{
    return QStringLiteral("Project files (*.zpj)|*.zpj|") + FF_ALL_FILES;
}

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        const QString mask = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        if (!desc.contains(u'('))
            desc += QStringLiteral(" (") + mask + u')';
        else
            desc = desc.left(desc.indexOf(u'(')).trimmed() + QStringLiteral(" (") + mask + u')';
        out << desc;
    }
    return out.join(QStringLiteral(";;"));
}

bool TQtProjectPrompts::OpenProjectFile(const QString &folder, QString &fileName)
{
    const QString chosen =
        QFileDialog::getOpenFileName(Owner, btn_Open, folder, QtFileFilter(ProjectFilesFilter()));
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

bool TQtProjectPrompts::SaveProjectFile(QString &fileName)
{
    return RunSaveDialog(Owner, btn_SaveAs, fileName, ProjectFilesFilter(), QStringLiteral("zpj"), fileName);
}

bool TQtProjectPrompts::OpenFiles(const QString &title, const QString &filter, QStringList &fileNames)
{
    const QString folder = NextFolder;
    NextFolder.clear();
    const QStringList chosen = QFileDialog::getOpenFileNames(Owner, title, folder, QtFileFilter(filter));
    if (chosen.isEmpty())
        return false;
    fileNames = chosen;
    return true;
}

bool TQtProjectPrompts::PickColor(TColor &color)
{
    const QColor c = QColorDialog::getColor(ColorToQColor(color), Owner);
    if (!c.isValid())
        return false;
    color = QColorToColor(c);
    return true;
}

QString LangFilesFilter()
{
    return QStringLiteral("Language files (*.lng;*.lngu)|*.lng;*.lngu|") + FF_ALL_FILES;
}

bool TQtLangFilePrompts::OpenLangFiles(const QString &title, const QString &folder, QStringList &fileNames)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(Owner, title, folder, QtFileFilter(LangFilesFilter()));
    if (chosen.isEmpty())
        return false;
    fileNames = chosen;
    return true;
}

bool TQtLangFilePrompts::SaveLangFile(const QString &title, const QString &folder, QString &fileName)
{
    const QString start = QFileInfo(fileName).isAbsolute() ? fileName : QDir(folder).filePath(fileName);
    return RunSaveDialog(Owner, title, start, LangFilesFilter(), QStringLiteral("lng"), fileName);
}

bool TQtLangFilePrompts::EditLangFileInfo(TLangFileInfo &info, bool isNew)
{
    QDialog d(Owner);
    d.setObjectName(QStringLiteral("frmLangFileInfo"));
    d.setWindowTitle(isNew ? QObject::tr("New language file") : QObject::tr("Language file"));
    auto *form = new QFormLayout(&d);
    auto field = [&](const char *name, const QString &label, const QString &text) {
        auto *e = new QLineEdit(text, &d);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    QLineEdit *id = field("edFileID", QObject::tr("File ID:"), info.FileID);
    QLineEdit *code = field("edLangCode", QObject::tr("Language code:"), info.LangCode);
    QLineEdit *name = field("edLangName", QObject::tr("Language name:"), info.LangName);
    QLineEdit *author = field("edAuthor", QObject::tr("Author:"), info.Author);
    QLineEdit *version = field("edVersion", QObject::tr("Version:"), info.Version);
    QLineEdit *description = field("edDescription", QObject::tr("Description:"), info.Description);
    auto *rtl = new QCheckBox(QObject::tr("Right to left"), &d);
    rtl->setObjectName(QStringLiteral("cbRTL"));
    rtl->setChecked(info.BiDiRTL);
    form->addRow(rtl);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A language file needs its code.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    auto check = [ok, code] { ok->setEnabled(!code->text().trimmed().isEmpty()); };
    QObject::connect(code, &QLineEdit::textChanged, &d, check);
    check();
    if (d.exec() != QDialog::Accepted)
        return false;
    info.FileID = id->text().trimmed();
    info.LangCode = code->text().trimmed();
    info.LangName = name->text().trimmed();
    info.Author = author->text().trimmed();
    info.Version = version->text().trimmed();
    info.Description = description->text().trimmed();
    info.BiDiRTL = rtl->isChecked();
    return true;
}
