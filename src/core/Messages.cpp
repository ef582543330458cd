/*
 * Fetches the program's texts by number from the message file, and runs the language choice and
 * the help viewer. The calls share their state through G(): setMsgSection sets the section that
 * GetMsg reads, and ChooseLanguage sets the file that ShowHelp opens.
 */
#include "core/Messages.h"
#include "core/State.h"
#include "core/TechLan.h"
#include "platform/HelpViewer.h"
#include "platform/ProfileReader.h"
#include "platform/SettingsStore.h"
#include "runtime/VbError.h"

namespace vedral {

namespace {

constexpr int IniBufferLength = 300;

// The fixed-length section name: cut or padded with blanks to 5 characters.
QString fixedSection(const QString& s) { return s.left(5).leftJustified(5, QLatin1Char(' ')); }

} // namespace

QString ReadIniString(const QString& section, const QString& key, const QString& def, const QString& file)
{
    return readProfileString(section, key, def, file, IniBufferLength);
}

QString GetMsg(int number, const QString& def)
{
    return ReadIniString(fixedSection(G().MsgSection), QString::number(number), def, G().MsgFile);
}

QString StripNull(const QString& text)
{
    // Text without a null character comes back whole; a leading one gives an empty string.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

void ShowHelp(int command, int data)
{
    if (command == 0)
        command = HELP_CONTENTS;
    helpViewer().showHelp(G().HelpFile, command, data);
}

void ChooseLanguage()
{
    // The dialog is modal, so LangCode is read below only after it has closed.
    techLan().Show(vb::vbModal);
    try {
        settingsStore().SaveSetting(QStringLiteral("UserDef"), QStringLiteral("Language"), G().LangCode);
    } catch (const vb::VbError&) {
        // An unwritable store only means that the next start asks again.
    }
    // Reached even when saving failed, so help follows the choice for this run. No separator is
    // added, so AppFolder has to end with one.
    G().HelpFile = G().AppFolder + QStringLiteral("KT_") + G().LangCode + QStringLiteral(".hlp");
}

// Five characters leave two for the code: "ENG" gives "msgEN", and "E" gives "msgE" plus a blank.
void setMsgSection(const QString& langCode) { G().MsgSection = fixedSection(QStringLiteral("msg") + langCode); }

QString rightsLineDefault()
{
    return QStringLiteral("All rights reserved. Use of this program is governed by the Vedral software agreement.");
}

QString legalWarningDefault()
{
    return QStringLiteral("Warning: this program is protected by copyright law and international treaties. "
                          "Unauthorised reproduction or distribution of this program, or of any part of it, "
                          "may result in severe civil and criminal penalties, and will be prosecuted to the "
                          "maximum extent possible under the law.");
}

} // namespace vedral
