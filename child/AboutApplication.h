#pragma once
// The application-object services the About box uses: the language chooser's contents and the
// switch to the chosen language.

class QComboBox;
class QString;

namespace Pelqa::Child {

// Fills the chooser with the supported languages (native names, codes as item data), selects
// the current one and disables the chooser when a language is forced.
void fillLanguageChooser(QComboBox* combo);

// Makes code the program's interface language and stores it.
void switchToLanguage(const QString& code);

} // namespace Pelqa::Child
