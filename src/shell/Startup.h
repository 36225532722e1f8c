#pragma once
// The steps of the program start that need no window: the program's
// directories, the settings file, the interface language, the last
// configuration and the project file paths. The main window runs them in
// order between its own layout steps.

#include "core/AppContext.h"

#include <QString>
#include <QStringList>

namespace shell {

// Sets Exe_Dir with "MASTER" (and "TEMPLATE" for models 1001 to 1003)
// beside the program, and the user's folders, one set per model in a folder
// named by the model's software code: the settings folder in the
// configuration folder (MELVASTRIN_CONFIG_DIR, else the user's), "PROJECTS"
// in the data folder (MELVASTRIN_DATA_DIR, else the user's); "LANGUAGE", the
// same for every model, in the data folder. Creates those that are missing.
// Returns a message for each that cannot be created; `unmade` gets those
// folders.
QStringList prepareDirectories(core::AppContext &ctx, const QString &exeDir, QStringList *unmade = nullptr);

// Full path of the settings file in the settings folder.
QString settingsFilePath(const core::ProjectPaths &paths);

// Reads the settings file into the context; defaults when it is missing or
// cannot be read. Returns why a file that exists could not be read (empty
// when it was read or is missing).
QString readSettings(core::AppContext &ctx);

// True when the new-version timer runs: both internet options on.
bool updateTimerWanted(const core::Settings &settings);

// Fills the language table with the built-in texts and applies the file of
// the chosen language, looked for in the language folders but `skipped`.
// Returns "file: reason" when its file is there and cannot be read (empty
// otherwise).
QString loadLanguage(core::AppContext &ctx, const QStringList &skipped = {});

// What the user is told of a language file that cannot be read.
QString languageFileMessage(const core::AppContext &ctx, const QString &failure);

// Opens the remembered configuration when its name is a plain name and its
// directory exists; otherwise leaves none open and keeps the remembered name.
// True when a configuration is open afterwards.
bool reopenLastConfiguration(core::AppContext &ctx);

// The configurations in the folder that every model shared before each had
// its own, sorted, while the model's settings do not remember telling the
// user about that folder; empty otherwise.
QStringList untoldSharedConfigurations(const core::AppContext &ctx);

// What the user is told once about those configurations: where they are
// (naming them), that nothing was moved and where this model keeps its own.
QString sharedConfigurationsNotice(const core::AppContext &ctx, const QStringList &names);

struct StartupResult
{
    bool timerEnabled = false;
    bool configurationOpen = false;
    QStringList folderErrors; // folders that could not be created
    // The settings file exists but could not be read: its path and why.
    // The program then keeps it until a setting changes.
    QString settingsError;
    // The chosen language's file is there but could not be read: its path
    // and why (loadLanguage).
    QString languageError;
    // Configurations found in the formerly shared folder, to be told once;
    // the settings already remember the folder as told.
    QStringList sharedConfigurations;
};

// Steps 4 to 10 and 13 of the main window's creation, in order, without
// the window's own steps, and the look at the formerly shared folder.
StartupResult runStartupSteps(core::AppContext &ctx, const QString &exeDir);

// Rewrites the settings file from the values in memory; false with a message
// naming the file when it cannot be written.
bool Save_Setting(const core::AppContext &ctx, QString *error = nullptr);

// A settings write that failed, as it is told: entry 1696, then the reason.
QString settingsUnwrittenText(const core::LanguageTable &lang, const QString &error);

} // namespace shell
