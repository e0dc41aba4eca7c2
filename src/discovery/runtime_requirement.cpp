/*
 * Builds the wording of a version requirement and sets it into the message for a runtime that was
 * not found. The bounds alone choose the phrase, and the JVM type alone chooses the message around
 * it.
 */
#include "discovery/runtime_requirement.h"

#include "core/messages.h"

std::wstring runtimeRequirementPhrase(const RuntimeVersion& minimum, const RuntimeVersion& maximum) {
    // A bound is unset when its four parts are all 0 or all 65535, so either fill drops out here.
    const bool hasMinimum = !isUnsetVersion(minimum);
    const bool hasMaximum = !isUnsetVersion(maximum);
    if (!hasMinimum && !hasMaximum) return loadMessage(MessageId::LatestVersion);
    if (!hasMinimum) return formatMessage(loadMessage(MessageId::MaximumVersion), formatRuntimeVersion(maximum));
    if (!hasMaximum) return formatMessage(loadMessage(MessageId::MinimumVersion), formatRuntimeVersion(minimum));
    // Only the parts count: 1.8 as a minimum (1.8.0.0) and as a maximum
    // (1.8.65535.65535) are a range.
    if (minimum.parts == maximum.parts)
        return formatMessage(loadMessage(MessageId::ExactVersion), formatRuntimeVersion(minimum));
    // A minimum of 1.8 and a maximum of 11 filled with 65535 are shown as 1.8 and 11.0.
    return formatMessage(loadMessage(MessageId::VersionRange), formatRuntimeVersion(minimum),
                         formatRuntimeVersion(maximum));
}

MessageId missingRuntimeMessageId(JvmType type) {
    return type == JvmType::Server ? MessageId::RuntimeNotFoundServer : MessageId::RuntimeNotFound;
}

std::wstring missingRuntimeMessage(JvmType type, const RuntimeVersion& minimum, const RuntimeVersion& maximum) {
    return formatMessage(loadMessage(missingRuntimeMessageId(type)), runtimeRequirementPhrase(minimum, maximum));
}
