// tiletrio: the game and its tools behind one command line.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim/sim_command.h"

namespace {

int Usage(FILE* out) {
    std::fputs(
        "usage: tiletrio [play] [options]\n"
        "       tiletrio sim --levels A-B [--seed N]\n"
        "       tiletrio levels check [--levels FILE] [--maps DIR]\n"
        "       tiletrio save dump FILE\n",
        out);
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view command = argc > 1 ? argv[1] : "play";
    if (command == "--help" || command == "-h" || command == "help")
        return Usage(stdout);
    if (command == "sim")
        return app::RunSimCommand({argv + 2, argv + argc}, std::cout, std::cerr);
    if (command == "play") {
        std::puts("Tile Trio is not assembled yet: the engine runs, the game scenes come next.");
        return 0;
    }
    std::fprintf(stderr, "tiletrio: unknown command '%s'\n", std::string(command).c_str());
    return Usage(stderr);
}
