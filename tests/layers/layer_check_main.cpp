// tests/layers/layer_check_main.cpp
// The program of a layer check: it only has to link (tests/layers/CMakeLists.txt).
int main() {
    return 0;
}
