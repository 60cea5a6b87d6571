#pragma once

namespace platform {

// Tells the user of a failure: a modal box on Windows; title and text on stderr elsewhere, or where no box can open.
void ShowMessageBox(const char* title, const char* text);

}  // namespace platform
