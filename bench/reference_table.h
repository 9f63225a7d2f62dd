// Side-by-side reports of the CRDT benchmarks: our medians, collected while
// Google Benchmark prints its own table, beside the reference engine's
// figures (one JSON object of numbers printed by a node script run in the
// same process tree), with the ratio ours / reference. Also the peak
// resident memory of a process, read from /proc.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace tavrel::bench {

// The console reporter, also keeping the median of every benchmark's
// repetitions (real time in the benchmark's unit) and its counters.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
      for (const auto& [name, counter] : r.counters)
        counters_[r.run_name.function_name + "." + name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::optional<double> median(const std::string& benchmark) const {
    auto it = medians_.find(benchmark);
    if (it == medians_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<double> counter(const std::string& benchmark, const std::string& name) const {
    auto it = counters_.find(benchmark + "." + name);
    if (it == counters_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> counters_;
};

// The numbers of a flat JSON object ("key": number pairs).
inline std::map<std::string, double> json_numbers(const std::string& text) {
  std::map<std::string, double> out;
  static const std::regex pair("\"([A-Za-z0-9_]+)\"\\s*:\\s*(-?[0-9.eE+-]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator();
       ++it)
    out[(*it)[1].str()] = std::stod((*it)[2].str());
  return out;
}

// The standard output of `command`; none when it fails.
inline std::optional<std::string> run_output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

// The command that runs one of the reference engine's scripts.
inline std::string reference_command(const std::string& script, const std::string& args = {}) {
  return "AUTOMERGE_ENTRY='" + std::string(TAVREL_NODE_MODULES) +
         "/@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js' node " + script +
         (args.empty() ? "" : " " + args);
}

struct Row {
  std::string name;
  std::optional<double> ours;
  std::optional<double> reference;
  std::string unit;
};

inline void print_rows(const char* title, const std::vector<Row>& rows,
                       const char* baseline = "reference") {
  std::printf("\n%s\n%-28s %14s %14s %8s\n", title, "", "ours", baseline, "ratio");
  for (const auto& r : rows) {
    auto cell = [&](const std::optional<double>& v) {
      char b[32];
      if (v)
        std::snprintf(b, sizeof b, "%.2f %s", *v, r.unit.c_str());
      else
        std::snprintf(b, sizeof b, "-");
      return std::string(b);
    };
    char ratio[16] = "-";
    if (r.ours && r.reference && *r.reference > 0)
      std::snprintf(ratio, sizeof ratio, "%.2fx", *r.ours / *r.reference);
    std::printf("%-28s %14s %14s %8s\n", r.name.c_str(), cell(r.ours).c_str(),
                cell(r.reference).c_str(), ratio);
  }
  std::fflush(stdout);
}

// A field of /proc/self/status in kB (VmRSS, VmHWM).
inline double status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size()));
  return 0;
}

// Sets the peak resident size back to the current one (Linux 4.0 and later).
inline void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace tavrel::bench
