#pragma once
// Where the settings live.
//
// The settings file "Tessel.ini" sits beside the program, unless "Tessel.cfg" beside the program
// says WinDirIni=1 in section "Common": then it sits in the user's config folder
// ($XDG_CONFIG_HOME, by default ~/.config, followed by "Tessella/"). An installed copy ships
// Tessel.cfg with WinDirIni=1; a portable copy keeps its settings beside itself.

#include <QString>

// The program file's folder, with a trailing "/".
QString ProgramDir();

// text with "/" appended, unless it is empty or already ends in "/".
QString AddBackslash(const QString& text);

namespace app {

// The folder of the settings file, with a trailing "/", for a program in programDir: the user's
// config folder (created when missing) when programDir's "Tessel.cfg" asks for it and that folder
// can be had, else programDir. Tessel.cfg is only read.
QString settingsDirFor(const QString& programDir);
// Decides the settings folder of this process once, before the main window exists, for the
// program's own folder or, in tests, for a folder that stands in for it.
void decideSettingsDir();
void decideSettingsDir(const QString& programDir);

}  // namespace app

// The folder decided by decideSettingsDir (ProgramDir until then).
QString SettingsDir();
// SettingsDir followed by "Tessel.ini".
QString SettingsFileName();
