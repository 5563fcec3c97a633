#pragma once
// The two small prompts of the file commands: a one-line input box whose size follows the font,
// and the folder browser. Both are created for one call and run through widgets::runModal.

#include <QString>

// Shows the input box with value as its text, all of it selected. OK stores the edited text into
// value and returns true; Cancel or closing the box leaves value alone and returns false. At
// most 255 characters can be typed; a longer value is shown whole.
bool PromptForText(const QString& caption, const QString& prompt, QString& value);

// Clears folder, shows the folder browser (prompt as its title, opened at initialFolder unless
// that is empty) and stores the chosen folder's path into folder; Cancel leaves it empty.
void BrowseForFolder(const QString& prompt, const QString& initialFolder, QString& folder);
