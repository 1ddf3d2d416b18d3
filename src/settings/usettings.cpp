/*
 * Finds the settings folder and keeps the user's nine on/off preferences in section "main" of an
 * ini file. The folder comes from APPDATA, else from a provider installed through
 * SetConfigFolderProvider, else from XDG_CONFIG_HOME or HOME. Keys() is a table that links each
 * file key to its default and to a member pointer, so Load, Compose and Save all go through the
 * same list. Save and SaveProblem both build their content with Compose: it reads the existing
 * file and overwrites only the nine keys. The setters go through Change, which raises
 * OnSettingsChanged only when a value really changes.
 */
#include "settings/usettings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/uconst.h"
#include "data/uutils.h"
#include "settings/inifile.h"

namespace {

constexpr const char* kMainSection = "main";

// Empty until SetConfigFolderProvider installs one, and shared by every caller.
std::function<std::string()>& ConfigProvider() {
  static std::function<std::string()> provider;
  return provider;
}

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || !IsSeparator(folder.back()))
    folder += char(std::filesystem::path::preferred_separator);
  return folder;
}

std::string DefaultConfigFolder() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as XDG asks.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return xdg;
  if (const std::string home = UsableHomeFolder(); !home.empty()) return WithSeparator(home) + ".config";
  return {};
}

std::string ApplicationDataFolder() {
  if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata) return appdata;
  // An installed provider that answers "" falls back to XDG_CONFIG_HOME or HOME, just as having no
  // provider does.
  std::string folder = ConfigProvider() ? ConfigProvider()() : std::string();
  return folder.empty() ? DefaultConfigFolder() : folder;
}

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::string NoSettingsFolderText() { return "neither APPDATA nor a usable HOME is set"; }

void SetConfigFolderProvider(std::function<std::string()> provider) {
  ConfigProvider() = std::move(provider);
}

std::string GetSettingsFolder() {
  const std::string base = ApplicationDataFolder();
  if (base.empty()) return {};
  return WithSeparator(base) + kSettingsFolder;
}

std::string GetSettingsFileName() {
  const std::string folder = GetSettingsFolder();
  if (folder.empty()) return {};
  return WithSeparator(folder) + kSettingsFile;
}

// These key names are what existing files hold, including "showSnnSmitch" for FShowSnnSmith and
// "AddAsPrev". Renaming one would make old files load that key's default.
const std::array<TSettings::TKey, 9>& TSettings::Keys() {
  static const std::array<TKey, 9> keys{{
      {"useScienceFormat", true, &TSettings::FUseScienceFormat},
      {"checkUpdates", true, &TSettings::FCheckForUpdates},
      {"keepCharts", false, &TSettings::FKeepCharts},
      {"showPoints", false, &TSettings::FShowPoints},
      {"showSnn", true, &TSettings::FShowSnn},
      {"showSn1", true, &TSettings::FShowSn1},
      {"showSnnSmitch", true, &TSettings::FShowSnnSmith},
      {"AddAsPrev", true, &TSettings::FAddAsPrevious},
      {"dontShowAds", false, &TSettings::FDontShowAds},
  }};
  return keys;
}

bool TSettings::Load(std::string* error) {
  // The defaults first, so they stand whatever happens while reading.
  for (const TKey& key : Keys()) this->*key.Field = key.Default;
  IniFile ini;
  bool ok = true;
  const std::string file = GetSettingsFileName();
  // With no settings file name, ok stays true and the empty ini gives every default.
  if (!file.empty()) ok = ini.Load(file, error);
  for (const TKey& key : Keys()) {
    const std::string value = ini.ReadString(kMainSection, key.Name);
    // Only a leading "1" means true: "1" is on, while "0", "yes" and "true" are off. An empty
    // value keeps the default.
    this->*key.Field = value.empty() ? key.Default : value.front() == '1';
  }
  return ok;
}

bool TSettings::Save(std::string* error) const {
  const std::string folder = GetSettingsFolder();
  if (folder.empty()) {
    SetError(error, NoSettingsFolderText());
    return false;
  }
  std::error_code ec;
  // The folder is created before Compose, so a fresh file can be written into it.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    SetError(error, "Cannot create " + folder + ": " + ec.message());
    return false;
  }
  const std::string file = GetSettingsFileName();
  IniFile ini;
  // Compose reads the existing file first. When that read fails, nothing is written, so the file's
  // other sections survive.
  return Compose(file, ini, error) && ini.Save(file, error);
}

bool TSettings::Compose(const std::string& file, IniFile& ini, std::string* error) const {
  if (!ini.Load(file, error)) return false;
  for (const TKey& key : Keys()) ini.WriteString(kMainSection, key.Name, this->*key.Field ? "1" : "0");
  return true;
}

std::string TSettings::SaveProblem() const {
  const std::string file = GetSettingsFileName();
  if (file.empty()) return NoSettingsFolderText();
  IniFile ini;
  std::string why;
  if (!Compose(file, ini, &why)) return why;
  // Builds the same content that Save would write, so the refusal judges exactly that content;
  // unlike Save, it creates no folder.
  return ini.SaveRefusal(file);
}

int TSettings::RemoveStaleTemporaries() {
  const std::string file = GetSettingsFileName();
  if (file.empty()) return 0;
  return IniFile::RemoveStaleTemporaries(file, std::chrono::minutes(1));
}

void TSettings::Change(bool& Field, bool Value) {
  // The handler runs after the store, so it already sees the new value.
  if (Field == Value) return;
  Field = Value;
  if (FOnSettingsChanged) FOnSettingsChanged();
}

void TSettings::SetAddAsPrevious(bool Value) { Change(FAddAsPrevious, Value); }
void TSettings::SetCheckForUpdates(bool Value) { Change(FCheckForUpdates, Value); }
void TSettings::SetDontShowAds(bool Value) { Change(FDontShowAds, Value); }
void TSettings::SetKeepCharts(bool Value) { Change(FKeepCharts, Value); }
void TSettings::SetShowPoints(bool Value) { Change(FShowPoints, Value); }
void TSettings::SetShowSn1(bool Value) { Change(FShowSn1, Value); }
void TSettings::SetShowSnn(bool Value) { Change(FShowSnn, Value); }
void TSettings::SetShowSnnSmith(bool Value) { Change(FShowSnnSmith, Value); }
void TSettings::SetUseScienceFormat(bool Value) { Change(FUseScienceFormat, Value); }
