// The window side of the preferences: the Settings tab's check boxes are the
// live preferences; the settings object is read at start-up and written back
// at shutdown, except "Show news", which it follows at once.
#include <QCheckBox>

#include "settings/usettings.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

void TfmMain::ShowSettings() {
  const TSettings& s = *FSettings;
  ui->cbScienceFormat->setChecked(s.UseScienceFormat());
  ui->cbCheckForUpdates->setChecked(s.CheckForUpdates());
  ui->cbKeepCharts->setChecked(s.KeepCharts());
  ui->cbShowPoints->setChecked(s.ShowPoints());
  ui->cbAddSnn->setChecked(s.ShowSnn());
  ui->cbAddSn1->setChecked(s.ShowSn1());
  ui->cbSmithSnn->setChecked(s.ShowSnnSmith());
  ui->cbAddAsPrevious->setChecked(s.AddAsPrevious());
  ui->cbShowNews->setChecked(!s.DontShowAds());
}

void TfmMain::ApplySettings() {
  TSettings& s = *FSettings;
  s.SetUseScienceFormat(ui->cbScienceFormat->isChecked());
  s.SetCheckForUpdates(ui->cbCheckForUpdates->isChecked());
  s.SetKeepCharts(ui->cbKeepCharts->isChecked());
  s.SetShowPoints(ui->cbShowPoints->isChecked());
  s.SetShowSnn(ui->cbAddSnn->isChecked());
  s.SetShowSn1(ui->cbAddSn1->isChecked());
  s.SetShowSnnSmith(ui->cbSmithSnn->isChecked());
  s.SetAddAsPrevious(ui->cbAddAsPrevious->isChecked());
  std::string error;
  if (!s.Save(&error)) throw std::runtime_error("Settings not saved: " + error);
}

void TfmMain::cbShowNewsChange() { FSettings->SetDontShowAds(!ui->cbShowNews->isChecked()); }
