// Placeholder entry of the importer until its command line lands.
#include <cstdio>

int main() {
    std::fputs("ntsearch-import: not built yet\n", stderr);
    return 1;
}
