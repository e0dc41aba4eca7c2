/*
 * Answers from the flags alone which runtimes are searched and which are preferred. Favouring also
 * widens the search: a favoured family is looked at even when it is not allowed.
 */
#include "discovery/runtime_filter.h"

bool isKindSearched(RuntimeKind kind, const RuntimeFilter& filter) {
    return filter.searchBothKinds || (kind == RuntimeKind::Jdk ? filter.favorJdk : filter.favorJre);
}

bool isFamilySearched(ProviderFamily family, const RuntimeFilter& filter) {
    switch (family) {
    case ProviderFamily::Sun: return filter.allowSun || filter.favorSun;
    case ProviderFamily::JRockit: return filter.allowJRockit || filter.favorJRockit;
    case ProviderFamily::Ibm: return filter.allowIbm || filter.favorIbm;
    }
    return false;
}

bool isPreferredRuntime(RuntimeKind kind, ProviderFamily family, const RuntimeFilter& filter) {
    const bool kindFavoured = kind == RuntimeKind::Jdk ? filter.favorJdk : filter.favorJre;
    bool familyFavoured = false;
    switch (family) {
    case ProviderFamily::Sun: familyFavoured = filter.favorSun; break;
    case ProviderFamily::JRockit: familyFavoured = filter.favorJRockit; break;
    case ProviderFamily::Ibm: familyFavoured = filter.favorIbm; break;
    }
    // With only favorJdk and favorSun set, a Sun JDK is preferred, a Sun JRE or an IBM JDK is not.
    return kindFavoured && familyFavoured;
}
