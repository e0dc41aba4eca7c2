/*
 * Turns catalogue strings into finished messages and shows them. A pattern is loaded by its id,
 * its placeholders are filled in, and the result goes to showErrorText, where the showErrorMessage
 * overloads all end. There the launch record gets the message first, and the owner's form then
 * picks standard error or a message box.
 */
#include "core/messages.h"

#include "platform/console.h"
#include "platform/messagebox.h"
#include "platform/resources.h"

#include <initializer_list>
#include <optional>

namespace {

// Formats %s from the texts and %d from the numbers, each in their own order,
// so that a translation may put the number before the text. The formatter is
// our own so that a translated text can never make it read what was not
// passed.
std::wstring format(const std::wstring& pattern, std::initializer_list<const std::wstring*> texts,
                    std::optional<std::int32_t> number) {
    std::wstring out;
    out.reserve(pattern.size() + 64);
    auto nextText = texts.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // A % that ends the pattern is copied as it stands; the test also keeps pattern[i + 1]
        // below within range.
        if (c != L'%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const wchar_t kind = pattern[i + 1];
        if (kind == L'%') {
            out += L'%';
            ++i;
        } else if (kind == L's') {
            ++i;
            if (nextText != texts.end()) out += **nextText++;
        } else if (kind == L'd') {
            ++i;
            if (number) out += std::to_wstring(*number);
            // The number serves one %d only: "%d of %d" with 5 gives "5 of ".
            number.reset();
        } else {
            // Only the % is copied; the next turn reads the character after it as plain text, so
            // "%x" stays "%x".
            out += c;
        }
    }
    return out;
}

} // namespace

std::wstring loadMessage(MessageId id) { return platform::loadCatalogueString(static_cast<unsigned>(id)); }

std::wstring formatMessage(const std::wstring& pattern, const std::wstring& text) {
    return format(pattern, {&text}, std::nullopt);
}

std::wstring formatMessage(const std::wstring& pattern, const std::wstring& text, std::int32_t number) {
    return format(pattern, {&text}, number);
}

std::wstring formatMessage(const std::wstring& pattern, const std::wstring& first, const std::wstring& second) {
    return format(pattern, {&first, &second}, std::nullopt);
}

void showErrorText(const MessageOwner& owner, MessageId id, const Marked<std::wstring>& text) {
    // Noted before it is shown, because a message box holds this thread until the user closes it.
    owner.record->note("message", {{"id", static_cast<unsigned>(id)}, {"text", text}});
    if (owner.form == LauncherForm::Console)
        platform::writeStandardError(errorLine(text.value));
    else
        platform::showErrorBox(owner.window, text.value);
}

std::wstring errorLine(std::wstring text) {
    // The empty test must come first, since back() on an empty string is undefined; an empty text
    // becomes a lone line feed.
    if (text.empty() || text.back() != L'\n') text += L'\n';
    return text;
}

void showErrorMessage(const MessageOwner& owner, MessageId id) { showErrorText(owner, id, Marked(loadMessage(id))); }

void showErrorMessage(const MessageOwner& owner, MessageId pattern, const Marked<std::wstring>& text) {
    const auto format = [&](const std::wstring& argument) { return formatMessage(loadMessage(pattern), argument); };
    showErrorText(owner, pattern, text.map(format));
}

void showErrorMessage(const MessageOwner& owner, MessageId pattern, const std::wstring& text, std::int32_t number) {
    // The text is wrapped without a mark, so the record keeps it in full; an argument made of
    // embedded settings needs the overload that takes a Marked text.
    showErrorText(owner, pattern, Marked(formatMessage(loadMessage(pattern), text, number)));
}
