#pragma once

#include <QIcon>

// The icons of the menu and pop-up commands. The desktop's icon theme
// supplies them where it has one of the name; otherwise the program draws
// its own small set, so every command shows an icon on any desktop.
enum class CommandGlyph {
  Open,
  Examples,
  Save,
  Exit,
  Updates,
  News,
  Feedback,
  Site,
  About,
  ViewAll,
  Copy,
  Points,
  Traces,
  Goals,
  Limits,
  Clear,
  SaveData,
};

QIcon CommandIcon(CommandGlyph Glyph);
