/*
 * Reads an HTML page with libxml2's SAX push parser and builds a small tree of the elements it
 * keeps, then writes that tree back as HTML within TNewsLimits. Each start tag goes through Start
 * and Enter, which use Lookup's role table and the frame of the open element on FStack to decide
 * whether the element is kept, unwrapped, spaced or dropped with its content. Text goes to the
 * frame's node through AddText, which counts characters and stops the parser at the limit. FNodes
 * holds every node, with node 0 as the page root, and each node names its children by index into
 * FNodes. After parsing, Write walks the tree depth-first, lays out each table's grid when it
 * reaches it and asks for image names.
 */
#include "settings/newspage.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <QHash>
#include <QList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using L = TNewsLimits;

// The part an element plays in the kept tree. Enter may turn a role into Spaced when the element
// stands where its role does not fit, as an li outside a list.
enum class TRole : std::uint8_t {
  Unwrap,   // the element goes, its content stays
  Spaced,   // as Unwrap, with a space after its content (a block of its own)
  Drop,     // the element goes with its content
  Page,     // html, body
  Inline,
  Block,
  Break,    // br, hr
  Image,
  Link,
  List,     // ul, ol
  DefList,  // dl
  Item,     // li
  DefItem,  // dt, dd
  Table,
  Section,  // thead, tbody, tfoot: their rows belong to the table
  Row,
  Cell,
  Text,
};

// One entry of the role table. As renames the written element: del is written as s, and center as
// div.
struct TTag {
  TRole Role = TRole::Unwrap;
  const char* As = nullptr;  // the name written, when not the element's own
};

using TTagEntry = std::pair<const std::string_view, TTag>;

// The element's entry, with its name as written (null for an unknown one).
const TTagEntry* Lookup(std::string_view Name) {
  using R = TRole;
  // Built once and looked up by the name as the parser gives it. A name not found is treated by
  // Enter as Unwrap.
  static const std::unordered_map<std::string_view, TTag> tags = {
      {"html", {R::Page}}, {"body", {R::Page}},
      {"b", {R::Inline}}, {"strong", {R::Inline}}, {"i", {R::Inline}}, {"em", {R::Inline}}, {"u", {R::Inline}},
      {"s", {R::Inline}}, {"strike", {R::Inline}}, {"sub", {R::Inline}}, {"sup", {R::Inline}},
      {"small", {R::Inline}}, {"big", {R::Inline}}, {"code", {R::Inline}}, {"tt", {R::Inline}},
      {"kbd", {R::Inline}}, {"samp", {R::Inline}}, {"var", {R::Inline}}, {"cite", {R::Inline}},
      {"dfn", {R::Inline}}, {"del", {R::Inline, "s"}}, {"ins", {R::Inline, "u"}},
      {"p", {R::Block}}, {"div", {R::Block}}, {"h1", {R::Block}}, {"h2", {R::Block}}, {"h3", {R::Block}},
      {"h4", {R::Block}}, {"h5", {R::Block}}, {"h6", {R::Block}}, {"blockquote", {R::Block}},
      {"pre", {R::Block}}, {"listing", {R::Block, "pre"}}, {"xmp", {R::Block, "pre"}},
      {"plaintext", {R::Block, "pre"}}, {"center", {R::Block, "div"}}, {"section", {R::Block, "div"}},
      {"article", {R::Block, "div"}}, {"header", {R::Block, "div"}}, {"footer", {R::Block, "div"}},
      {"nav", {R::Block, "div"}}, {"aside", {R::Block, "div"}}, {"main", {R::Block, "div"}},
      {"figure", {R::Block, "div"}}, {"figcaption", {R::Block, "div"}}, {"address", {R::Block, "div"}},
      {"details", {R::Block, "div"}}, {"summary", {R::Block, "div"}}, {"hgroup", {R::Block, "div"}},
      {"br", {R::Break}}, {"hr", {R::Break}}, {"img", {R::Image}}, {"a", {R::Link}},
      {"ul", {R::List}}, {"ol", {R::List}}, {"dir", {R::List, "ul"}}, {"menu", {R::List, "ul"}},
      {"dl", {R::DefList}}, {"li", {R::Item}}, {"dt", {R::DefItem}}, {"dd", {R::DefItem}},
      {"table", {R::Table}}, {"thead", {R::Section}}, {"tbody", {R::Section}}, {"tfoot", {R::Section}},
      {"tr", {R::Row}}, {"td", {R::Cell}}, {"th", {R::Cell}},
      {"form", {R::Spaced}}, {"fieldset", {R::Spaced}},
      {"head", {R::Drop}}, {"title", {R::Drop}}, {"meta", {R::Drop}}, {"link", {R::Drop}}, {"base", {R::Drop}},
      {"basefont", {R::Drop}}, {"bgsound", {R::Drop}}, {"script", {R::Drop}}, {"noscript", {R::Drop}},
      {"style", {R::Drop}}, {"template", {R::Drop}}, {"iframe", {R::Drop}}, {"frame", {R::Drop}},
      {"frameset", {R::Drop}}, {"noframes", {R::Drop}}, {"object", {R::Drop}}, {"embed", {R::Drop}},
      {"applet", {R::Drop}}, {"param", {R::Drop}}, {"input", {R::Drop}}, {"button", {R::Drop}},
      {"select", {R::Drop}}, {"textarea", {R::Drop}}, {"option", {R::Drop}}, {"optgroup", {R::Drop}},
      {"datalist", {R::Drop}}, {"output", {R::Drop}}, {"legend", {R::Drop}}, {"isindex", {R::Drop}},
      {"keygen", {R::Drop}}, {"svg", {R::Drop}}, {"math", {R::Drop}}, {"canvas", {R::Drop}},
      {"video", {R::Drop}}, {"audio", {R::Drop}}, {"source", {R::Drop}}, {"track", {R::Drop}},
      {"map", {R::Drop}}, {"area", {R::Drop}}, {"caption", {R::Drop}}, {"colgroup", {R::Drop}},
      {"col", {R::Drop}},
  };
  // A pointer to the map's own entry, so entry->first is the literal key. Add stores its data() as
  // a tag name that lasts as long as the program.
  const auto it = tags.find(Name);
  return it == tags.end() ? nullptr : &*it;
}

