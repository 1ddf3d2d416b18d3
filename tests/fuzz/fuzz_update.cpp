// Feeds arbitrary bytes to the update client as the server's "version.json"
// and "files.json", and as the bytes of a connection that carry an HTTP
// answer. Every name it accepts stays inside the data folder, on the address
// side as on the disk: the folders and files it makes for them in a sandbox
// land inside the data folder, never through the links planted there;
// version parts read as strict whole numbers. An answer reads the same
// whole or in two pieces split anywhere, is whole only by its length or its
// chunks (never by the close of the connection), and never gives more body
// than its cap or more than the bytes it came in.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <unistd.h>

#include "fuzz_check.h"
#include "settings/confinedfile.h"
#include "settings/httpreply.h"
#include "settings/unetupdate.h"

namespace {

namespace fs = std::filesystem;

// What a version part reads as, by another road: blanks, at most one sign,
// ASCII digits to the end, within 32 bits.
int PartValue(const QString& part) {
  static const QRegularExpression whole(QStringLiteral("\\A[ \\t]*([+-]?)0*([0-9]+)\\z"));
  const QRegularExpressionMatch match = whole.match(part);
  if (!match.hasMatch()) return 0;
  const QString digits = match.captured(2);
  if (digits.size() > 10) return 0;
  long long value = digits.toLongLong();
  if (match.captured(1) == QStringLiteral("-")) value = -value;
  return value < INT_MIN || value > INT_MAX ? 0 : int(value);
}

// A memory-backed folder where there is one: every input makes and removes
// a small tree, and each file written is synced.
fs::path SandboxParent() {
  std::error_code ignored;
  return fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

struct Sandbox {
  fs::path root = SandboxParent() / ("crv-fuzz-update-" + std::to_string(::getpid()));
  fs::path data = root / "data";
  fs::path outside = root / "outside";

  ~Sandbox() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // A fresh data folder with a link to a folder outside and a dangling one.
  void Renew() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(data);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, data / "link");
    fs::create_symlink(outside / "dangling", data / "dangling");
  }

  // Nothing outside the data folder was made, and the links are as planted.
  void CheckConfined() const {
    FUZZ_CHECK(fs::is_empty(outside));
    FUZZ_CHECK(fs::is_symlink(data / "link") && fs::is_symlink(data / "dangling"));
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(root)) {
      (void)entry;
      ++count;
    }
    FUZZ_CHECK(count == 2);
  }
};

void CheckName(const TNetUpdate& net, const QString& name) {
  FUZZ_CHECK(IsSafeRelativeName(name));
  const QStringList parts = NameParts(name);
  FUZZ_CHECK(!parts.isEmpty());
  for (const QString& part : parts) {
    FUZZ_CHECK(!part.isEmpty() && part != QStringLiteral(".") && part != QStringLiteral(".."));
    FUZZ_CHECK(!part.contains('/') && !part.contains('\\') && !part.contains(QChar(0)));
  }
  // The presence test looks where the writer writes, inside the folder.
  const QString base = QDir::cleanPath(net.BaseDoc());
  const QString local = net.LocalPath(name);
  FUZZ_CHECK(local.startsWith(base + '/'));
  FUZZ_CHECK(local == QDir::cleanPath(base + '/' + parts.join('/')));
  // The address stays on the service.
  const QUrl url(net.RemoteUrl(name), QUrl::StrictMode);
  FUZZ_CHECK(url.isValid());
  FUZZ_CHECK(url.scheme() == QStringLiteral("http") && url.host() == QStringLiteral("updates.test"));
  FUZZ_CHECK(url.port() == 8080 && url.userInfo().isEmpty());
  FUZZ_CHECK(!url.hasQuery() && !url.hasFragment());
  FUZZ_CHECK(url.adjusted(QUrl::NormalizePathSegments).path().startsWith(QStringLiteral("/apps/crv/")));
}

struct Reading {
  THttpReply::TState state;
  bool wholeByTheClose;  // Reading before the close, Done after it
  QByteArray body;
  QString error;
  bool tooLarge;
  int status;
};

