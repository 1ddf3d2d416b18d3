// The status bar's label: any text, drawn elided within a width that the
// text never sets, with a tooltip that stays a small window.
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "ui/common/elidedlabel.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

// The tooltip window on view, if any.
QLabel* ShownTip() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("QTipLabel")) return qobject_cast<QLabel*>(widget);
  return nullptr;
}

// Rests the mouse on the label, as a user does to read its tooltip; the
// tooltip window that shows at once, or none.
QLabel* HoverForTip(ElidedLabel& label) {
  QToolTip::hideText();
  const QPoint at = label.rect().center();
  QHelpEvent help(QEvent::ToolTip, at, label.mapToGlobal(at));
  QApplication::sendEvent(&label, &help);
  return ShownTip();
}

TEST(ElidedLabelTest, AnyTextIsDrawnElidedInTheMiddleAndNeverSizesTheWindow) {
  const QString sentence = QString("the update server names a file ").repeated(10);
  const QString start = "Fetching http://host/", end = "/last part.s2p";
  struct Case {
    const char* what;
    QString text;
    QString kept;      // what text() gives back
    bool tip;          // too wide for the label: elided, with a tooltip
    QString tipStart;  // the tooltip's first line starts so
  };
  const Case cases[] = {
      {"short", "Loaded a.s2p", "Loaded a.s2p", false, ""},
      {"a long sentence", sentence, sentence, true, "the update server names a file the update server names a "},
      {"half a million characters", start + QString(500000, 'x') + end,
       start + QString(ElidedLabel::kKeptChars / 2 - start.size(), 'x') + QChar(0x2026) +
           QString(ElidedLabel::kKeptChars / 2 - 1 - end.size(), 'x') + end,
       true, start},
      {"markup", "<b>bold</b><img src=\"file:///etc/hostname\">" + sentence,
       "<b>bold</b><img src=\"file:///etc/hostname\">" + sentence, true, "<b>bold</b><img src=\"file:///etc/"},
      {"lines", "first line\nsecond line\t" + sentence, "first line\nsecond line\t" + sentence, true,
       "first line second line "},
  };
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* label = new ElidedLabel(&window);
  layout->addWidget(label);
  window.resize(300, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QSize least = window.minimumSizeHint();
  const int screen = window.screen()->availableGeometry().width();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    label->setText(c.text);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.minimumSizeHint(), least);
    EXPECT_EQ(window.width(), 300);
    EXPECT_EQ(label->text(), c.kept);
    EXPECT_LE(label->text().size(), ElidedLabel::kKeptChars);
    QLabel* tip = HoverForTip(*label);
    if (!c.tip) {
      EXPECT_EQ(label->ShownText(), c.text);
      EXPECT_EQ(tip, nullptr);
      continue;
    }
    EXPECT_TRUE(WindowTest::DrawsElided(label));
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->frameGeometry().width(), screen);
    // What the tooltip shows: the characters of the text, markup included,
    // in a few short lines.
    QTextDocument shown;
    shown.setHtml(tip->text());
    const QStringList lines = shown.toPlainText().split('\n');
    EXPECT_LE(lines.size(), ElidedLabel::kTipLines);
    for (const QString& line : lines) EXPECT_LE(line.size(), ElidedLabel::kTipLineChars) << line.toStdString();
    EXPECT_TRUE(lines.first().startsWith(c.tipStart)) << lines.first().toStdString();
    if (c.text.size() > ElidedLabel::kTipLines * ElidedLabel::kTipLineChars)
      EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
  }
  QToolTip::hideText();
}

TEST(ElidedLabelTest, ACutNeverSplitsASurrogatePair) {
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
  for (const int chars : {5, 6}) {
    const QString kept = ElidedLabel::Bounded(clef.repeated(10), chars);
    EXPECT_TRUE(kept.isValidUtf16()) << chars;
    EXPECT_LE(kept.size(), chars);
  }
  const QString tip = ElidedLabel::TipText(QString(ElidedLabel::kTipLineChars - 1, 'a') + clef.repeated(200));
  EXPECT_TRUE(tip.isValidUtf16());
}

TEST(ElidedLabelTest, WhatIsDrawnIsNeverWiderThanTheLabel) {
  // The font's advances are fractions of a pixel, and the elided text is
  // measured in pieces: whatever the characters and the width, the text
  // drawn fits within the label as a whole string measures.
  const QString texts[] = {
      "Loaded /tmp/crv-test-2hw5tg49ze81n/" + QString(200, 'd') + "/" + QString(150, 'f') + ".s2p",
      "File open failed: /tmp/crv-test-x1y2z3/" + QString("WAVAWAVA.Tf/il").repeated(30) + ".s2p",
      "Fetching http://example.test/" + QString("rTfj1i!W").repeated(40) + "/last part.s2p",
  };
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new ElidedLabel(&window);
  layout->addWidget(label);
  window.resize(300, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int over = 0;
  for (const QString& text : texts) {
    label->setText(text);
    for (int width = 60; width <= 800; ++width) {
      window.resize(width, 40);
      QCoreApplication::processEvents();
      const int room = label->contentsRect().width();
      const int drawn = label->fontMetrics().horizontalAdvance(label->ShownText());
      if (drawn > room && over++ < 5)
        ADD_FAILURE() << '"' << label->ShownText().toStdString() << "\" is " << drawn << " pixels wide in " << room;
    }
  }
  EXPECT_EQ(over, 0);
}

}  // namespace
}  // namespace crvtest
