/*
 * Lets the data layer find the user's documents and configuration folders through Qt's standard
 * locations, asked anew each time a provider is called.
 */
#include "ui/platformfolders.h"

#include <QStandardPaths>

#include "data/uutils.h"
#include "settings/usettings.h"

void InstallPlatformFolders() {
  SetDocumentsFolderProvider(
      [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(); });
  SetConfigFolderProvider(
      [] { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString(); });
}
