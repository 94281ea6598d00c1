#pragma once

#include <cstdint>

#include "DrawingLib/Colors/ColorTable.h"
#include "DrawingLib/IRefCounted.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// A colour-table file loaded once per process and shared by every drawing that names it. Paths are
// compared without regard to case. GUI thread only.
class SharedColorTableFile final : public IRefCounted {
public:
    // The shared file for the path, reading it on first use. An unreadable file or one with a syntax error
    // still gives a file object, with the predefined colours and a load error text, so that a drawing naming
    // it keeps the path.
    static RefCountedPtr<SharedColorTableFile> Load(const StringBuffer& path);

    // Whether a file with that path is loaded.
    static bool FindSharedColorTableFile(const StringBuffer& path);

    void AddRef() override;
    void Release() override;

    // Writes the table back to its own path. A table whose file could not be read is never written over
    // the file (it holds only the defaults): false then, as for a failed write.
    bool SaveToFile(StringBuffer* errorText = nullptr);

    const StringBuffer& GetPath() const noexcept { return _path; }
    const StringBuffer& GetLoadErrorText() const noexcept { return _loadErrorText; }
    // Whether the file was read but is not a colour table (XML or entry syntax).
    bool HasSyntaxError() const noexcept { return _syntaxError; }
    ColorTable* GetTable() const noexcept { return _table.Get(); }

private:
    explicit SharedColorTableFile(const StringBuffer& path);
    ~SharedColorTableFile();

    StringBuffer _path;
    StringBuffer _loadErrorText;
    RefCountedPtr<ColorTable> _table;
    bool _syntaxError = false;
    int32_t _refCount = 1;
};

// Writes any table to any path through the application; false when the write failed.
bool WriteColorTableFile(const StringBuffer& path, ColorTable* table, StringBuffer* errorText = nullptr);

} // namespace Drawing
