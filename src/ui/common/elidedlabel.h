#pragma once

#include <QFrame>
#include <QString>

// A one-line label whose size never depends on its text: the text is drawn
// elided in the middle to the width the layout gives it, so both the start
// of a message and the end of a path show, and a text from a server or a
// long path cannot widen its window. The text is always plain text. When
// it does not fit, the tooltip holds it, bounded and broken into lines.
class ElidedLabel : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)
  Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

 public:
  // What is kept of a longer text: its start and its end, joined by "…".
  static constexpr qsizetype kKeptChars = 4096;
  // The tooltip: at most kTipLines lines of at most kTipLineChars.
  static constexpr qsizetype kTipLineChars = 80;
  static constexpr qsizetype kTipLines = 12;

  explicit ElidedLabel(QWidget* parent = nullptr);

  // The text as set, within kKeptChars.
  const QString& text() const { return FText; }
  void setText(const QString& Text);
  // The text as drawn at the present width.
  const QString& ShownText() const { return FShown; }
  Qt::Alignment alignment() const { return FAlignment; }
  void setAlignment(Qt::Alignment Alignment);

  // One line high; as wide as a few characters, whatever the text.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Text cut to at most Chars characters, keeping its start and end around
  // a "…" (never splitting a surrogate pair).
  static QString Bounded(const QString& Text, qsizetype Chars);
  // Text cut to its first Chars characters and "..." when it is longer
  // (never splitting a surrogate pair), for a line of a list or a log.
  static QString Cut(const QString& Text, qsizetype Chars);
  // Text as a tooltip that stays a small window: plain (escaped), in lines
  // of at most kTipLineChars, at most kTipLines of them, the last ending in
  // "…" when the text goes on.
  static QString TipText(const QString& Text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Elides the text to the present width, once per change rather than at
  // every paint.
  void Elide();

  QString FText;
  QString FLine;  // FText on one line: line breaks and tabs as spaces
  QString FShown;
  Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};
