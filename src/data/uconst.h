#pragma once

// Folder and file names of the data folder and the settings.
inline constexpr const char* kDataFolderName = "Corvina";
inline constexpr const char* kExamplesFolder = "examples";
inline constexpr const char* kGoalsFolder = "goals";
inline constexpr const char* kDefaultGoalFile = "default.gls";
inline constexpr const char* kSettingsFolder = "crv";
inline constexpr const char* kSettingsFile = "crv.ini";
