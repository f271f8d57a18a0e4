#pragma once

#include <cstddef>
#include <cstdint>

// The entry point every fuzz target defines: one input, any bytes. libFuzzer
// calls it in the fuzzing build; FuzzReplay.cpp calls it for each file of a
// corpus in the ordinary build, so that CI replays the corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
