#include <cstdio>

#include "host/zwermplay/zwermplay.h"

int main(int argc, char** argv) { return zwermplay::RunZwermplay(argc, argv, stdout, stderr); }
