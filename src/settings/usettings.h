#pragma once

#include <array>
#include <functional>
#include <string>

class IniFile;

using TOnSettingsChanged = std::function<void()>;

// The folder that holds the settings folder when "APPDATA" is not set comes
// from the windowing layer when it installs a provider; otherwise from
// $XDG_CONFIG_HOME (when absolute) or $HOME/.config. An empty answer from
// the provider falls back to the same.
void SetConfigFolderProvider(std::function<std::string()> provider);

// The settings folder, "APPDATA" (or the config folder) + separator + "crv",
// without a trailing separator; empty when neither "APPDATA" nor a config
// folder can be found.
std::string GetSettingsFolder();
// The settings folder + separator + "crv.ini"; empty when the folder is.
std::string GetSettingsFileName();
// Why there is no settings folder at all.
std::string NoSettingsFolderText();

// The user's nine preferences and their ini file. A new object has every
// preference false and no handler; the defaults come from Load.
class TSettings {
 public:
  // Reads the settings file into the nine fields directly: no setter runs and
  // OnSettingsChanged is not raised. A missing file, section or key, or an
  // empty value, gives the default. Nothing is created on disk. When the file
  // exists but cannot be read, every preference takes its default and the
  // result is false, with a message in `error`.
  bool Load(std::string* error = nullptr);

  // Writes the nine preferences as "1"/"0" into section "main", keeping
  // every other section, key and comment of the file. Creates the settings
  // folder when missing. Returns false, with a message in `error`, when the
  // folder cannot be created, an existing file cannot be read (it is then
  // left untouched rather than replaced without its other content) or the
  // new file cannot be written; the old file stays intact in every case and
  // the preferences in the object are unchanged.
  [[nodiscard]] bool Save(std::string* error = nullptr) const;

  // Why Save of the present preferences is bound to fail, known before
  // trying: no settings folder, a settings file that cannot be read, is
  // read-only or no regular file, or one that the save would make larger
  // than start-up reads. Empty when none.
  std::string SaveProblem() const;
  // Removes what saves killed half-way left behind beside the settings file
  // (IniFile::RemoveStaleTemporaries, older than a minute); returns how many.
  static int RemoveStaleTemporaries();

  bool AddAsPrevious() const { return FAddAsPrevious; }
  bool CheckForUpdates() const { return FCheckForUpdates; }
  bool DontShowAds() const { return FDontShowAds; }
  bool KeepCharts() const { return FKeepCharts; }
  bool ShowPoints() const { return FShowPoints; }
  bool ShowSn1() const { return FShowSn1; }
  bool ShowSnn() const { return FShowSnn; }
  bool ShowSnnSmith() const { return FShowSnnSmith; }
  bool UseScienceFormat() const { return FUseScienceFormat; }

  // Each setter stores a different value and then raises OnSettingsChanged;
  // an equal value changes nothing and raises nothing. Setters never touch
  // the file.
  void SetAddAsPrevious(bool Value);
  void SetCheckForUpdates(bool Value);
  void SetDontShowAds(bool Value);
  void SetKeepCharts(bool Value);
  void SetShowPoints(bool Value);
  void SetShowSn1(bool Value);
  void SetShowSnn(bool Value);
  void SetShowSnnSmith(bool Value);
  void SetUseScienceFormat(bool Value);

  const TOnSettingsChanged& OnSettingsChanged() const { return FOnSettingsChanged; }
  void SetOnSettingsChanged(TOnSettingsChanged Handler) { FOnSettingsChanged = std::move(Handler); }

 private:
  struct TKey {
    const char* Name;
    bool Default;
    bool TSettings::*Field;
  };
  // The file's keys in the order Save writes them.
  static const std::array<TKey, 9>& Keys();

  // The settings file `file` as read, with the nine preferences written in:
  // what Save writes. False, with a message, when the file cannot be read.
  bool Compose(const std::string& file, IniFile& ini, std::string* error) const;

  void Change(bool& Field, bool Value);

  bool FAddAsPrevious = false;
  bool FCheckForUpdates = false;
  bool FDontShowAds = false;
  bool FKeepCharts = false;
  TOnSettingsChanged FOnSettingsChanged;
  bool FShowPoints = false;
  bool FShowSn1 = false;
  bool FShowSnn = false;
  bool FShowSnnSmith = false;
  bool FUseScienceFormat = false;
};
