#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s FILE\n", argc > 0 ? argv[0] : "ZelStrScan");
        return 2;
    }
    return 0;
}
