// shell/command_line.cpp
#include "shell/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/file_write.h"

namespace {

namespace fs = std::filesystem;

// The whole argument must match, so "--frames=10" does not find "--frames". The result points into
// the caller's table.
const cCommandOption* FindOption(const cOptionTable& options, const std::string& name) {
    for (const cCommandOption& o : options)
        if (name == o.lpName) return &o;
    return nullptr;
}

// True for no error; else false with its message as why.
bool NoError(const std::error_code& ec, std::string* lpWhy) {
    if (!ec) return true;
    if (lpWhy) *lpWhy = ec.message();
    return false;
}

}  // namespace

// Each option acts as soon as it is read. When a later argument is refused or asks for help, the
// earlier options have already stored their values and plain arguments are already in lpArgs.
eCommandLine ReadCommandLine(int argc, char** argv, const cOptionTable& options,
                             std::vector<std::string>* lpArgs, std::string* lpError) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return eCommandLine::HELP;
        // An empty argument and a lone "-" count as plain arguments, not as options.
        if (a.size() < 2 || a[0] != '-') {
            lpArgs->push_back(a);
            continue;
        }
        const cCommandOption* lpOption = FindOption(options, a);
        if (!lpOption) {
            *lpError = "unknown option \"" + a + "\"";
            return eCommandLine::REFUSED;
        }
        const char* lpValue = nullptr;
        // A value text in the table means that the option takes a value; without one, take
        // receives null.
        if (lpOption->lpValue) {
            if (i + 1 >= argc) {
                *lpError = a + " takes a value (" + lpOption->lpValue + ") and was given none";
                return eCommandLine::REFUSED;
            }
            // The next argument is taken whatever it looks like, so "--seed -5" works, and a
            // "--help" in this place is a value.
            lpValue = argv[++i];
        }
        // An option without a take function is accepted and does nothing.
        if (lpOption->take && !lpOption->take(lpValue)) {
            *lpError = "bad value \"" + std::string(lpValue ? lpValue : "") + "\" for " + a + " (" +
                       (lpOption->lpValue ? lpOption->lpValue : "") + ")";
            return eCommandLine::REFUSED;
        }
    }
    return eCommandLine::RUN;
}

std::string OptionUsage(const std::string& head, const cOptionTable& options,
                        const std::vector<std::string>& tail, size_t nWidth, size_t nIndent) {
    std::vector<std::string> words;
    for (const cCommandOption& o : options) words.push_back(UsageWord(o.lpName, o.lpValue));
    words.insert(words.end(), tail.begin(), tail.end());
    return WrapUsage(head, words, nWidth, nIndent);
}

// Gives "[--frames N]" for an option with a value and "[--name]" for one without.
std::string UsageWord(const char* lpName, const char* lpValue) {
    return std::string("[") + lpName + (lpValue ? std::string(" ") + lpValue : "") + "]";
}

// text collects the whole result, while line follows only the last row, to measure it. Words are
// never split: one longer than nWidth gets a row of its own and sticks out.
std::string WrapUsage(const std::string& head, const std::vector<std::string>& words, size_t nWidth,
                      size_t nIndent) {
    const std::string indent(nIndent, ' ');
    std::string text = head, line = head;
    for (const std::string& word : words) {
        // The 1 is the space before the word. With a width of 20, a head of 11 characters and a
        // word of 10 make 22, so the word goes to the next row; exactly 20 would still fit.
        if (line.size() + 1 + word.size() > nWidth) {
            text += "\n" + indent + word;
            line = indent + word;
        } else {
            text += " " + word;
            line += " " + word;
        }
    }
    return text;
}

bool ParseWholeNumber(const char* text, int64_t nMin, int64_t nMax, int64_t* lpOut) {
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an old ERANGE would otherwise refuse a good
    // number.
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    // Refuses text without digits, anything after the number ("12x"), and numbers that overflow or
    // lie outside nMin..nMax. *lpOut is then left as it was.
    if (!end || end == text || *end || errno == ERANGE || n < nMin || n > nMax) return false;
    *lpOut = n;
    return true;
}

// The words must match exactly, in lower case. "d3d16" gives 1 and 16; for an unknown word neither
// output is touched.
bool ParseRenderer(const char* lpWord, int* lpDirect3D, int* lpBpp) {
    struct cRenderer {
        const char* lpName;
        int nDirect3D, nBpp;
    };
    static constexpr cRenderer kRenderers[] = {
        {"dd8", 0, 8}, {"dd16", 0, 16}, {"dd32", 0, 32}, {"d3d16", 1, 16}, {"d3d32", 1, 32}};
    for (const cRenderer& r : kRenderers) {
        if (std::strcmp(lpWord, r.lpName) == 0) {
            *lpDirect3D = r.nDirect3D;
            *lpBpp = r.nBpp;
            return true;
        }
    }
    return false;
}

// The option keeps the bare pointer, as the others below do, so the target must live until the
// command line has been read.
cCommandOption FramesOption(int64_t* lpFrames) {
    return {"--frames", "N",
            [lpFrames](const char* v) { return ParseWholeNumber(v, 1, kMaxFrames, lpFrames); }};
}

// The optional keeps a seed of 0 apart from no seed given.
cCommandOption SeedOption(std::optional<int32_t>* lpSeed) {
    return {"--seed", "N", [lpSeed](const char* v) {
                int64_t n = 0;
                // The range is that of int32_t, so the cast below loses nothing.
                if (!ParseWholeNumber(v, INT32_MIN, INT32_MAX, &n)) return false;
                *lpSeed = static_cast<int32_t>(n);
                return true;
            }};
}

cCommandOption ScriptOption(std::string* lpPath) {
    return {"--script", "FILE", [lpPath](const char* v) {
                *lpPath = v;
                // An empty name is refused, but it has already replaced the old path.
                return !lpPath->empty();
            }};
}

cCommandOption BmpOption(std::string* lpDir) {
    return OutputPathOption("--bmp", "DIR", lpDir);
}

cCommandOption RendererOption(int* lpDirect3D, int* lpBpp) {
    return {"--renderer", kRendererWords, [=](const char* v) { return ParseRenderer(v, lpDirect3D, lpBpp); }};
}

cCommandOption OutputPathOption(const char* lpName, const char* lpValue, std::string* lpPath) {
    return {lpName, lpValue, [lpPath](const char* v) {
                // An empty name names nothing to write (and is no name to make absolute).
                if (!*v) return false;
                std::error_code ec;
                // Made absolute while the option is read, so a later change of the working folder
                // does not move the output.
                const fs::path path = fs::absolute(v, ec);
                if (ec) return false;
                *lpPath = path.string();
                return true;
            }};
}

// Creates the folder with any missing parents, then tests that it can be written to. lpWhy may be
// null, and is set only on failure.
bool MakeOutputFolder(const std::string& path, std::string* lpWhy) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        // Sets ec afresh, so an error from looking up a missing folder does not count as a
        // failure.
        fs::create_directories(path, ec);
        // A file in the way leaves no error code on every library version.
        if (!ec && !fs::is_directory(path, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    }
    // A folder there already may still take no file (a read-only mount, another user's):
    // the run would lose every picture.
    if (!ec) ec = WriteAccess(path);
    return NoError(ec, lpWhy);
}

bool CanWriteOutputFile(const std::string& path, std::string* lpWhy) {
    // The write judges where it would land (file_write.h): the check and the write agree.
    return NoError(FileWriteRefusal(path), lpWhy);
}
