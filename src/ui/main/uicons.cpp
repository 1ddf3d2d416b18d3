/*
 * Makes an icon for each command glyph: the desktop theme's icon named by ThemeName when the theme
 * has one, and otherwise pixmaps drawn here at 16, 24 and 32 pixels. Draw paints each glyph in
 * units of a 32-unit grid, and Drawn scales the painter to the pixmap's size, so one set of
 * coordinates serves every size. The helpers Folder, Page and Arrow set their own pen, and Folder
 * and Page also set the brush, which stay in force for whatever a case draws after them.
 */
#include "ui/main/uicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on a 32 x 32 grid and scaled to each size asked for.
constexpr int kGrid = 32;

const QColor kInk(0x33, 0x33, 0x33);
const QColor kBlue(0x2a, 0x6f, 0xc9);
const QColor kRed(0xc9, 0x2a, 0x2a);
const QColor kGreen(0x2a, 0x9a, 0x4a);
const QColor kPaper(0xfa, 0xfa, 0xfa);
const QColor kFolder(0xe8, 0xb8, 0x4a);

// A closed outline with a tab from x 3 to 12 on the top edge, a slope down to y 11 and a body
// reaching to 29, 26. It is filled with the folder brush.
void Folder(QPainter& p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kFolder);
  QPainterPath path;
  path.moveTo(3, 8);
  path.lineTo(12, 8);
  path.lineTo(15, 11);
  path.lineTo(29, 11);
  path.lineTo(29, 26);
  path.lineTo(3, 26);
  path.closeSubpath();
  p.drawPath(path);
}

// An outlined rectangle filled with the paper brush, used as a sheet.
void Page(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawRect(r);
}

// Draws the shaft from `from` to `to`, then two barbs of length 6 starting at the tip. The pen
// stays set to the arrow's color and the brush is left unchanged.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
  p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  const QLineF line(to, from);
  for (double turn : {30.0, -30.0}) {
    QLineF head = line;
    head.setLength(6);
    // The reversed line points from the tip back along the shaft. Turning its angle by plus and
    // minus 30 degrees, while keeping the tip as its start, gives the two barbs.
    head.setAngle(line.angle() + turn);
    p.drawLine(head);
  }
}

