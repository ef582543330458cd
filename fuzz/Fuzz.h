#pragma once
// What a fuzz target may use besides the libFuzzer entry point: seeds and tokens made in code, a scratch
// folder for targets that read files, and a check that stops the run on a broken promise.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as with libFuzzer: set-up before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace vedral::fuzz {

// Defined by a target that builds its seeds in code (added to those of its seeds folder).
std::vector<QByteArray> seeds();
// Defined by a target whose format has words worth splicing in ("[", "=", "<ref href=").
std::vector<QByteArray> tokens();

// A private folder on a memory file system when there is one (the targets write a file per input).
QString scratchDir();

// The input as bytes (for targets that hand it to a reader).
inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

[[noreturn]] inline void broken(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace vedral::fuzz

#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::vedral::fuzz::broken(#cond, __FILE__, __LINE__);                                                         \
    } while (0)
