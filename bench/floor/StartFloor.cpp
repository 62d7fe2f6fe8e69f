// The floor a start of the game is measured against (bench_start): a program
// that links SDL2 and nothing of the game, asks SDL for its version and, like
// `herocity --help`, prints a few lines and exits.
#include <SDL.h>

#include <cstdio>

int main() {
    SDL_version v;
    SDL_GetVersion(&v);
    std::printf("SDL %d.%d.%d\n", v.major, v.minor, v.patch);
    return 0;
}
