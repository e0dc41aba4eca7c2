#pragma once
// Texts of a dialog template read without making the dialog: the console
// form has no windows, yet says what the dialog of the user's language says.

#include <string>
#include <string_view>

namespace platform {

// The text of the control with this id in a DLGTEMPLATEEX (the resource's
// bytes, little-endian); empty when the template holds no such control, the
// control's text is an ordinal, or the bytes are not such a template.
[[nodiscard]] std::wstring dialogControlText(std::string_view dialogTemplate, int controlId);

// The bytes of the dialog template with this id in the launcher's own
// resources, in the language the resource lookup chooses for the calling
// thread (FindResourceW, as DialogBoxParamW takes it); empty when missing.
[[nodiscard]] std::string loadDialogTemplate(unsigned dialogId);

} // namespace platform
