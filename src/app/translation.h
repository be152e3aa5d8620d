// The language of the windows. The system's German texts are the source of every text; the
// English catalogue (translations/sonavel_en.ts, compiled into the program) gives their English.
// Files, the settings key, the text export and the command-line program keep their German
// whatever the language: they are data.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QCoreApplication;

namespace sonavel {

enum class InterfaceLanguage { German, English };

// SONAVEL_LANGUAGE=de or en forces one; otherwise German when the desktop's first interface
// language is German (de, de-AT, de-CH, ...), English for every other one, the C locale included.
InterfaceLanguage ChosenInterfaceLanguage();
// The same from the variable's value (empty when it is not set; any value but "de" and "en" is
// not heeded) and the desktop's interface languages in their order.
InterfaceLanguage LanguageOf(const QByteArray& forced, const QStringList& uiLanguages);
InterfaceLanguage LanguageOfUi(const QStringList& uiLanguages);

// Loads the catalogue of the language (German needs none, and unloads the English one) and Qt's
// own texts in it. False when the English catalogue is missing from the program; the windows then
// stay German.
bool InstallInterfaceLanguage(QCoreApplication& app, InterfaceLanguage language);
InterfaceLanguage CurrentInterfaceLanguage();

// A text of the windows, in the interface's language.
QString Tr(const char* german);

// A text the core made (a message, a result line): the whole text from the catalogue, else the
// first of the catalogue's patterns it matches (%1, %2 stand for the parts it fills in, which are
// translated in turn), else as it is.
QString TrText(const std::string& german);

// The help folder's language part: "de" or "en".
QString HelpLanguageFolder();

}  // namespace sonavel
