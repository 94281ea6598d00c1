/*
 * Writes and reads zip archives held in memory, using libzip. MakeZip lets libzip write into a
 * growable buffer source and copies the finished bytes out. ReadZipEntry opens the given bytes
 * read-only, locates the entry and unpacks it in chunks, checking the running size against the
 * product's bounds before it keeps each chunk.
 */
#include "support/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "DrawingLib/ZipEntryBounds.h"

namespace TestSupport {

namespace {

struct ArchiveCloser {
    // Discarding closes the archive without writing anything back, which is all a reader needs.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Zip names use slashes, so u"a\\b.xml" becomes "a/b.xml".
std::string ToEntryName(std::u16string_view path)
{
    std::string name;
    for (const char16_t unit : path) {
        // Part names of the archives used here are ASCII.
        name += unit == u'\\' ? '/' : static_cast<char>(unit);
    }
    return name;
}

} // namespace

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    // zip_close drops the archive's reference to the source; this extra one keeps the buffer alive
    // to be read back below.
    zip_source_keep(buffer);
    for (const auto& [name, bytes] : entries) {
        // The final 0 leaves the bytes with the caller. libzip reads them only in zip_close, so
        // entries must stay unchanged until then.
        zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);

    std::string result;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // If the buffer cannot be examined or opened, the result stays empty.
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        result.resize(static_cast<size_t>(stat.size));
        zip_source_read(buffer, result.data(), result.size());
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return result;
}

bool ReadZipEntry(std::string_view archiveBytes, std::u16string_view entryPath, std::vector<uint8_t>& bytes,
                  Drawing::StringBuffer* errorText, std::u16string_view archivePath)
{
    const auto fail = [&](const char16_t* text) {
        if (errorText != nullptr)
            *errorText = Drawing::StringBuffer(text);
        return false;
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
    Archive archive(source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // A failed open does not take over the source, so it is freed here; after a successful
        // open the archive owns it.
        zip_source_free(source);
        return fail(u"The file or directory is corrupted and unreadable.");
    }
    const zip_int64_t index = zip_name_locate(archive.get(), ToEntryName(entryPath).c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return fail(u"The system cannot find the file specified.");
    // Declared after the archive, so it is closed before the archive is discarded.
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    // The product's bounds on what an entry unpacks to, counted over the bytes read.
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool stated = zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0;
    // The packed size comes from the archive itself, so it is capped at the archive's length: 500
    // stated in a 200-byte archive counts as 200. Without a stated size the whole length is used.
    const uint64_t packed = stated && (stat.valid & ZIP_STAT_COMP_SIZE) != 0
                                ? std::min<uint64_t>(stat.comp_size, archiveBytes.size())
                                : archiveBytes.size();
    bytes.clear();
    char buffer[16384];
    zip_int64_t n = 0;
    while (entry != nullptr && (n = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
        // Tests the size the output would reach: with 16384 bytes held and 16384 just read, 32768
        // is checked before anything is appended.
        if (Drawing::ZipEntryBounds::IsImplausible(bytes.size() + static_cast<uint64_t>(n), packed)) {
            bytes.clear();
            if (errorText != nullptr)
                *errorText = Drawing::ZipEntryBounds::RefusalText(Drawing::StringBuffer(archivePath).GetText(),
                                                                  Drawing::StringBuffer(entryPath).GetText());
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // Covers an entry that would not open and a read that broke off; in the latter case bytes
    // keeps what was read before. An empty entry ends with n at 0 and succeeds.
    if (entry == nullptr || n < 0)
        return fail(u"The file or directory is corrupted and unreadable.");
    return true;
}

bool ReadZipEntry(const std::vector<uint8_t>& archive, std::u16string_view entryPath, std::vector<uint8_t>& bytes,
                  Drawing::StringBuffer* errorText, std::u16string_view archivePath)
{
    // Views the vector's storage as characters without copying it.
    return ReadZipEntry(std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size()), entryPath,
                        bytes, errorText, archivePath);
}

} // namespace TestSupport
