#pragma once
// Many small texts made in one go (the keys and values of a large file)
// that share a few large blocks: each text is an ordinary QString whose
// characters lie in a block held by reference, and the block is freed with
// its last text. A text costs its characters and a terminating zero, not
// the header and rounding of an allocation of its own (about 30 bytes a
// text). A text that is changed later detaches as any shared QString does;
// one that is kept alone keeps its block (BlockUnits characters).
#include <QString>

#include <algorithm>

class TSharedTexts
{
public:
    static constexpr qsizetype BlockUnits = 32 * 1024;

    // A text of size units, written by fill(char16_t *) into its place.
    template <typename Fill> QString Make(qsizetype size, Fill &&fill)
    {
        if (size <= 0)
            return QStringView(u"").toString(); // empty, not null
        if (size >= BlockUnits / 8) { // long texts get their own allocation
            QString own(size, Qt::Uninitialized);
            fill(reinterpret_cast<char16_t *>(own.data()));
            return own;
        }
        if (size + 1 > FLeft)
            NewBlock();
        fill(FFree);
        FFree[size] = 0; // utf16() promises a terminated text
        QString::DataPointer text = FBlock.data_ptr(); // one more reference to the block
        text.ptr = FFree;
        text.size = size;
        FFree += size + 1;
        FLeft -= size + 1;
        return QString(std::move(text));
    }
    QString Make(QStringView text)
    {
        return Make(text.size(), [&](char16_t *d) { std::copy_n(text.utf16(), text.size(), d); });
    }

private:
    void NewBlock()
    {
        FBlock = QString(BlockUnits, Qt::Uninitialized);
        FFree = reinterpret_cast<char16_t *>(FBlock.data());
        FLeft = BlockUnits;
    }
    QString FBlock;
    char16_t *FFree = nullptr;
    qsizetype FLeft = 0;
};
