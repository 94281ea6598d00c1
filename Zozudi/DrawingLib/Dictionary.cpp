/*
 * Keeps phrases and their translations under a hash of the phrase, and hands out the text for the
 * current language. Translate can add phrases as they are met, while SetTranslation and
 * LoadTranslationTableFile supply texts for them. Language indexes are positions in the language
 * list, and index 0 stands for the phrase itself, which is also the fallback when a translation is
 * absent. One instance is held globally and has to be created before GetDictionary returns
 * anything but null.
 */
#include "DrawingLib/Dictionary.h"

#include <memory>
#include <stdexcept>

#include "DrawingLib/LetterTable.h"
#include "DrawingLib/Paths.h"
#include "DrawingLib/TranslationTableFile.h"

namespace Drawing {

namespace {

std::unique_ptr<Dictionary> g_dictionary;

const StringBuffer& EnglishName()
{
    static const StringBuffer name(u"English");
    return name;
}

const StringBuffer& AltLanguageName()
{
    static const StringBuffer name(u"AltLanguage");
    return name;
}

} // namespace

// Null means that no text was ever set for the language; an empty text that was set is returned as
// such.
const StringBuffer* PhraseEntry::Find(uint32_t language) const
{
    for (const auto& [index, text] : _texts) {
        if (index == language)
            return &text;
    }
    return nullptr;
}

void PhraseEntry::Set(uint32_t language, const StringBuffer& text)
{
    for (auto& [index, existing] : _texts) {
        if (index == language) {
            existing = text;
            return;
        }
    }
    // Appending may move the stored texts, so pointers and references obtained from this entry
    // earlier must not be used afterwards.
    _texts.emplace_back(language, text);
}

Dictionary::PhraseHash Dictionary::HashPhrase(const StringBuffer& text)
{
    // Starting from this value makes an empty text hash to EmptyPhraseHash, which the other
    // methods test for.
    uint32_t hash = EmptyPhraseHash;
    int letters = 0;
    for (const char16_t unit : text.View()) {
        hash = (hash ^ (unit & 0xFFu)) * 16777619u;
        hash = (hash ^ (unit >> 8)) * 16777619u;
        // Counting stops at two, as the result only needs to know whether that many were found:
        // "A1" has one letter and is not translatable.
        if (letters < 2 && IsLetter(unit))
            ++letters;
    }
    return {hash, letters >= 2};
}

// The hash must be the one HashPhrase gives for the phrase; it is not checked. The result refers
// to the caller's phrase or to text inside the dictionary, so it must not outlive either.
const StringBuffer& Dictionary::Translate(const StringBuffer& phrase, uint32_t hash, bool lookupOnly)
{
    if (hash == EmptyPhraseHash)
        return phrase;
    auto it = _phrases.find(hash);
    if (it == _phrases.end()) {
        if (lookupOnly)
            return phrase;
        PhraseEntry entry;
        // Language 0 has to be set first, because GetPhrase reads the front element.
        entry.Set(0, phrase);
        it = _phrases.emplace(hash, std::move(entry)).first;
        if (_languages.empty()) {
            _languages.push_back(EnglishName());
            _languages.push_back(AltLanguageName());
        }
        return it->second.GetPhrase();
    }
    const StringBuffer* text = it->second.Find(_currentLanguage);
    if (text != nullptr && !text->IsEmpty())
        return *text;
    return it->second.GetPhrase();
}

const StringBuffer& Dictionary::GetEntry(uint32_t hash) const
{
    if (hash == EmptyPhraseHash)
        throw std::out_of_range("empty phrase");
    return _phrases.at(hash).GetPhrase();
}

uint32_t Dictionary::AddLanguage(const StringBuffer& name)
{
    for (uint32_t i = 0; i < _languages.size(); ++i) {
        if (_languages[i] == name)
            return i;
    }
    // Index 1 is kept for AltLanguage: adding "German" to a list holding only "English" puts
    // AltLanguage at 1 and returns 2.
    if (_languages.size() == 1 && name != AltLanguageName())
        _languages.push_back(AltLanguageName());
    _languages.push_back(name);
    return static_cast<uint32_t>(_languages.size() - 1);
}

void Dictionary::SetTranslation(uint32_t language, const StringBuffer& phrase, const StringBuffer& text)
{
    const uint32_t hash = HashPhrase(phrase).hash;
    if (hash == EmptyPhraseHash)
        return;
    const auto it = _phrases.find(hash);
    // Language 0 and blank texts fall through to the code below, which only makes sure that the
    // phrase exists.
    if (language != 0 && !text.IsBlank()) {
        if (it == _phrases.end()) {
            PhraseEntry entry;
            entry.Set(0, phrase);
            entry.Set(language, text);
            _phrases.emplace(hash, std::move(entry));
        } else {
            it->second.Set(language, text);
        }
        return;
    }
    // The language-0 text is the phrase itself: a blank translation must not become the phrase text.
    if (it == _phrases.end()) {
        PhraseEntry entry;
        entry.Set(0, phrase);
        _phrases.emplace(hash, std::move(entry));
    }
}

std::vector<PhraseEntry> Dictionary::CopyEntries() const
{
    std::vector<PhraseEntry> entries;
    entries.reserve(_phrases.size());
    for (const auto& [hash, entry] : _phrases)
        entries.push_back(entry);
    return entries;
}

void Dictionary::ClearPhrases()
{
    // Languages and the current language stay, so existing language indexes keep their meaning.
    _phrases.clear();
}

bool Dictionary::LoadTranslationTableFile(const StringBuffer& path)
{
    for (const StringBuffer& loaded : _loadedFiles) {
        if (Paths::EqualNoCase(loaded, path))
            return true;
    }
    TranslationTableFile file(this, path);
    if (!file.Read())
        return false;
    _loadedFiles.push_back(path);
    return true;
}

Dictionary* GetDictionary() noexcept
{
    return g_dictionary.get();
}

Dictionary* CreateDictionary()
{
    // A second call destroys the previous dictionary, and pointers to it become invalid.
    g_dictionary = std::make_unique<Dictionary>();
    return g_dictionary.get();
}

} // namespace Drawing
