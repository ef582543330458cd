// A fixed-seed mutation driver for the libFuzzer entry point, built with the normal compiler: it feeds the
// target its seeds, then mutations of them drawn from a seeded generator, for a number of runs or seconds.
// The same seed gives the same inputs, so a failure seen in CI is seen again at home. The input that
// crashed, tripped a sanitizer or hung is written to crash-<target>-<run>.bin (and shown in hex when short);
// run the target with that file as its argument to replay it.
//
//   fuzz_x [--seeds DIR]... [--runs N] [--max-seconds S] [--seed N] [--max-len N] [--timeout S] [FILE...]
#include "Fuzz.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// What the crash paths read: set before each input, never freed while a target runs.
Bytes current;
std::string targetName = "fuzz";
char targetPrefix[256] = "fuzz"; // the name again, for the crash paths that must not allocate
std::atomic<uint64_t> runNumber{0};
std::atomic<int64_t> startedAtMs{-1}; // -1 between inputs
std::atomic<bool> dumped{false};

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

void writeAll(int fd, const void* p, size_t n)
{
    const auto* c = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t w = ::write(fd, c, n);
        if (w <= 0)
            return;
        c += w;
        n -= size_t(w);
    }
}

void writeText(const char* s) { writeAll(2, s, std::strlen(s)); }

// Only async-signal-safe calls: this runs from signal handlers and sanitizer reports.
void dumpCurrent()
{
    if (dumped.exchange(true))
        return;
    char num[24];
    int len = 0;
    uint64_t r = runNumber.load();
    do {
        num[len++] = char('0' + r % 10);
        r /= 10;
    } while (r && len < 20);
    std::reverse(num, num + len);
    num[len] = 0;
    char name[512];
    size_t at = 0;
    const char* const parts[] = {"crash-", targetPrefix, "-", num, ".bin"};
    for (const char* part : parts)
        for (const char* c = part; *c && at + 1 < sizeof name; ++c)
            name[at++] = *c;
    name[at] = 0;
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeAll(fd, current.data(), current.size());
        ::close(fd);
    }
    writeText("\n== failing input (run ");
    writeText(num);
    writeText(") written to ");
    writeText(name);
    writeText("\n");
    if (current.size() <= 512) {
        static const char hex[] = "0123456789abcdef";
        writeText("== hex: ");
        for (uint8_t b : current) {
            const char h[2] = {hex[b >> 4], hex[b & 15]};
            writeAll(2, h, 2);
        }
        writeText("\n");
    }
}

void onSignal(int sig)
{
    dumpCurrent();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Each sanitizer runtime keeps its own death callback (ASan and UBSan are two libraries with gcc), so the
// input is dumped from every one that is loaded.
void hookSanitizerReports()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "san"))
                return 0;
            if (void* lib = ::dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD)) {
                using SetCallback = void (*)(void (*)(void));
                if (auto set = reinterpret_cast<SetCallback>(::dlsym(lib, "__sanitizer_set_death_callback")))
                    set(dumpCurrent);
                ::dlclose(lib);
            }
            return 0;
        },
        nullptr);
}

void runOne(const Bytes& input)
{
    current = input;
    startedAtMs = nowMs();
    // A fresh copy of exactly the input's size, so that a read past its end is seen by the sanitizer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(current.size(), 1)]);
    if (!current.empty())
        std::memcpy(copy.get(), current.data(), current.size());
    LLVMFuzzerTestOneInput(copy.get(), current.size());
    startedAtMs = -1;
    ++runNumber;
}

Bytes readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}

class Mutator {
public:
    Mutator(uint64_t seed, std::vector<Bytes> corpus, std::vector<Bytes> tokens, size_t maxLen)
        : rng_(seed), corpus_(std::move(corpus)), tokens_(std::move(tokens)), maxLen_(maxLen)
    {
    }