// The elements that never have content. The reader holds some of them
// (embed, source, track, wbr, keygen, bgsound) open until their parent ends,
// and what it reads meanwhile belongs to the parent.
bool IsVoid(std::string_view Name) {
  // Start gives a void element no frame of its own. It pushes a copy of the parent's frame, so the
  // matching end pops that copy, and text read while the element is held open goes to the parent.
  static constexpr std::array<std::string_view, 19> kVoid = {
      "area",  "base",    "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr", "img",
      "input", "isindex", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};
  return std::find(kVoid.begin(), kVoid.end(), Name) != kVoid.end();
}

// Any role but Inline, Link and Image counts as a block. An element that gives way because a limit
// is reached gets a space after its content only when it is a block.
bool IsBlock(TRole Role) { return Role != TRole::Inline && Role != TRole::Link && Role != TRole::Image; }

// The value of an attribute as the parser gives it (a null text when it is
// missing; the parser keeps the first of repeated names).
QString Attribute(const xmlChar** Atts, std::string_view Name) {
  // Atts holds name, value pairs ending in a null name, and is null when the tag has none. A name
  // with no value gives a null text, the same as a missing one.
  for (const xmlChar** at = Atts; at && at[0]; at += 2)
    if (Name == reinterpret_cast<const char*>(at[0]))
      return at[1] ? QString::fromUtf8(reinterpret_cast<const char*>(at[1])) : QString();
  return {};
}

// A whole number from 0 to Max in plain digits, or -1.
int Number(QStringView Text, int Max) {
  Text = Text.trimmed();
  // Nine digits at most keep value * 10 within int: 999,999,999 is the largest. " 42 " gives 42,
  // but "+5", "4.2" and "42" with Max 32 give -1.
  if (Text.isEmpty() || Text.size() > 9) return -1;
  int value = 0;
  for (QChar c : Text) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value <= Max ? value : -1;
}

