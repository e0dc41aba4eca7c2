/*
 * Cuts a parameter string into tokens at spaces outside quotes, strips quotes from a token, and
 * recognises options whose value may stand in the next token. Splitting leaves the quotes in
 * place, and unquoteToken pairs them by the same rule as findTokenEnd, so the two must change
 * together.
 */
#include "vmoptions/vm_parameter_tokens.h"

std::size_t findTokenEnd(const std::wstring& text, std::size_t start) {
    std::size_t position = start;
    while (position < text.size()) {
        const wchar_t c = text[position];
        if (c == L' ') return position;
        if (c == L'"') {
            const std::size_t closing = text.find(L'"', position + 1);
            if (closing != std::wstring::npos) {
                position = closing + 1;
                // A second quote right after the closing one belongs to the same quoted part: in
                // "a b"" c the token ends at index 6, not inside a new quoted part.
                if (position < text.size() && text[position] == L'"') ++position;
                continue;
            }
        }
        // A quote without a partner counts as an ordinary character, so a later space still ends
        // the token.
        ++position;
    }
    return text.size();
}

std::vector<std::wstring> splitVmParameters(const std::wstring& text) {
    std::vector<std::wstring> tokens;
    // Spaces ahead of the first token are skipped like those between tokens:
    // a value taken from a companion section begins with one, and an empty
    // option would make the VM refuse to start.
    std::size_t start = 0;
    while (start < text.size()) {
        if (text[start] == L' ') {
            ++start;
            continue;
        }
        // The character at start is not a space, so the end lies beyond it: no token is empty and
        // the loop advances.
        const std::size_t end = findTokenEnd(text, start);
        tokens.push_back(text.substr(start, end - start));
        start = end;
    }
    return tokens;
}

void unquoteToken(std::wstring& token) {
    // Built anew rather than erased in place, so that a token with many
    // quotes costs no more than one pass.
    std::wstring result;
    result.reserve(token.size());
    std::size_t position = 0;
    while (position < token.size()) {
        const std::size_t opening = token.find(L'"', position);
        if (opening == std::wstring::npos) break;
        const std::size_t partner = token.find(L'"', opening + 1);
        if (partner == std::wstring::npos) break;
        std::size_t closing = partner;
        // Of a doubled closing quote the first is kept as text: "a b"" becomes a b".
        if (partner + 1 < token.size() && token[partner + 1] == L'"') closing = partner + 1;
        result.append(token, position, opening - position);
        result.append(token, opening + 1, closing - opening - 1);
        position = closing + 1;
    }
    // Copies what follows the last pair, including a quote that has no partner.
    result.append(token, position, std::wstring::npos);
    token = std::move(result);
}

std::optional<std::wstring> separatedOptionName(const std::wstring& token) {
    struct Name {
        const wchar_t* written;
        const wchar_t* option;
    };
    static constexpr Name kNames[] = {
        {L"--add-opens", L"--add-opens"},
        {L"--add-exports", L"--add-exports"},
        {L"--add-reads", L"--add-reads"},
        {L"--add-modules", L"--add-modules"},
        {L"--limit-modules", L"--limit-modules"},
        {L"--enable-native-access", L"--enable-native-access"},
        {L"--patch-module", L"--patch-module"},
        {L"--module-path", L"--module-path"},
        {L"-p", L"--module-path"},
        {L"--upgrade-module-path", L"--upgrade-module-path"},
    };
    std::wstring unquoted = token;
    unquoteToken(unquoted);
    // Only a whole name matches, so --add-opens=x gives nullopt, while -p gives --module-path.
    for (const Name& name : kNames)
        if (unquoted == name.written) return std::wstring(name.option);
    return std::nullopt;
}
