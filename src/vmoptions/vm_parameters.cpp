#include "core/launcher.h"

#include "vmoptions/memory_options.h"
#include "vmoptions/vm_parameter_tokens.h"

void Launcher::addVmParameter(std::wstring token, std::vector<std::wstring>& workingList) {
    unquoteToken(token);
    if (isMemoryPercentage(token)) applyMemoryPercentage(token);
    captureStackSize(token);
    workingList.push_back(std::move(token));
}

void Launcher::captureStackSize(const std::wstring& token) {
    if (const auto size = requestedStackSize(token)) vmThreadStackSize = *size;
}
