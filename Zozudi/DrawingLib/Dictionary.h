#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "DrawingLib/StringBuffer.h"

namespace Drawing {

// The texts of one phrase per language, language 0 (the phrase itself) first, in the order added.
class PhraseEntry {
public:
    const StringBuffer& GetPhrase() const { return _texts.front().second; }
    const StringBuffer* Find(uint32_t language) const;
    void Set(uint32_t language, const StringBuffer& text);
    const std::vector<std::pair<uint32_t, StringBuffer>>& GetTexts() const { return _texts; }

private:
    std::vector<std::pair<uint32_t, StringBuffer>> _texts;
};

// The process-wide translation dictionary: phrase hash -> texts per language. Phrases are identified by
// their hash alone; elements keep only the hash of a translatable text.
class Dictionary {
public:
    // The hash of the empty phrase: never stored.
    static constexpr uint32_t EmptyPhraseHash = 0x811C9DC5u;

    struct PhraseHash {
        uint32_t hash;
        bool translatable; // at least two letters
    };

    // 32-bit FNV-1a over the UTF-16 units, low byte first.
    static PhraseHash HashPhrase(const StringBuffer& text);

    // The text to show: the current language's text when there is one, otherwise the phrase. Unless
    // lookupOnly, a new phrase is added (and the first one creates "English" and "AltLanguage").
    const StringBuffer& Translate(const StringBuffer& phrase, uint32_t hash, bool lookupOnly);

    // The phrase text under the hash; throws std::out_of_range for the empty phrase or an unknown hash.
    const StringBuffer& GetEntry(uint32_t hash) const;

    uint32_t AddLanguage(const StringBuffer& name);
    void SetTranslation(uint32_t language, const StringBuffer& phrase, const StringBuffer& text);
    std::vector<PhraseEntry> CopyEntries() const;
    void ClearPhrases();

    // Reads a translation-table workbook into the dictionary. A path read before (whatever its letter case)
    // is not read again; a failed read is not remembered, and what it merged stays.
    bool LoadTranslationTableFile(const StringBuffer& path);

    const std::vector<StringBuffer>& GetLanguages() const { return _languages; }
    uint32_t GetCurrentLanguage() const { return _currentLanguage; }
    void SetCurrentLanguage(uint32_t language) { _currentLanguage = language; }

private:
    uint32_t _currentLanguage = 0;
    std::vector<StringBuffer> _languages;
    std::map<uint32_t, PhraseEntry> _phrases;
    std::vector<StringBuffer> _loadedFiles;
};

// The one dictionary of the process, made by CreateDictionary at start-up.
Dictionary* GetDictionary() noexcept;
Dictionary* CreateDictionary();

} // namespace Drawing
