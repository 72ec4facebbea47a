#pragma once
// Small helpers shared by the fuzz targets: the input as a QByteArray, as
// UTF-8 text, and as a file that the readers of files can open.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// UTF-8 that keeps a leading U+FEFF, as the suite decodes texts.
inline QString FuzzUtf8(const uint8_t *data, size_t size)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
}

// A regular file holding the input, for readers that take a file name: one
// file for the whole run, on /dev/shm (memory) where it exists, removed at
// the end of the run.
inline QString FuzzFile(const uint8_t *data, size_t size)
{
    static char path[] = "/dev/shm/zel-fuzz-XXXXXX";
    static const int fd = [] {
        int f = mkstemp(path);
        if (f < 0) {
            std::strcpy(path, "/tmp/zel-fuzz-XXXXXX");
            f = mkstemp(path);
        }
        if (f < 0)
            std::abort();
        std::atexit([] { unlink(path); });
        return f;
    }();
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
        std::abort();
    return QString::fromLocal8Bit(path);
}

// Stops the run on a broken rule, so that libFuzzer keeps the input.
inline void FuzzCheck(bool condition)
{
    if (!condition)
        std::abort();
}
