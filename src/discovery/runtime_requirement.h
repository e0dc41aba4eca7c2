#pragma once
// The texts that tell the user which runtime is required.

#include "core/messages.h"
#include "discovery/jvm_type.h"
#include "discovery/runtime_version.h"

#include <string>

// Messages 217 to 221 in the user's language, filled with the bounds.
[[nodiscard]] std::wstring runtimeRequirementPhrase(const RuntimeVersion& minimum, const RuntimeVersion& maximum);
// Message 206 for the server-only type, 207 otherwise.
[[nodiscard]] MessageId missingRuntimeMessageId(JvmType type);
// That message with the phrase inside.
[[nodiscard]] std::wstring missingRuntimeMessage(JvmType type, const RuntimeVersion& minimum,
                                                 const RuntimeVersion& maximum);
