#pragma once
// MD5 (RFC 1321): the key derivation of the embedded settings' cipher,
// shared by the launcher and the branding tool.

#include <array>
#include <cstdint>
#include <span>

using Md5Digest = std::array<std::uint8_t, 16>;

[[nodiscard]] Md5Digest md5(std::span<const std::uint8_t> data);
