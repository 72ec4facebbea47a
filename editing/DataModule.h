#pragma once
// What the forms of the editor share: the picture lists and the open and
// save dialogs (as dialog records run through platform/dialogs), in one
// instance made on first use.
#include "platform/dialogs/FileDialogs.h"

#include <QImage>
#include <QString>

#include <vector>

// Pictures of one size; the size is taken from the first picture when it
// is not set.
class TPngImageList
{
public:
    TPngImageList() = default;
    TPngImageList(int width, int height) : Width(width), Height(height) {}
    int Width = 0;
    int Height = 0;
    int Count() const { return int(FImages.size()); }
    const QImage &Image(int index) const { return FImages.at(size_t(index)); }
    // The index of the new picture.
    int Add(const QImage &image);
    void Delete(int index);
    void Clear() { FImages.clear(); }

private:
    std::vector<QImage> FImages;
};

// True when the picture can join the list: the list has no size yet, or
// the picture's width and height are the list's.
bool ImageFitsList(const TPngImageList &list, const QImage &image);
// Loads a PNG file into the list: the index of the new picture, or def
// when the file is missing, is not a regular file, cannot be read or does
// not fit the list (which then stays as it was).
int AddPngFileToImageList(TPngImageList &list, const QString &fileName, int def);

class TfrmDM
{
public:
    TfrmDM();
    // Small pictures; the actions' pictures (16 and 24 pixels); the large
    // pictures of the item kinds; translation sources and extensions.
    TPngImageList pilSmall16{16, 16}, pilActions16{16, 16}, pilActions24{24, 24}, pilItems48{48, 48},
        pilTrans16{16, 16}, pilExtras16{16, 16};
    TFileDialog SD;       // language files
    TFileDialog OD;       // several files
    TFileDialog ODTmp;    // general single-use dialog
    TFileDialog odPrj;    // project files
    TFileDialog sdPrj;    // project files (save)
    TFileDialog sdExport; // exports
    TFileDialog odImport; // imports
};

TfrmDM &frmDM();
// "Project files (*.zpj)|*.zpj|" and all files, in the language's texts.
QString ProjectFileFilter();
