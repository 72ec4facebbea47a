/*
 * Sets up the picture lists and file dialog records that the editor's forms share. A PNG file
 * reaches a list through AddPngFileToImageList, which asks ImageFitsList first because Add itself
 * takes a picture of any size. The project open and save dialogs use the same filter text.
 */
#include "editing/DataModule.h"

#include "core/LangConsts.h"

#include <QFileInfo>
#include <QImageReader>

int TPngImageList::Add(const QImage &image)
{
    // The first picture fixes the size, which stays in force even after the list is emptied.
    if (Width <= 0 || Height <= 0) {
        Width = image.width();
        Height = image.height();
    }
    FImages.push_back(image);
    return Count() - 1;
}

// Later pictures move down by one, so indexes that Add returned for them no longer fit. An index
// out of range is ignored.
void TPngImageList::Delete(int index)
{
    if (index >= 0 && index < Count())
        FImages.erase(FImages.begin() + index);
}

bool ImageFitsList(const TPngImageList &list, const QImage &image)
{
    if (list.Width <= 0 || list.Height <= 0)
        return true;
    return image.width() == list.Width && image.height() == list.Height;
}

int AddPngFileToImageList(TPngImageList &list, const QString &fileName, int def)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return def;
    // Qt's PNG reader applies no gamma correction of its own, so the
    // pictures are drawn as stored whatever their gAMA chunk says.
    QImageReader reader(fileName, "png");
    QImage image = reader.read();
    if (image.isNull() || !ImageFitsList(list, image))
        return def;
    return list.Add(image);
}

namespace {

TFileDialog SaveDialog(const QString &ext)
{
    TFileDialog d;
    d.Save = true;
    d.DefaultExt = ext;
    d.OverwritePrompt = true;
    d.PathMustExist = true;
    return d;
}

} // namespace

TfrmDM::TfrmDM()
{
    SD = SaveDialog(QStringLiteral("lng"));
    OD.MultiSelect = true;
    odPrj.Filter = ProjectFileFilter();
    sdPrj = SaveDialog(QStringLiteral("zpj"));
    sdPrj.Filter = odPrj.Filter;
    sdExport = SaveDialog(QStringLiteral("csv"));
    odImport.MultiSelect = true;
}

QString ProjectFileFilter()
{
    return QStringLiteral("Project files (*.zpj)|*.zpj|") + FF_ALL_FILES;
}

TfrmDM &frmDM()
{
    static TfrmDM dm;
    return dm;
}
