#pragma once
// Localized texts by message number, the language choice and the help file.
#include <QString>

namespace vedral {

// One value of a profile (INI) file, read through a buffer of 300 characters: at most 299 come back.
QString ReadIniString(const QString& section, const QString& key, const QString& def, const QString& file);

// The text of message `number` in the current language (G().MsgSection of G().MsgFile), or `def`.
QString GetMsg(int number, const QString& def);

// The characters before the first NUL, or the whole text when it holds none.
QString StripNull(const QString& text);

// Opens G().HelpFile in the help viewer; command 0 means the contents page (3). The result is ignored.
void ShowHelp(int command, int data);

// Shows the language window modally, stores the choice (UserDef/Language) and names the help file.
void ChooseLanguage();

// G().MsgSection = "msg" + langCode, padded with blanks or cut to exactly 5 characters.
void setMsgSection(const QString& langCode);

// The about box's rights line (message 904) and legal warning (message 901): their English defaults.
QString rightsLineDefault();
QString legalWarningDefault();

} // namespace vedral