// "N" pixels up to MaxPixels or "N%" up to 100, as written back; empty
// for anything else.
QString Length(const QString& Text, int MaxPixels) {
  // Traced: "50%" gives "50%", "007" gives "7", and "0", "150%" and "120px" each give an empty
  // text, which keep() then leaves out.
  const QString value = Text.trimmed();
  const bool percent = value.endsWith(u'%');
  const int n = Number(percent ? QStringView(value).chopped(1) : QStringView(value), percent ? 100 : MaxPixels);
  if (n <= 0) return {};
  return QString::number(n) + (percent ? QStringLiteral("%") : QString());
}

// Value when it is one of Words, in the case written there; else empty.
QString Word(const QString& Value, std::initializer_list<const char16_t*> Words, bool CaseSensitive = false) {
  const QString value = Value.trimmed();
  for (const char16_t* word : Words)
    if (value.compare(QStringView(word), CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
      return QString::fromUtf16(word);
  return {};
}

// One node of the kept tree. A text node holds only Text. An element holds a tag name from the
// role table, the attributes KeepAttributes let through, and its children's indexes.
struct TNode {
  TRole Role = TRole::Text;
  const char* Tag = nullptr;
  QString Text;  // a text's characters
  QList<std::pair<const char*, QString>> Attributes;
  std::vector<int> Children;
  // An image: where it is and what stands in for it.
  QUrl Address;
  QString Alt;
  // A cell: its spans as the page asks, then as they fit the table.
  int AskedColumns = 1, AskedRows = 1;
  int Columns = 1, Rows = 1;
  // Set by Place. Write leaves out a Gone cell together with its content.
  bool Gone = false;     // a cell with no room left in its row
  // Made by RowFor. Later cells written directly in the table join it while it is still the
  // table's last row.
  bool Implied = false;  // a row the page left out around its cells
};

// Where the content of an open element of the page goes.
struct TFrame {
  int Node = 0;          // the kept element that takes it
  bool Dropped = false;  // it is not kept at all
  bool Spaced = false;   // a space follows it
  bool InLink = false;
  // Depth, Tables and Lists are checked against kDepth, kTableDepth and kListDepth. When an
  // element gives way, its content keeps the parent's counts.
  int Depth = 0, Tables = 0, Lists = 0;  // kept elements around it
};

class TReducer {
 public:
  // Node 0 is the root with role Page. Its frame stays at the bottom of FStack, because End never
  // pops the last frame.
  TReducer(const QUrl& Address, const TNewsImages& Images) : FAddress(Address), FImages(Images) {
    FNodes.emplace_back().Role = TRole::Page;
    FStack.emplace_back();
  }

  TNewsPage Run(const QByteArray& Bytes);

 private:
  // libxml calls plain functions with the user data given to htmlCreatePushParserCtxt, which is
  // this reducer.
  static void OnStart(void* Self, const xmlChar* Name, const xmlChar** Atts) {
    static_cast<TReducer*>(Self)->Start(reinterpret_cast<const char*>(Name), Atts);
  }
  static void OnEnd(void* Self, const xmlChar*) { static_cast<TReducer*>(Self)->End(); }
  static void OnText(void* Self, const xmlChar* Text, int Length) {
    static_cast<TReducer*>(Self)->Characters(reinterpret_cast<const char*>(Text), Length);
  }
  // Raw text the parser hands over as a block is not kept.
  static void OnRaw(void*, const xmlChar*, int) {}

  void Start(std::string_view Name, const xmlChar** Atts);
  TFrame Enter(const TFrame& Parent, std::string_view Name, const xmlChar** Atts);
  void End();
  void Characters(const char* Text, int Length);
  void Stop();

  int Add(int Parent, TRole Role, const char* Tag);
  void AddText(int Node, QStringView Text);
  void AddSpace(int Node);
  void AddImage(int Parent, bool Full, std::string_view Name, const xmlChar** Atts);
  int RowFor(int Table, int Depth);
  void KeepAttributes(TNode& Node, std::string_view Name, const xmlChar** Atts);
  QUrl OnSameServer(const QString& Source) const;

  QString Write();
  bool LayOut(TNode& Table);
  int Place(const TNode& Table, int Rows);
  QString ImageName(const QUrl& Address);

  QUrl FAddress;
  const TNewsImages& FImages;
  htmlParserCtxtPtr FParser = nullptr;
  std::vector<TNode> FNodes;
  std::vector<TFrame> FStack;
  // Element nodes kept, checked against kElements; text nodes are not counted.
  int FElements = 0;
  // Characters of text kept so far, alt texts included, checked against kTextChars.
  qsizetype FChars = 0;
  // Grid positions that the tables Write has laid out so far use together, checked against
  // kTableCells.
  int FCells = 0;
  int FAsked = 0;
  // Names by address, empty ones included, so each address is asked for once at most.
  QHash<QUrl, QString> FImageNames;
  bool FBody = false;
  bool FStopped = false;
};

void TReducer::Stop() {
  // Every callback returns at once after this, and Run neither feeds the parser again nor finishes
  // it.
  FStopped = true;
  xmlStopParser(FParser);
}

void TReducer::Start(std::string_view Name, const xmlChar** Atts) {
  if (FStopped) return;
  // The reader's own work on each tag grows with the elements open.
  if (FStack.size() > size_t(L::kParseDepth)) return Stop();
  const TFrame parent = FStack.back();
  // Within a dropped element each child's frame is a copy of it, so everything down to its end
  // stays dropped and every end still pops one frame.
  if (parent.Dropped) return FStack.push_back(parent);
  TFrame frame = Enter(parent, Name, Atts);
  // Enter has already added what a void element needs, as a br node or an image. A Spaced frame
  // gets its space now, because its end will pop the parent's copy with Spaced cleared.
  if (IsVoid(Name)) {
    if (frame.Spaced) AddSpace(frame.Node);
    frame = parent;
    frame.Spaced = false;
  }
  FStack.push_back(frame);
}

void TReducer::End() {
  // The bottom frame is never popped, so an end tag with no matching start does nothing.
  if (FStopped || FStack.size() < 2) return;
  const TFrame frame = FStack.back();
  FStack.pop_back();
  // A spaced element gets its space after its content: "a<li>b</li>c" outside a list becomes "ab
  // c".
  if (frame.Spaced) AddSpace(frame.Node);
}

void TReducer::Characters(const char* Text, int Length) {
  if (FStopped || FStack.back().Dropped) return;
  AddText(FStack.back().Node, QString::fromUtf8(Text, Length));
}


// Every reason to leave the element out is tried first. A node is added only at the end, so
// FElements counts only elements that are kept.
TFrame TReducer::Enter(const TFrame& Parent, std::string_view Name, const xmlChar** Atts) {
  TFrame frame = Parent;
  frame.Spaced = false;
  const TTagEntry* entry = Lookup(Name);
  TRole role = entry ? entry->second.Role : TRole::Unwrap;
  // The node that takes the content may be an ancestor further up, when elements between them were
  // unwrapped.
  const TRole at = FNodes[size_t(Parent.Node)].Role;
  // A table holds rows only, and a row cells only.
  const bool grid = at == TRole::Table || at == TRole::Row;
  switch (role) {
    case TRole::Page:
      if (Name == "body") FBody = true;
      return frame;
    case TRole::Drop:
      frame.Dropped = true;
      return frame;
    case TRole::Unwrap:
      return frame;
    case TRole::Section:
      // Inside a table, thead, tbody and tfoot pass the table's own frame on, so their rows become
      // the table's children.
      if (at == TRole::Table) return frame;
      role = TRole::Spaced;
      break;
    case TRole::Row:
      if (at != TRole::Table) role = TRole::Spaced;
      break;
    case TRole::Cell:
      if (!grid) role = TRole::Spaced;
      break;
    case TRole::Item:
      if (at != TRole::List) role = TRole::Spaced;
      break;
    case TRole::DefItem:
      if (at != TRole::DefList) role = TRole::Spaced;
      break;
    // A link inside a link, with no address, with too long an address or with a data: address is
    // unwrapped: its text stays without a link.
    case TRole::Link: {
      const QString href = Attribute(Atts, "href").trimmed();
      if (Parent.InLink || href.isEmpty() || href.size() > L::kUrlChars ||
          QUrl(href).scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return frame;
      break;
    }
    default:
      break;
  }
  if (role == TRole::Spaced) {
    frame.Spaced = true;
    return frame;
  }
  // Anything else written directly in a table or row, such as a p, is dropped with its content,
  // since a table takes rows only and a row takes cells only.
  if (grid && role != TRole::Row && role != TRole::Cell) {
    frame.Dropped = true;
    return frame;
  }
  // Once a limit is reached, an element gives way to its content instead of being kept.
  const bool full = FElements >= L::kElements || Parent.Depth >= L::kDepth ||
                    (role == TRole::Table && Parent.Tables >= L::kTableDepth) ||
                    ((role == TRole::List || role == TRole::DefList) && Parent.Lists >= L::kListDepth);
  // An img has no content, so its frame is dropped. AddImage adds the image, or its alt text when
  // the image cannot be kept.
  if (role == TRole::Image) {
    frame.Dropped = true;
    AddImage(Parent.Node, full, Name, Atts);
    return frame;
  }
  if (full) {
    frame.Spaced = IsBlock(role);
    return frame;
  }
  int parent = Parent.Node;
  if (role == TRole::Row && FNodes[size_t(parent)].Children.size() >= size_t(L::kTableRows)) {
    frame.Dropped = true;
    return frame;
  }
  // A cell written directly in a table goes into an implied row, and the row counts as one more
  // level of depth.
  if (role == TRole::Cell) {
    if (at == TRole::Table) {
      parent = RowFor(parent, Parent.Depth);
      ++frame.Depth;
    }
    // RowFor gives -1 when no row can be added. A row that already has kTableColumns cells takes
    // no more.
    if (parent < 0 || FNodes[size_t(parent)].Children.size() >= size_t(L::kTableColumns)) {
      frame.Dropped = true;
      return frame;
    }
  }
  // Unknown names left through the Unwrap case, so entry is not null here.
  frame.Node = Add(parent, role, entry->second.As ? entry->second.As : entry->first.data());
  KeepAttributes(FNodes[size_t(frame.Node)], Name, Atts);
  ++frame.Depth;
  frame.Tables += role == TRole::Table;
  frame.Lists += role == TRole::List || role == TRole::DefList;
  frame.InLink = frame.InLink || role == TRole::Link;
  // br and hr keep no content: their frame is dropped.
  frame.Dropped = role == TRole::Break;
  return frame;
}

int TReducer::Add(int Parent, TRole Role, const char* Tag) {
  const int index = int(FNodes.size());
  TNode& node = FNodes.emplace_back();
  node.Role = Role;
  node.Tag = Tag;
  // The reference from emplace_back is used before FNodes is indexed again, because no later step
  // here grows the vector.
  FNodes[size_t(Parent)].Children.push_back(index);
  if (Role != TRole::Text) ++FElements;
  return index;
}

void TReducer::AddText(int Node, QStringView Text) {
  const TRole role = FNodes[size_t(Node)].Role;
  // Tables and rows hold no text. Whitespace between the items of a list is dropped as well.
  if (Text.isEmpty() || role == TRole::Table || role == TRole::Row) return;
  if ((role == TRole::List || role == TRole::DefList) && Text.trimmed().isEmpty()) return;
  // Cut at the characters still allowed. Example: with FChars at 99,998, "abc" keeps "ab", FChars
  // becomes 100,000, and reading stops.
  QStringView kept = Text.left(L::kTextChars - FChars);
  // A high surrogate at the cut would leave half a pair, so it goes too.
  if (kept.size() < Text.size() && !kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
  if (!kept.isEmpty()) {
    const std::vector<int>& children = FNodes[size_t(Node)].Children;
    // Adjacent texts merge into one node, so a text node is never empty and AddSpace can look at
    // its last character.
    if (!children.empty() && FNodes[size_t(children.back())].Role == TRole::Text) {
      FNodes[size_t(children.back())].Text += kept;
    } else {
      const int text = Add(Node, TRole::Text, nullptr);
      FNodes[size_t(text)].Text = kept.toString();
    }
    FChars += kept.size();
  }
  // Nothing more of the page would be shown.
  if (kept.size() < Text.size()) Stop();
}

void TReducer::AddSpace(int Node) {
  const std::vector<int>& children = FNodes[size_t(Node)].Children;
  // No space is added at the start of a node, nor after a text that already ends in one.
  if (children.empty()) return;
  const TNode& last = FNodes[size_t(children.back())];
  if (last.Role == TRole::Text && last.Text.back().isSpace()) return;
  AddText(Node, u" ");
}

void TReducer::AddImage(int Parent, bool Full, std::string_view Name, const xmlChar** Atts) {
  // Any run of whitespace in the alt text becomes one space, and the text is cut to kAltChars
  // characters.
  const QString alt = Attribute(Atts, "alt").simplified().left(L::kAltChars);
  const QUrl address = OnSameServer(Attribute(Atts, "src"));
  // When limits are full or the address is not on the page's server, the alt text becomes plain
  // text of the parent.
  if (Full || !address.isValid()) return AddText(Parent, alt);
  const int index = Add(Parent, TRole::Image, "img");
  TNode& image = FNodes[size_t(index)];
  image.Address = address;
  // Counted now: the alt text stands in when the image does not come.
  image.Alt = alt.left(L::kTextChars - FChars);
  FChars += image.Alt.size();
  KeepAttributes(image, Name, Atts);
}

// Cells written directly in a table share the last row when RowFor made it. After an explicit tr,
// the next such cell gets a new implied row.
int TReducer::RowFor(int Table, int Depth) {
  const std::vector<int>& rows = FNodes[size_t(Table)].Children;
  if (!rows.empty() && FNodes[size_t(rows.back())].Implied) return rows.back();
  // The row and its cell must both fit.
  if (rows.size() >= size_t(L::kTableRows) || FElements + 1 >= L::kElements || Depth + 1 >= L::kDepth) return -1;
  const int row = Add(Table, TRole::Row, "tr");
  FNodes[size_t(row)].Implied = true;
  return row;
}

QUrl TReducer::OnSameServer(const QString& Source) const {
  const QString source = Source.trimmed();
  // Images are resolved only for a page that itself came over http.
  if (source.isEmpty() || source.size() > L::kUrlChars || FAddress.scheme() != QLatin1String("http")) return {};
  const QUrl url = FAddress.resolved(QUrl(source)).adjusted(QUrl::RemoveFragment);
  if (!url.isValid() || url.scheme() != QLatin1String("http") || !url.userInfo().isEmpty() || url.host().isEmpty() ||
      url.host() != FAddress.host() || url.port(80) != FAddress.port(80))
    return {};
  return url;
}

void TReducer::KeepAttributes(TNode& Node, std::string_view Name, const xmlChar** Atts) {
  // Empty values are left out, so only attributes that passed Number, Length or Word are written.
  auto keep = [&Node](const char* name, const QString& value) {
    if (!value.isEmpty()) Node.Attributes.append({name, value});
  };
  static const std::initializer_list<const char16_t*> sides = {u"left", u"right", u"center", u"justify"};
  switch (Node.Role) {
    case TRole::Block:
      keep("align", Name == "center" ? QStringLiteral("center") : Word(Attribute(Atts, "align"), sides));
      break;
    case TRole::Link:
      keep("href", Attribute(Atts, "href").trimmed());
      break;
    case TRole::List:
      if (Name == "ol") {
        const int start = Number(Attribute(Atts, "start"), 1000000);
        if (start >= 0) keep("start", QString::number(start));
        keep("type", Word(Attribute(Atts, "type"), {u"1", u"a", u"A", u"i", u"I"}, true));
      } else if (Name == "ul") {
        keep("type", Word(Attribute(Atts, "type"), {u"disc", u"circle", u"square"}));
      }
      break;
    case TRole::Table: {
      const int border = Number(Attribute(Atts, "border"), 10);
      if (border >= 0) keep("border", QString::number(border));
      for (const char* name : {"cellpadding", "cellspacing"}) {
        const int value = Number(Attribute(Atts, name), 32);
        if (value >= 0) keep(name, QString::number(value));
      }
      keep("width", Length(Attribute(Atts, "width"), 4096));
      keep("align", Word(Attribute(Atts, "align"), {u"left", u"right", u"center"}));
      break;
    }
    case TRole::Cell:
      // A missing, unreadable or zero span counts as 1.
      Node.AskedColumns = std::max(1, Number(Attribute(Atts, "colspan"), 1000000));
      Node.AskedRows = std::max(1, Number(Attribute(Atts, "rowspan"), 1000000));
      keep("align", Word(Attribute(Atts, "align"), sides));
      keep("valign", Word(Attribute(Atts, "valign"), {u"top", u"middle", u"bottom"}));
      keep("width", Length(Attribute(Atts, "width"), 4096));
      break;
    case TRole::Image:
      for (const char* name : {"width", "height"}) {
        const int value = Number(Attribute(Atts, name), L::kImageSide);
        if (value > 0) keep(name, QString::number(value));
      }
      break;
    default:
      break;
  }
}

int TReducer::Place(const TNode& Table, int Rows) {
  // The row up to which each column is taken by a cell above.
  std::array<int, L::kTableColumns> taken{};
  int columns = 0;
  for (int r = 0; r < Rows; ++r) {
    int column = 0;
    // Example: in row 0, A has rowspan 2 and B none. A takes column 0 with taken[0] = 2, and B
    // column 1 with taken[1] = 1. In row 1 the first cell skips column 0 and takes column 1.
    for (int index : FNodes[size_t(Table.Children[size_t(r)])].Children) {
      TNode& cell = FNodes[size_t(index)];
      while (column < L::kTableColumns && taken[size_t(column)] > r) ++column;
      cell.Gone = column >= L::kTableColumns;
      if (cell.Gone) continue;
      // A span stops at the table's edge and at a cell from above.
      int span = 1;
      while (span < cell.AskedColumns && column + span < L::kTableColumns && taken[size_t(column + span)] <= r) ++span;
      cell.Columns = span;
      // A rowspan stops at the rows kept: rowspan 5 in the first of 2 rows becomes 2.
      cell.Rows = std::clamp(cell.AskedRows, 1, Rows - r);
      for (int c = column; c < column + span; ++c) taken[size_t(c)] = r + cell.Rows;
      column += span;
      columns = std::max(columns, column);
    }
  }
  return columns;
}

// Lays out the table against the budget all tables share, in the order Write reaches them. False
// leaves the whole table out.
bool TReducer::LayOut(TNode& Table) {
  int rows = int(Table.Children.size());
  int columns = Place(Table, rows);
  // The view lays out every position of a table's grid, filled or not.
  if (columns > 0 && FCells + rows * columns > L::kTableCells) {
    // Example: FCells 16,000 with 100 rows of 10 columns. Only 384 positions are left, so 38 rows
    // are kept. Place runs again, so that spans stop at the rows cut off.
    rows = (L::kTableCells - FCells) / columns;
    if (rows == 0) return false;
    Table.Children.resize(size_t(rows));
    columns = Place(Table, rows);
  }
  FCells += rows * columns;
  return true;
}

QString TReducer::ImageName(const QUrl& Address) {
  const auto known = FImageNames.constFind(Address);
  if (known != FImageNames.cend()) return *known;
  QString name;
  // Asks the callback only while fewer than kImages addresses have been asked for. Beyond that, or
  // with no callback, the name is empty and the alt text stands in.
  if (FImages && FAsked < L::kImages) {
    ++FAsked;
    name = FImages(Address);
  }
  FImageNames.insert(Address, name);
  return name;
}

QString TReducer::Write() {
  QString html = QStringLiteral("<html><body>");
  auto attribute = [&html](const char* name, const QString& value) {
    html += u' ' + QLatin1String(name) + QLatin1String("=\"") + value.toHtmlEscaped() + u'"';
  };
  struct TStep {
    int Node;
    size_t Next;
  };
  // Each step holds a node and the index of its next child, which walks the tree depth-first
  // without recursion. A node is closed when all its children have been written.
  std::vector<TStep> path{{0, 0}};
  while (!path.empty()) {
    const TStep step = path.back();
    const TNode& node = FNodes[size_t(step.Node)];
    if (step.Next == node.Children.size()) {
      path.pop_back();
      // The root is written as the html and body tags around the loop.
      if (step.Node != 0) html += QLatin1String("</") + QLatin1String(node.Tag) + u'>';
      continue;
    }
    ++path.back().Next;
    const int index = node.Children[step.Next];
    TNode& child = FNodes[size_t(index)];
    if (child.Role == TRole::Text) {
      html += child.Text.toHtmlEscaped();
      continue;
    }
    // A nested table is laid out only when the walk reaches it inside its outer table's cell.
    if ((child.Role == TRole::Cell && child.Gone) || (child.Role == TRole::Table && !LayOut(child))) continue;
    QString source;
    if (child.Role == TRole::Image) {
      source = ImageName(child.Address);
      if (source.isEmpty()) {
        html += child.Alt.toHtmlEscaped();
        continue;
      }
    }
    html += u'<' + QLatin1String(child.Tag);
    if (!source.isEmpty()) attribute("src", source);
    if (child.Role == TRole::Image && !child.Alt.isEmpty()) attribute("alt", child.Alt);
    for (const auto& [name, value] : child.Attributes) attribute(name, value);
    if (child.Role == TRole::Cell && child.Columns > 1) attribute("colspan", QString::number(child.Columns));
    if (child.Role == TRole::Cell && child.Rows > 1) attribute("rowspan", QString::number(child.Rows));
    html += u'>';
    // br, hr and img are written without content or closing tag.
    if (child.Role != TRole::Break && child.Role != TRole::Image) path.push_back({index, 0});
  }
  return html + QLatin1String("</body></html>");
}

TNewsPage TReducer::Run(const QByteArray& Bytes) {
  // Whitespace the parser calls ignorable still goes to OnText, so spaces between inline elements
  // stay.
  htmlSAXHandler sax{};
  sax.startElement = OnStart;
  sax.endElement = OnEnd;
  sax.characters = OnText;
  sax.ignorableWhitespace = OnText;
  sax.cdataBlock = OnRaw;
  FParser = htmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
  if (!FParser) return {false, {}, QStringLiteral("the page could not be read")};
  // NONET keeps the parser off the network, the error and warning flags keep it quiet, and
  // IGNORE_ENC keeps UTF-8 whatever the page declares.
  htmlCtxtUseOptions(FParser, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
  constexpr qsizetype kPiece = 4096;
  // The bytes go in 4096 at a time, so a page too long to finish stops being fed once it stops the
  // parser or the parser reaches its end.
  for (qsizetype at = 0; at < Bytes.size() && !FStopped && FParser->instate != XML_PARSER_EOF; at += kPiece) {
    htmlParseChunk(FParser, Bytes.constData() + at, int(std::min(kPiece, Bytes.size() - at)), 0);
    // The reader waits for the end of a tag, a comment or a run of text
    // before it reads it: one that long ends the page here.
    const xmlParserInputPtr input = FParser->input;
    if (input && input->end - input->cur > L::kPendingBytes) break;
  }
  // Unless stopped, an empty last chunk with terminate set lets the parser finish what it holds.
  if (!FStopped && FParser->instate != XML_PARSER_EOF) htmlParseChunk(FParser, nullptr, 0, 1);
  htmlFreeParserCtxt(FParser);
  FParser = nullptr;
  // A page whose body element never started is refused, whatever text it had.
  if (!FBody) return {false, {}, QStringLiteral("no body")};
  return {true, Write(), {}};
}

}  // namespace

TNewsPage ReduceNewsPage(const QString& Html, const QUrl& Address, const TNewsImages& Images) {
  // A static local initializes libxml once, on the first call.
  static const bool ready = (xmlInitParser(), true);
  (void)ready;
  // The reader takes a NUL for the end of its input in places.
  QString html = Html;
  // Any NUL becomes U+FFFD before the text is encoded as UTF-8 and given to the parser.
  html.replace(QChar(0), QChar::ReplacementCharacter);
  TReducer reducer(Address, Images);
  return reducer.Run(html.toUtf8());
}