    Bytes next()
    {
        Bytes b = corpus_.empty() ? Bytes{} : corpus_[below(corpus_.size())];
        const size_t steps = below(8) == 0 ? 1 + below(24) : 1 + below(4);
        for (size_t i = 0; i < steps; ++i)
            mutate(b);
        if (b.size() > maxLen_)
            b.resize(maxLen_);
        return b;
    }

private:
    size_t below(size_t n) { return n == 0 ? 0 : size_t(rng_() % n); }

    void insert(Bytes& b, size_t at, const uint8_t* p, size_t n)
    {
        n = std::min(n, maxLen_ > b.size() ? maxLen_ - b.size() : size_t(0));
        b.insert(b.begin() + std::ptrdiff_t(at), p, p + n);
    }

    void mutate(Bytes& b)
    {
        static const uint8_t bytes8[] = {0,   1,    2,   0x7F, 0x80, 0xFE, 0xFF, '\n', '\r', ' ', '=',  '[',
                                         ']', '\\', '"', '\'', '<',  '>',  '/',  ';',  '#',  '%', 0xC3, 0xEF};
        static const uint32_t ints[] = {0,           1,           2,      0x7F,     0x80,    0xFF,
                                        0x100,       0x7FFF,      0x8000, 0xFFFF,   0x10000, 0x7FFFFFFF,
                                        0x80000000u, 0xFFFFFFFFu, 16000,  65535 * 4};
        const size_t op = below(13);
        if (b.empty() && op != 4 && op != 7 && op != 8) {
            const uint8_t c = uint8_t(rng_());
            insert(b, 0, &c, 1);
            return;
        }
        const size_t at = below(b.size());
        switch (op) {
        case 0: b[at] ^= uint8_t(1u << below(8)); break;
        case 1: b[at] = uint8_t(rng_()); break;
        case 2: b[at] = bytes8[below(sizeof bytes8)]; break;
        case 3: { // a 16- or 32-bit field, either byte order
            const uint32_t v = below(4) == 0 ? uint32_t(b.size() + below(3) - 1) : ints[below(std::size(ints))];
            const size_t width = below(2) ? 4 : 2;
            const bool big = below(2);
            for (size_t i = 0; i < width && at + i < b.size(); ++i) {
                const size_t shift = 8 * (big ? width - 1 - i : i);
                b[at + i] = uint8_t(v >> shift);
            }
            break;
        }
        case 4: { // random bytes
            uint8_t buf[16];
            const size_t n = 1 + below(sizeof buf);
            for (size_t i = 0; i < n; ++i)
                buf[i] = uint8_t(rng_());
            insert(b, b.empty() ? 0 : below(b.size() + 1), buf, n);
            break;
        }
        case 5: { // delete a range
            const size_t n = 1 + below(std::max<size_t>(b.size() / 4, 1));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(std::min(b.size(), at + n)));
            break;
        }
        case 6: { // copy a range elsewhere
            const size_t n = 1 + below(std::min<size_t>(b.size() - at, 64));
            const Bytes chunk(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            insert(b, below(b.size() + 1), chunk.data(), chunk.size());
            break;
        }
        case 7: { // a word of the format
            if (tokens_.empty())
                break;
            const Bytes& t = tokens_[below(tokens_.size())];
            insert(b, b.empty() ? 0 : below(b.size() + 1), t.data(), t.size());
            break;
        }
        case 8: { // splice with another seed
            if (corpus_.empty())
                break;
            const Bytes& other = corpus_[below(corpus_.size())];
            const size_t keep = b.empty() ? 0 : below(b.size() + 1);
            const size_t from = other.empty() ? 0 : below(other.size());
            b.resize(keep);
            insert(b, b.size(), other.data() + from, other.size() - from);
            break;
        }
        case 9: b.resize(at); break; // cut off
        case 10: {                   // a range repeated many times: deep nesting, long lines, many records
            const size_t n = 1 + below(std::min<size_t>(b.size() - at, 16));
            const Bytes chunk(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
            const size_t times = 2 + below(below(4) == 0 ? 4096 : 64);
            for (size_t i = 0; i < times && b.size() < maxLen_; ++i)
                insert(b, at, chunk.data(), chunk.size());
            break;
        }
        case 11: b[at] = uint8_t(b[at] + uint8_t(below(33)) - 16); break;
        default: { // swap two bytes
            std::swap(b[at], b[below(b.size())]);
            break;
        }
        }
    }

    std::mt19937_64 rng_;
    std::vector<Bytes> corpus_;
    std::vector<Bytes> tokens_;
    size_t maxLen_;
};

[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr,
                 "%s\nusage: %s [--seeds DIR]... [--runs N] [--max-seconds S] [--seed N] [--max-len N]"
                 " [--timeout S] [FILE...]\n",
                 why, targetName.c_str());
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    targetName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    std::snprintf(targetPrefix, sizeof targetPrefix, "%s", targetName.c_str());
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    QStringList seedDirs, replay;
    uint64_t runs = 200000, seed = 1;
    double maxSeconds = 20, timeout = 10;
    size_t maxLen = 64 * 1024;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(("missing value for " + a).c_str());
            return argv[++i];
        };
        try {
            if (a == "--seeds")
                seedDirs << QString::fromLocal8Bit(value().c_str());
            else if (a == "--runs")
                runs = std::stoull(value());
            else if (a == "--max-seconds")
                maxSeconds = std::stod(value());
            else if (a == "--seed")
                seed = std::stoull(value());
            else if (a == "--max-len")
                maxLen = std::stoull(value());
            else if (a == "--timeout")
                timeout = std::stod(value());
            else if (a.rfind("--", 0) == 0)
                usage(("unknown option " + a).c_str());
            else
                replay << QString::fromLocal8Bit(a.c_str());
        } catch (const std::logic_error&) {
            usage(("bad value for " + a).c_str());
        }
    }

    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onSignal);
    hookSanitizerReports();

    // A watchdog: an input that runs too long is a hang, and is reported like a crash.
    std::thread([timeout] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const int64_t started = startedAtMs.load();
            if (started >= 0 && nowMs() - started > int64_t(timeout * 1000)) {
                writeText("\n== an input ran longer than the time limit (a hang)\n");
                dumpCurrent();
                ::_exit(1);
            }
        }
    }).detach();

    if (!replay.isEmpty()) {
        for (const QString& f : replay) {
            if (!QFileInfo(f).isFile())
                usage(("no such file: " + f.toStdString()).c_str());
            runOne(readFile(f));
        }
        std::fprintf(stderr, "%s: %lld file(s) ran without failure\n", targetName.c_str(), qlonglong(replay.size()));
        dumped = true; // a leak found at exit belongs to no one input
        return 0;
    }

    std::vector<Bytes> corpus;
    for (const QString& d : seedDirs)
        for (const QFileInfo& fi : QDir(d).entryInfoList(QDir::Files, QDir::Name))
            corpus.push_back(readFile(fi.filePath()));
    for (const QByteArray& s : vedral::fuzz::seeds())
        corpus.emplace_back(s.begin(), s.end());
    std::vector<Bytes> tokens;
    for (const QByteArray& t : vedral::fuzz::tokens())
        tokens.emplace_back(t.begin(), t.end());

    const auto start = Clock::now();
    runOne({});
    for (const Bytes& s : corpus)
        runOne(s);
    Mutator mutator(seed, corpus, tokens, maxLen);
    uint64_t done = 0;
    for (; done < runs; ++done) {
        if (std::chrono::duration<double>(Clock::now() - start).count() >= maxSeconds)
            break;
        runOne(mutator.next());
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr, "%s: %llu mutated inputs from %zu seeds in %.1f s (generator seed %llu): no failure\n",
                 targetName.c_str(), static_cast<unsigned long long>(done), corpus.size(), secs,
                 static_cast<unsigned long long>(seed));
    dumped = true; // a leak found at exit belongs to no one input
    return 0;
}
