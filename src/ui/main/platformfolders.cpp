#include "ui/main/platformfolders.h"

#include <QStandardPaths>

#include "data/uutils.h"
#include "settings/usettings.h"

namespace {

// Qt takes "/" for the home folder when HOME is not set, which would put
// the user's files at the root. Without a usable home the answer is empty
// and the folder lookups fall back to explicit XDG folders or to none.
std::string Location(QStandardPaths::StandardLocation location) {
  if (UsableHomeFolder().empty()) return {};
  return QStandardPaths::writableLocation(location).toStdString();
}

}  // namespace

void InstallPlatformFolders() {
  SetDocumentsFolderProvider([] { return Location(QStandardPaths::DocumentsLocation); });
  SetConfigFolderProvider([] { return Location(QStandardPaths::GenericConfigLocation); });
}
