#pragma once

// Points the data folder at the desktop's Documents folder and the settings
// at its configuration folder. Called once at program start, before the
// main window is created.
void InstallPlatformFolders();
