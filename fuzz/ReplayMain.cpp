// Runs a fuzz target over every file of the given folders or files, once each.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Returns 0 once the target has run and 1 if the file cannot be opened. The target's own result is
// ignored: a failed check aborts the whole process.
static int runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 1;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file() && runFile(entry.path()) == 0)
                    ++count;
            }
        } else if (runFile(arg) == 0) {
            ++count;
        }
    }
    std::printf("ran %d inputs\n", count);
    // Fails when nothing ran, so an empty folder or a mistyped path does not pass.
    return count > 0 ? 0 : 1;
}