void Draw(QPainter& p, CommandGlyph glyph) {
  switch (glyph) {
    case CommandGlyph::Open:
      Folder(p);
      // The arrow rises from inside the folder to above its top edge.
      Arrow(p, QPointF(18, 22), QPointF(24, 4), kBlue);
      break;
    case CommandGlyph::Examples:
      Folder(p);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(16, 18.5), 4.5, 4.5);
      break;
    case CommandGlyph::Save:
    // Save and SaveData share the rounded body and the top strip. They differ only in the lower
    // rectangle.
    case CommandGlyph::SaveData:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(kBlue);
      p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
      p.setBrush(kPaper);
      p.drawRect(QRectF(9, 4, 14, 9));
      if (glyph == CommandGlyph::SaveData) {
        // The lower rectangle is split into four cells by one horizontal and one vertical line.
        p.drawRect(QRectF(8, 17, 16, 11));
        p.drawLine(QPointF(8, 22.5), QPointF(24, 22.5));
        p.drawLine(QPointF(16, 17), QPointF(16, 28));
      } else {
        p.drawRect(QRectF(9, 19, 14, 9));
      }
      break;
    case CommandGlyph::Exit:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(QColor(0xb0, 0x80, 0x50));
      p.drawRect(QRectF(5, 3, 14, 26));
      Arrow(p, QPointF(14, 16), QPointF(29, 16), kRed);
      break;
    case CommandGlyph::Updates:
      p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Qt measures arc angles in sixteenths of a degree. This arc starts at 30 degrees and spans
      // 300, leaving a 60-degree gap on the right side, near which the arrow is drawn.
      p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 300 * 16);
      Arrow(p, QPointF(24, 8), QPointF(26, 12.5), kGreen);
      break;
    case CommandGlyph::News:
      Page(p, QRectF(5, 3, 22, 26));
      p.setPen(QPen(kInk, 2));
      // Four text lines, 5 units apart, inside the page.
      for (double y : {9.0, 14.0, 19.0, 24.0}) p.drawLine(QPointF(9, y), QPointF(23, y));
      break;
    case CommandGlyph::Feedback:
      Page(p, QRectF(3, 7, 26, 18));
      // The fold lines use the pen Page left set, running from both top corners to the point 16,
      // 18.
      p.drawLine(QPointF(3, 7), QPointF(16, 18));
      p.drawLine(QPointF(29, 7), QPointF(16, 18));
      break;
    case CommandGlyph::Site:
      p.setPen(QPen(kBlue, 2));
      p.setBrush(kPaper);
      p.drawEllipse(QRectF(4, 4, 24, 24));
      // A narrower ellipse and a horizontal line inside the outer circle.
      p.drawEllipse(QRectF(11, 4, 10, 24));
      p.drawLine(QPointF(4, 16), QPointF(28, 16));
      break;
    case CommandGlyph::About:
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(3, 3, 26, 26));
      p.setBrush(kPaper);
      // A dot and a bar in the paper brush on the filled circle.
      p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
      p.drawRect(QRectF(14, 14, 4, 11));
      break;
    case CommandGlyph::ViewAll:
      // Four arrows, each running from near the center out toward one corner.
      Arrow(p, QPointF(12, 12), QPointF(4, 4), kInk);
      Arrow(p, QPointF(20, 12), QPointF(28, 4), kInk);
      Arrow(p, QPointF(12, 20), QPointF(4, 28), kInk);
      Arrow(p, QPointF(20, 20), QPointF(28, 28), kInk);
      break;
    case CommandGlyph::Copy:
      Page(p, QRectF(4, 3, 16, 20));
      // The second page is drawn later, so it covers part of the first.
      Page(p, QRectF(12, 9, 16, 20));
      break;
    case CommandGlyph::Points:
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      for (QPointF c : {QPointF(7, 22), QPointF(16, 10), QPointF(25, 18)}) p.drawEllipse(c, 3.5, 3.5);
      break;
    case CommandGlyph::Traces:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(3, 24), QPointF(11, 10), QPointF(19, 20), QPointF(29, 6)}));
      p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(12, 26), QPointF(21, 12), QPointF(29, 22)}));
      break;
    case CommandGlyph::Goals:
      p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(4, 10), QPointF(28, 10));
      p.drawLine(QPointF(4, 10), QPointF(4, 15));
      p.drawLine(QPointF(28, 10), QPointF(28, 15));
      p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4, 26), QPointF(28, 18));
      break;
    case CommandGlyph::Limits:
      p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(5, 6), QPointF(5, 26));
      p.drawLine(QPointF(27, 6), QPointF(27, 26));
      // Two arrows run from the center out to the two vertical lines.
      Arrow(p, QPointF(16, 16), QPointF(7, 16), kBlue);
      Arrow(p, QPointF(16, 16), QPointF(25, 16), kBlue);
      break;
    case CommandGlyph::Clear:
      p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(7, 7), QPointF(25, 25));
      p.drawLine(QPointF(25, 7), QPointF(7, 25));
      break;
  }
}

QPixmap Drawn(CommandGlyph glyph, int size) {
  // The fill sets every pixel to transparent before painting, so only the glyph shows.
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // For example, at size 24 the factor is 0.75, so grid point 16 lands at pixel 12.
  p.scale(double(size) / kGrid, double(size) / kGrid);
  Draw(p, glyph);
  return pixmap;
}

const char* ThemeName(CommandGlyph glyph) {
  switch (glyph) {
    case CommandGlyph::Open: return "document-open";
    case CommandGlyph::Examples: return "folder-documents";
    case CommandGlyph::Save: return "document-save-as";
    case CommandGlyph::SaveData: return "x-office-spreadsheet";
    case CommandGlyph::Exit: return "application-exit";
    case CommandGlyph::Updates: return "system-software-update";
    case CommandGlyph::News: return "internet-news-reader";
    case CommandGlyph::Feedback: return "mail-message-new";
    case CommandGlyph::Site: return "internet-web-browser";
    case CommandGlyph::About: return "help-about";
    case CommandGlyph::ViewAll: return "zoom-fit-best";
    case CommandGlyph::Copy: return "edit-copy";
    case CommandGlyph::Points: return "draw-points";
    case CommandGlyph::Traces: return "color-management";
    case CommandGlyph::Goals: return "flag";
    case CommandGlyph::Limits: return "transform-scale";
    case CommandGlyph::Clear: return "edit-clear";
  }
  return "";
}

}  // namespace

QIcon CommandIcon(CommandGlyph Glyph) {
  QIcon own;
  // Three sizes let QIcon pick the one nearest to what a toolbar or menu asks for.
  for (int size : {16, 24, 32}) own.addPixmap(Drawn(Glyph, size));
  // The theme icon is used when the theme has one by that name; otherwise the drawn pixmaps are
  // used.
  return QIcon::fromTheme(QString::fromLatin1(ThemeName(Glyph)), own);
}
