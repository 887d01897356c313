#include <cstdio>

int main() {
    std::puts("tessarine-batch: not built yet");
    return 1;
}
