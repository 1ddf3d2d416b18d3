#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

#include "ui/dialogs/dialogs.h"

// Answers every dialog from queues the test fills and records what was asked.
class FakeDialogs : public Dialogs {
 public:
  struct Shown {
    QString title, text;
    Icon icon;
    QList<Answer> buttons;
  };

  std::deque<Answer> answers;           // Message() answers; the first button when empty
  std::deque<QString> openNames;        // OpenFileName() results; "" when empty
  std::deque<QString> saveNames;        // SaveFileName() results
  std::deque<QString> folders;          // SelectFolder() results
  std::deque<QColor> colors;            // SelectColor() results
  bool runResult = true;
  bool openResult = true;               // OpenUrl(): false as when no program handles the link

  QList<Shown> messages;
  QStringList dialogTitles, dialogFilters, openedUrls, runPrograms;
  QStringList saveSuffixes;             // the default suffix of every SaveFileName()
  // When set, SaveFileName() shows this one's dialog (the real one, for a
  // test that works it through its widgets) instead of taking saveNames.
  std::unique_ptr<Dialogs> saveThrough;
  // When set, Message() and Report() also show this one's window (the real
  // one, for a test that reads and closes it), after recording.
  std::unique_ptr<Dialogs> showThrough;

  Answer Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                 const QList<Answer>& buttons) override {
    messages.append({title, text, icon, buttons});
    if (showThrough) return showThrough->Message(parent, title, text, icon, buttons);
    if (!answers.empty()) {
      Answer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons.isEmpty() ? Answer::Ok : buttons.first();
  }
  // A report is recorded as the message with an OK button that it shows.
  void Report(QWidget* parent, const QString& title, const QString& text) override {
    messages.append({title, text, Icon::Information, {Answer::Ok}});
    if (showThrough) showThrough->Report(parent, title, text);
  }
  QString OpenFileName(QWidget*, const QString& title, const QString& filter) override {
    dialogTitles << title;
    dialogFilters << filter;
    return Pop(openNames);
  }
  QString SaveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& suffix) override {
    dialogTitles << title;
    dialogFilters << filter;
    saveSuffixes << suffix;
    if (saveThrough) return saveThrough->SaveFileName(parent, title, filter, suffix);
    return Pop(saveNames);
  }
  QString SelectFolder(QWidget*, const QString& title) override {
    dialogTitles << title;
    return Pop(folders);
  }
  QColor SelectColor(QWidget*, const QColor&) override {
    if (colors.empty()) return QColor();
    QColor c = colors.front();
    colors.pop_front();
    return c;
  }
  bool OpenUrl(const QString& url) override {
    openedUrls << url;
    return openResult;
  }
  bool RunAndWait(const QString& program, const QStringList& arguments) override {
    runPrograms << (program + " " + arguments.join(' '));
    return runResult;
  }

 private:
  static QString Pop(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
  }
};

// Installs a FakeDialogs for the lifetime of the object.
class ScopedFakeDialogs {
 public:
  ScopedFakeDialogs() {
    auto fake = std::make_unique<FakeDialogs>();
    dialogs = fake.get();
    SetAppDialogs(std::move(fake));
  }
  ~ScopedFakeDialogs() { SetAppDialogs(nullptr); }
  FakeDialogs* operator->() { return dialogs; }
  FakeDialogs* dialogs;
};
