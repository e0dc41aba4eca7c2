// The kind and provider flags of the Launcher as one RuntimeFilter.
#include "core/launcher.h"

namespace {

// The counterpart of runtimeFilter(): a flag missing here would keep its old value in the
// Launcher.
void store(Launcher& launcher, const RuntimeFilter& filter) {
    launcher.favorJdk = filter.favorJdk;
    launcher.favorJre = filter.favorJre;
    launcher.searchBothKinds = filter.searchBothKinds;
    launcher.allowJRockit = filter.allowJRockit;
    launcher.allowSun = filter.allowSun;
    launcher.allowIbm = filter.allowIbm;
    launcher.favorJRockit = filter.favorJRockit;
    launcher.favorSun = filter.favorSun;
    launcher.favorIbm = filter.favorIbm;
}

} // namespace

RuntimeFilter Launcher::runtimeFilter() const {
    // Filled by position, so the order must be that of RuntimeFilter's fields; all are bool, and
    // two swapped ones would still compile.
    return {favorJdk, favorJre, searchBothKinds, allowJRockit, allowSun, allowIbm, favorJRockit, favorSun, favorIbm};
}

void Launcher::applyJvmSource(const std::wstring& value) {
    // Starts from the current flags, because store() writes all of them back.
    RuntimeFilter filter = runtimeFilter();
    ::applyJvmSource(value, filter);
    store(*this, filter);
}

void Launcher::applyVmProvider(const std::wstring& value) {
    RuntimeFilter filter = runtimeFilter();
    ::applyVmProvider(value, filter);
    store(*this, filter);
}
