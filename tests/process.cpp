// What the process layer does the same way on every platform.
#include "process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace nested_if_test {

namespace fs = std::filesystem;

std::string path_entry()
{
    const char *path = std::getenv("PATH");
    return "PATH=" + std::string(path != nullptr ? path : "");
}

std::string read_file(const std::string &path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path dir = fs::temp_directory_path() / ("nested_if." + std::to_string(random()));
        if (fs::create_directory(dir)) {
            path_ = dir.u8string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(fs::u8path(path_), ignored);
}

} // namespace nested_if_test