// The bytes as an answer, in two pieces (Split: where the second starts),
// then the close of the connection.
Reading ReadAnswer(const QByteArray& bytes, qint64 cap, qsizetype split) {
  THttpReply reply(cap);
  QByteArray body;
  reply.Feed(QByteArrayView(bytes).first(split), body);
  reply.Feed(QByteArrayView(bytes).sliced(split), body);
  const bool open = reply.State() == THttpReply::TState::Reading;
  reply.Close();
  return {reply.State(), open && reply.State() == THttpReply::TState::Done, body, reply.Error(), reply.TooLarge(),
          reply.Status()};
}

void CheckAnswer(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  // The first byte chooses the cap, the second where the bytes are split.
  const qint64 cap = qint64(std::uint8_t(bytes[0])) * 64;
  const qsizetype split = bytes.size() > 1 ? std::uint8_t(bytes[1]) * bytes.size() / 256 : 0;
  const Reading whole = ReadAnswer(bytes, cap, bytes.size());
  const Reading pieces = ReadAnswer(bytes, cap, split);
  FUZZ_CHECK(whole.state == pieces.state && whole.error == pieces.error);
  FUZZ_CHECK(whole.tooLarge == pieces.tooLarge && whole.status == pieces.status);
  FUZZ_CHECK(whole.state != THttpReply::TState::Reading);
  FUZZ_CHECK(!whole.wholeByTheClose && !pieces.wholeByTheClose);
  for (const Reading* reading : {&whole, &pieces})
    FUZZ_CHECK(reading->body.size() <= cap && reading->body.size() <= bytes.size());
  // What a failed answer handed out before it failed depends on the pieces.
  if (whole.state == THttpReply::TState::Done) {
    FUZZ_CHECK(whole.body == pieces.body);
    FUZZ_CHECK(whole.status == 200 && whole.error.isEmpty() && !whole.tooLarge);
  } else {
    FUZZ_CHECK(!whole.error.isEmpty());
    FUZZ_CHECK(whole.tooLarge == whole.error.startsWith(QStringLiteral("reply larger than")));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("CRV_UPDATE_HOST", "updates.test:8080", 1);
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static Sandbox sandbox;
  // One client per input, as one per command: what it counts of the
  // folders and files it made starts afresh.
  TNetUpdate net(TVersion(QStringLiteral("2.0.16.5")));
  net.SetBaseDoc(QString::fromStdString(sandbox.data.string()));
  const QByteArray body(reinterpret_cast<const char*>(bytes), qsizetype(size));
  CheckAnswer(body);

  try {
    const std::unique_ptr<TVersion> v = net.ReadVersion(body);
    FUZZ_CHECK(v->GetMajorInt() == PartValue(v->Major()));
    FUZZ_CHECK(v->GetMinorInt() == PartValue(v->Minor()));
    FUZZ_CHECK(v->GetRevisionInt() == PartValue(v->Revision()));
    FUZZ_CHECK(v->GetBuildInt() == PartValue(v->Build()));
    FUZZ_CHECK(!TNetUpdate::NeedUpdate(*v, *v));
    if (!v->Setup().isEmpty()) {
      FUZZ_CHECK(IsPlainFileName(v->Setup()) && NameParts(v->Setup()).size() == 1);
      CheckName(net, v->Setup());
    }
  } catch (const TNetError&) {
  }

  sandbox.Renew();
  try {
    net.ReadFiles(body);
  } catch (const TNetError&) {
    FUZZ_CHECK(net.Folders().isEmpty() && net.Files().isEmpty());
    return 0;
  }
  for (const QString& name : net.Folders()) CheckName(net, name);
  for (const QString& name : net.Files()) CheckName(net, name);
  // What an update makes of them, without the transfers; past the cap on
  // new folders it stops.
  try {
    net.UpdateFolders();
  } catch (const TLimitReached&) {
    FUZZ_CHECK(net.Folders().size() > UpdateLimits().NewEntries);
  }
  int written = 0;
  for (const QString& name : net.Files()) {
    if (++written > 64) break;
    TConfinedFile file(net.BaseDoc(), name);
    if (file.Open() && file.Write("x") && file.Commit()) FUZZ_CHECK(QFileInfo(net.LocalPath(name)).isFile());
  }
  sandbox.CheckConfined();
  return 0;
}
