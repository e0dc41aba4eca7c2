/*
 * Declares a one-call MD5 digest over bytes held whole in memory.
 */
#pragma once
// MD5 (RFC 1321).

#include <array>
#include <cstdint>
#include <span>

namespace brand {

using Md5Digest = std::array<std::uint8_t, 16>;

[[nodiscard]] Md5Digest md5(std::span<const std::uint8_t> data);

} // namespace brand
