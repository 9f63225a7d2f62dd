// Helpers of the oracle tests: running the reference engine's scripts with
// node and reading files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace crdt::testing {

inline std::string oracle_dir() {
  return std::string(TAVREL_SOURCE_DIR) + "/libs/crdt/tests/oracle";
}

// Runs `node <script> <args>` with the reference package, returns stdout;
// `status` receives the exit status.
inline std::string run_node(const std::string& script_and_args, int* status = nullptr) {
  const std::string cmd = "AUTOMERGE_ENTRY='" + std::string(TAVREL_NODE_MODULES) +
                          "/@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js' node " +
                          oracle_dir() + "/" + script_and_args;
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

inline std::string run_command(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace crdt::testing
