// The zipped copies (.lngz) of the language files.
#include "core/LangFiles.h"

#include "core/LangFilesInternal.h"
#include "util/FileUtilsEx.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace langfiles;

// Builds the whole archive in a memory buffer and writes it to disk in one step at the end, so a
// file that cannot be read or added leaves an existing archive untouched. The first failure stops
// the work and returns false; errors may be null, and then only the return value tells.
bool WriteLangZipArchive(const QString &archiveName, const QString &comment, const QStringList &fileNames,
                         TErrorList *errors)
{
    // What went wrong, naming the archive.
    const auto report = [&](const QString &text) {
        if (errors)
            errors->AddError(archiveName, text);
    };
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer) {
        report(QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!za) {
        report(QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        // A failed open does not take over the source, so it is released here.
        zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&ze);
    // The archive now owns the buffer and drops its reference when closed or discarded. This
    // second reference keeps the bytes readable after zip_close.
    zip_source_keep(buffer);
    // For use only while za is open: it discards the archive, then drops the extra reference.
    auto fail = [&](const QString &text) {
        report(text);
        zip_discard(za);
        zip_source_free(buffer);
        return false;
    };

    for (const QString &fileName : fileNames) {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read \"%1\": %2").arg(fileName, f.errorString()));
        const QByteArray data = f.readAll();
        const QFileInfo fi(fileName);
        // malloc(0) may return null, which would look like lack of memory, so an empty file still
        // gets one byte. The source below is given the true size, 0.
        void *copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        if (!copy)
            return fail(QStringLiteral("out of memory"));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        // The last argument, 1, makes the source free copy. Until this call succeeds the block is
        // still ours, hence the free below.
        zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(data.size()), 1);
        if (!src) {
            std::free(copy);
            return fail(QString::fromUtf8(zip_strerror(za)));
        }
        const QByteArray name = EncodeText(BareName(fileName), TTextEncoding::named(OemCodePage()));
        // Entries carry no folder, so two inputs with the same bare name share one entry and the
        // later one replaces the earlier. On success the archive owns src.
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_CP437 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return fail(QString::fromUtf8(zip_strerror(za)));
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(za, zip_uint64_t(index), time_t(fi.lastModified().toSecsSinceEpoch()), 0);
        const QFileDevice::Permissions p = fi.permissions();
        unsigned mode = 0;
        if (p & QFileDevice::ReadOwner)
            mode |= 0400;
        if (p & QFileDevice::WriteOwner)
            mode |= 0200;
        if (p & QFileDevice::ReadGroup)
            mode |= 0040;
        if (p & QFileDevice::WriteGroup)
            mode |= 0020;
        if (p & QFileDevice::ReadOther)
            mode |= 0004;
        if (p & QFileDevice::WriteOther)
            mode |= 0002;
        // The Unix mode sits in the upper 16 bits, with 0100000 marking a regular file. Mode 0644
        // gives 0100644, stored as 0x81A40000.
        zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(0100000u | mode) << 16);
    }
    const QByteArray commentBytes = comment.toUtf8();
    if (zip_set_archive_comment(za, commentBytes.constData(), zip_uint16_t(commentBytes.size())) < 0)
        return fail(QString::fromUtf8(zip_strerror(za)));
    // A successful close frees za, so fail must not be called after this point.
    if (zip_close(za) < 0)
        return fail(QString::fromUtf8(zip_strerror(za)));

    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(buffer) < 0) {
        zip_source_free(buffer);
        report(QStringLiteral("cannot read the archive built in memory"));
        return false;
    }
    if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        bytes.resize(qsizetype(st.size));
        const zip_int64_t got = zip_source_read(buffer, bytes.data(), st.size);
        // A short read empties bytes, which the check below reports as an error instead of saving
        // a cut archive.
        if (got != zip_int64_t(st.size))
            bytes.clear();
    }
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (bytes.isEmpty()) {
        report(QStringLiteral("cannot read the archive built in memory"));
        return false;
    }
    QString error;
    if (!SaveBytesToFile(bytes, archiveName, &error)) {
        if (errors)
            errors->AddError(error); // names the archive
        return false;
    }
    return true;
}
