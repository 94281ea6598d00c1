// dorvtool: the command-line driver that tests use to exercise drawings end to end.
#include <cstdio>
#include <cstring>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: dorvtool COMMAND [ARGUMENTS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::fprintf(stderr, "dorvtool: unknown command '%s'\n", argv[1]);
    return Usage();
}
