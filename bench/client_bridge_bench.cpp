// Workloads:
//   DecodeProcedureListing/5000  the user interface decoding a journal reply
//                                of 5,000 random procedure records
//   ScanReplyBytes/5000          baseline: one pass summing the same bytes
// The reply is encoded once, into memory of our own (no core needed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "client/foundation/bridge/client_codec_catalog.h"
#include "client/foundation/bridge/reply_reader.h"
#include "client/foundation/bridge/request_buffer.h"

namespace {

using namespace tavrel::client::bridge;

// calloc returns zeroed memory, and resizeArea keeps to the same rule for the bytes it adds.
uint8_t* newArea(int32_t length) {
  return static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(length), 1));
}
uint8_t* resizeArea(uint8_t* data, int32_t old_length, int32_t new_length) {
  auto* grown = static_cast<uint8_t*>(std::realloc(data, static_cast<std::size_t>(new_length)));
  // realloc leaves the added bytes undefined, so just that part is cleared: growing from 64 to 128
  // clears bytes 64 to 127. The new length must not be below the old one.
  std::memset(grown + old_length, 0, static_cast<std::size_t>(new_length - old_length));
  return grown;
}
// free needs no length; the parameter is there to fit the entry point's signature.
void freeArea(uint8_t* data, int32_t) { std::free(data); }

CoreEntryPoints ownMemory() {
  CoreEntryPoints entry;
  entry.newRequestBuffer = &newArea;
  entry.resizeRequestBuffer = &resizeArea;
  entry.freeRequestBuffer = &freeArea;
  return entry;
}

// The encoded listing of `rows` rows, as a reply's value bytes.
std::vector<uint8_t> encodedListing(uint32_t rows) {
  // Static, so the entry points outlive each RequestBuffer built on them.
  static const CoreEntryPoints entry = ownMemory();
  RequestBuffer request(entry);
  // The fixed seed gives both benchmarks the same bytes for the same row count, so their
  // throughputs compare directly.
  std::mt19937_64 rng(5000);
  catalog::encode_random_procedure_listing(rng, rows, request);
  return {request.written().begin(), request.written().end()};
}

void DecodeProcedureListing(benchmark::State& state) {
  const std::vector<uint8_t> bytes = encodedListing(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    // A new reader for each iteration starts again at the first byte.
    ReplyReader reader(bytes);
    if (!catalog::decode_procedure_listing(reader)) state.SkipWithError("malformed listing");
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeProcedureListing)->Arg(5000)->Unit(benchmark::kMillisecond);

void ScanReplyBytes(benchmark::State& state) {
  const std::vector<uint8_t> bytes = encodedListing(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint8_t byte : bytes) sum += byte;
    // Marks the sum as used; otherwise the compiler could drop the whole loop.
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ScanReplyBytes)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
