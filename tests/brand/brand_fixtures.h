#pragma once
// The sample executables and jar the build makes for the branding tool's
// tests (tests/brand/CMakeLists.txt).

#include "bytes.h"
#include "files.h"

#include <gtest/gtest.h>

#include <string>

namespace brandtest {

inline std::filesystem::path fixture(const std::string& name) {
    return brand::pathFromUtf8(std::string(BRAND_FIXTURES) + "/" + name);
}

inline brand::Bytes fixtureBytes(const std::string& name) {
    auto bytes = brand::readWholeFile(fixture(name), 1u << 30);
    if (!bytes) ADD_FAILURE() << bytes.error();
    return bytes ? *bytes : brand::Bytes{};
}

// The PE32+ and the PE32 sample.
inline const std::vector<std::string>& sampleNames() {
    static const std::vector<std::string> names = {"sample_x86_64.exe", "sample_i686.exe"};
    return names;
}

inline std::uint32_t readU32(const brand::Bytes& bytes, std::size_t offset) {
    brand::ByteReader reader(bytes);
    return reader.u32(offset);
}

} // namespace brandtest
