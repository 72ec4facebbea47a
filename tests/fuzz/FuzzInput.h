#pragma once
// Small helpers shared by the fuzz targets: the input as a QByteArray, as
// UTF-8 text, and as a file that the readers of files can open.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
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

// A regular file in memory holding the input, named through /proc so that
// readers that open files by name read it without touching the disk. One
// file serves the whole run.
inline QString FuzzFile(const uint8_t *data, size_t size)
{
    static const int fd = memfd_create("fuzz-input", 0);
    if (fd < 0)
        std::abort();
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
        std::abort();
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

// Stops the run on a broken rule, so that libFuzzer keeps the input.
inline void FuzzCheck(bool condition)
{
    if (!condition)
        std::abort();
}
