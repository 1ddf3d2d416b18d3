// Feeds arbitrary bytes to the Touchstone reader and walks everything the
// views can ask of the model afterwards.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/usnp.h"
#include "data/uutils.h"
#include "fuzz_check.h"

namespace {

volatile double gSink;  // keeps the conversions from being optimised away

void WalkModel(const TSNP& snp, int lineCount) {
  const TNetworkData& data = snp.NetworkData;
  const int n = data.Size;
  const TDataFormat formats[] = {TDataFormat::DB, TDataFormat::MA, TDataFormat::RI,
                                 TDataFormat::Other};
  for (int p = 0; p < data.GetCount(); ++p) {
    const TNetworkParameter point = data.GetParameter(p);
    FUZZ_CHECK(!point.Frequency().empty());
    // Every point holds the whole matrix.
    FUZZ_CHECK(point.GetCount() == n * n);
    for (int u = fuUndefined; u <= fuTHz; ++u) gSink = snp.FreqAs(p, u);
    // Every frequency loaded is finite and above the one before.
    const double f = data.FrequencyValue(p);
    FUZZ_CHECK(std::isfinite(f));
    if (p > 0) FUZZ_CHECK(f > data.FrequencyValue(p - 1));
    for (int k = 0; k < point.GetCount(); ++k) {
      const TDataPair& pair = point.GetPair(k);
      // Converted values come from finite ones through a sound inversion.
      if (!snp.ConvertedFrom.empty()) FUZZ_CHECK(std::isfinite(pair.FirstValue) && std::isfinite(pair.SecondValue));
      for (TDataFormat src : formats)
        for (int fmt = 0; fmt < kDisplayFormatCount; ++fmt) gSink = pair.AsDisplay(fmt, src, f);
    }
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) {
        const int index = data.PairIndex(r, c);
        FUZZ_CHECK(index >= 0 && index < point.GetCount());
        const TDataPair a = data.GetSParameter(p, r, c), b = point.GetPair(index);
        FUZZ_CHECK(std::memcmp(&a, &b, sizeof a) == 0);
      }
    FUZZ_CHECK(ThrowsOutOfRange([&] { point.GetPair(-1); }));
    FUZZ_CHECK(ThrowsOutOfRange([&] { point.GetPair(point.GetCount()); }));
    FUZZ_CHECK(ThrowsOutOfRange([&] { data.GetSParameter(p, 0, 1); }));
    FUZZ_CHECK(ThrowsOutOfRange([&] { data.GetSParameter(p, 1, n + 1); }));
  }
  FUZZ_CHECK(ThrowsOutOfRange([&] { data.GetParameter(-1); }));
  FUZZ_CHECK(ThrowsOutOfRange([&] { data.GetParameter(data.GetCount()); }));
  FUZZ_CHECK(ThrowsOutOfRange([&] { snp.FreqAs(data.GetCount(), fuHz); }));
  for (const auto& item : snp.NoiseData.FNoiseItems) FUZZ_CHECK(item.FItems.size() == 4);
  // Other kinds of parameters come out as S-parameters, told once.
  FUZZ_CHECK(snp.Options.Parameter == "S" || data.GetCount() == 0);
  if (!snp.ConvertedFrom.empty()) FUZZ_CHECK(snp.Options.Format == "RI" && snp.ConvertedFrom != "S");
  // Dropped lines are counted with the first one's number.
  FUZZ_CHECK(snp.DroppedLines >= 0);
  FUZZ_CHECK((snp.DroppedLines == 0) == (snp.FirstDroppedLine == 0));
  FUZZ_CHECK(snp.FirstDroppedLine <= lineCount);
  gSink = double(snp.Options.FrequencyUnitCode());
  gSink = double(snp.Options.DataFormat() == TDataFormat::Other);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(bytes), size);
  TSNP snp;
  snp.Lines.Assign(text);
  // No line may hold a line end; together they never exceed the text.
  std::size_t total = 0;
  int lineCount = 0;
  snp.Lines.ForEach([&](std::string_view line) {
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    FUZZ_CHECK(line.find('\x1A') == std::string_view::npos);
    total += line.size();
    ++lineCount;
  });
  FUZZ_CHECK(total <= size);
  FUZZ_CHECK(lineCount == snp.Lines.Count());

  const bool parsed = snp.Parse();
  if (!parsed) {
    // A failed parse leaves no half-read data and says why.
    FUZZ_CHECK(snp.NetworkData.GetCount() == 0);
    FUZZ_CHECK(snp.NoiseData.GetCount() == 0);
    FUZZ_CHECK(!snp.LastError().empty());
    FUZZ_CHECK(snp.ConvertedFrom.empty() && snp.MixedModeOrder.empty() && snp.DroppedLines == 0);
    return 0;
  }
  FUZZ_CHECK(snp.NetworkData.GetCount() == 0 ? snp.NetworkData.Size == 0
                                             : snp.NetworkData.Size >= 1);
  WalkModel(snp, lineCount);

  // The text is freed once parsed; the model does not depend on anything
  // but the text.
  FUZZ_CHECK(snp.Lines.IsEmpty());
  TSNP again;
  again.Lines.Assign(text);
  FUZZ_CHECK(again.Parse());
  FUZZ_CHECK(again.NetworkData.GetCount() == snp.NetworkData.GetCount());
  FUZZ_CHECK(again.NetworkData.Size == snp.NetworkData.Size);
  FUZZ_CHECK(again.DroppedLines == snp.DroppedLines);

  snp.Clear();
  FUZZ_CHECK(snp.NetworkData.GetCount() == 0 && snp.NetworkData.Size == 0);
  return 0;
}
