// dorvtool: the command-line driver that tests use to exercise drawings end to end.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "DrawingLib/Dictionary.h"
#include "DrawingLib/StringBuffer.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: dorvtool COMMAND [ARGUMENTS...]\n"
                 "  hash TEXT    print the phrase hash of TEXT (hex) and whether it is translatable\n");
    return 2;
}

int Hash(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    const Drawing::Dictionary::PhraseHash h = Drawing::Dictionary::HashPhrase(Drawing::StringBuffer::FromUtf8(argv[2]));
    std::printf("%08X %s\n", h.hash, h.translatable ? "translatable" : "not-translatable");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view command = argv[1];
    if (command == "hash")
        return Hash(argc, argv);
    std::fprintf(stderr, "dorvtool: unknown command '%s'\n", argv[1]);
    return Usage();
}
