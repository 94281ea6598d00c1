/*
 * Checks the phrase dictionary through its public calls: hashing, lookup with and without adding,
 * the language list, translations and clearing. A caller hashes a phrase with HashPhrase and hands
 * text and hash together to Translate, whose last argument decides whether an unknown phrase may
 * be added. Every Dictionary is local to its test, so no phrases or languages carry over.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "DrawingLib/Dictionary.h"

using Drawing::Dictionary;
using Drawing::StringBuffer;

TEST(Dictionary, HashAndTranslatability)
{
    struct Case {
        const char16_t* text;
        uint32_t hash; // 0: not checked
        bool translatable;
    };
    // The rows put the border at two letters, which need not be adjacent: "a" has one and fails,
    // "1 a-b" has two with a hyphen between them and passes, "12345" has none.
    const Case cases[] = {
        {u"", Dictionary::EmptyPhraseHash, false},
        {u"abc", 0xAE1E997Du, true},
        {u"a", 0, false},
        {u"12345", 0, false},
        {u"?!", 0, false},
        {u"ab", 0, true},
        {u"1 a-b", 0, true},
        {u"\u00c5l", 0, true}, // letters beyond ASCII count
    };
    for (const Case& c : cases) {
        const Dictionary::PhraseHash h = Dictionary::HashPhrase(StringBuffer(c.text));
        if (c.hash != 0) {
            EXPECT_EQ(h.hash, c.hash) << StringBuffer(c.text).ToUtf8();
        }
        EXPECT_EQ(h.translatable, c.translatable) << StringBuffer(c.text).ToUtf8();
    }
}

TEST(Dictionary, EmptyPhraseIsNeverStored)
{
    Dictionary d;
    const StringBuffer empty;
    // Compares addresses, not text: the caller must get back the very object it passed, which
    // shows that no stored copy stands in for it.
    EXPECT_EQ(&d.Translate(empty, Dictionary::EmptyPhraseHash, false), &empty);
    EXPECT_TRUE(d.CopyEntries().empty());
    EXPECT_THROW(d.GetEntry(Dictionary::EmptyPhraseHash), std::out_of_range);
    EXPECT_THROW(d.GetEntry(0x1234u), std::out_of_range);
}

TEST(Dictionary, FirstPhraseCreatesTheTwoDefaultLanguages)
{
    Dictionary d;
    const StringBuffer start(u"Start");
    const uint32_t hash = Dictionary::HashPhrase(start).hash;
    EXPECT_EQ(d.Translate(start, hash, true), u"Start"); // lookup only: nothing added
    EXPECT_TRUE(d.GetLanguages().empty());

    EXPECT_EQ(d.Translate(start, hash, false), u"Start");
    ASSERT_EQ(d.GetLanguages().size(), 2u);
    EXPECT_EQ(d.GetLanguages()[0], u"English");
    EXPECT_EQ(d.GetLanguages()[1], u"AltLanguage");
    // A second new phrase must not append the default pair again.
    d.Translate(StringBuffer(u"Stop"), Dictionary::HashPhrase(StringBuffer(u"Stop")).hash, false);
    EXPECT_EQ(d.GetLanguages().size(), 2u);
    EXPECT_EQ(d.GetEntry(hash), u"Start");
}

TEST(Dictionary, AddLanguageKeepsAltLanguageAtIndexOne)
{
    Dictionary d;
    EXPECT_EQ(d.AddLanguage(StringBuffer(u"English")), 0u);
    // The second language added still gets index 2, because index 1 is kept for AltLanguage, which
    // is put in on the way.
    EXPECT_EQ(d.AddLanguage(StringBuffer(u"Norsk")), 2u);
    EXPECT_EQ(d.GetLanguages()[1], u"AltLanguage");
    EXPECT_EQ(d.AddLanguage(StringBuffer(u"norsk")), 3u); // case makes a new language

    Dictionary e;
    e.AddLanguage(StringBuffer(u"English"));
    // Naming AltLanguage explicitly lands on the reserved index instead of making another entry at
    // 2.
    EXPECT_EQ(e.AddLanguage(StringBuffer(u"AltLanguage")), 1u);
}

TEST(Dictionary, TranslationsAndFallbackToThePhrase)
{
    Dictionary d;
    d.AddLanguage(StringBuffer(u"English"));
    d.AddLanguage(StringBuffer(u"Norsk"));
    const StringBuffer pump(u"Pump");
    const uint32_t hash = Dictionary::HashPhrase(pump).hash;

    // The phrase is new here, and setting a translation also stores it: the lookups below pass
    // true, which adds nothing, and still find it.
    d.SetTranslation(2, pump, StringBuffer(u"Pumpe"));
    d.SetCurrentLanguage(2);
    EXPECT_EQ(d.Translate(pump, hash, true), u"Pumpe");
    d.SetTranslation(2, pump, StringBuffer(u"Pumpa"));
    EXPECT_EQ(d.Translate(pump, hash, true), u"Pumpa"); // overwritten
    d.SetTranslation(2, pump, StringBuffer(u"   "));
    EXPECT_EQ(d.Translate(pump, hash, true), u"Pumpa"); // blank changes nothing

    d.SetCurrentLanguage(1); // no text in this language
    EXPECT_EQ(d.Translate(pump, hash, true), u"Pump");
}

TEST(Dictionary, BlankTranslationOfNewPhraseKeepsThePhraseAsItsText)
{
    Dictionary d;
    const StringBuffer valve(u"Valve");
    // The blank text is dropped but the phrase itself must still be stored, or GetEntry would
    // throw.
    d.SetTranslation(2, valve, StringBuffer(u""));
    EXPECT_EQ(d.GetEntry(Dictionary::HashPhrase(valve).hash), u"Valve");
}

TEST(Dictionary, ClearPhrasesKeepsLanguages)
{
    Dictionary d;
    d.Translate(StringBuffer(u"Start"), Dictionary::HashPhrase(StringBuffer(u"Start")).hash, false);
    d.SetCurrentLanguage(1);
    d.ClearPhrases();
    EXPECT_TRUE(d.CopyEntries().empty());
    EXPECT_EQ(d.GetLanguages().size(), 2u);
    EXPECT_EQ(d.GetCurrentLanguage(), 1u);
}
