// Test helper: exits with the code given as its first argument (0 without
// one), so that program runs can be tried without a shell.
#include <cstdlib>

int main(int argc, char** argv) {
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
