#include "core/launcher.h"

#include "vmoptions/memory_options.h"
#include "vmoptions/vm_parameter_tokens.h"

namespace {

// The parameters' own text is withheld from the record when it came from the
// embedded settings.
bool parametersEmbedded(const LaunchRecord& record) {
    return record.isEmbedded(L"Java Runtime Environment", L"Virtual Machine Parameters");
}

} // namespace

void Launcher::addVmParameters(const std::wstring& value, std::vector<std::wstring>& workingList) {
    std::vector<std::wstring> tokens = splitVmParameters(value);
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        // The java command's two-argument form of a module option reaches the
        // VM as the one option it takes.
        if (const auto name = separatedOptionName(tokens[index]); name && index + 1 < tokens.size()) {
            std::wstring joined = *name + L'=' + tokens[index + 1];
            if (record.enabled()) {
                const bool embedded = parametersEmbedded(record);
                record.note("vm parameters joined", {RecordFact::setting("name", tokens[index], embedded),
                                                     RecordFact::setting("value", tokens[index + 1], embedded)});
            }
            ++index;
            addVmParameter(std::move(joined), workingList);
        } else {
            addVmParameter(std::move(tokens[index]), workingList);
        }
    }
}

void Launcher::addVmParameter(std::wstring token, std::vector<std::wstring>& workingList) {
    unquoteToken(token);
    if (isMemoryPercentage(token)) {
        if (record.enabled()) {
            const std::wstring written = token;
            const platform::MemoryFigures memory = platform::globalMemoryStatus();
            applyMemoryPercentage(token, memory);
            const bool embedded = parametersEmbedded(record);
            record.note("memory share", {RecordFact::setting("written", written, embedded),
                                         RecordFact::setting("becomes", token, embedded),
                                         {"physical-bytes", memory.totalPhysical},
                                         {"free-address-space-bytes", memory.availableVirtual}});
        } else {
            applyMemoryPercentage(token);
        }
    }
    captureStackSize(token);
    workingList.push_back(std::move(token));
}

void Launcher::captureStackSize(const std::wstring& token) {
    if (const auto size = requestedStackSize(token)) {
        vmThreadStackSize = *size;
        if (record.enabled())
            record.note("stack size", {RecordFact::setting("option", token, parametersEmbedded(record)),
                                       {"bytes", *size}});
    }
}
