/*
 * Collects load figures for one save from three child processes into a single map of names and
 * values. The engine's own child runs first, then the Automerge script, which is given a path for
 * the content in JSON, and then the Yjs script, which runs only if that content file exists.
 */
#include "long_history/peer_loads.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "long_history/child_process.h"

namespace tavrel::core::long_history {

namespace {

// Wraps an argument in single quotes for the shell that popen starts. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a node script of this folder; its "name value" lines, none when it
// fails.
std::map<std::string, std::string> run_node(const std::string& script,
                                            const std::vector<std::string>& args) {
  std::string command =
      "node --expose-gc " + quoted(std::string(TAVREL_LONG_HISTORY_SCRIPTS) + "/" + script);
  for (const std::string& a : args) command += " " + quoted(a);
  std::map<std::string, std::string> values;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return values;
  std::string out;
  char buffer[4096];
  // Reads up to the end of the output before pclose; a script that filled the pipe would otherwise
  // block while this process waited for it.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // pclose gives a wait status, not an exit code, hence the macros. On failure the output already
  // read is dropped, so no partial figures reach the caller.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "long-history: %s did not run (status %d)\n", script.c_str(), status);
    return values;
  }
  std::istringstream lines(out);
  std::string key, value;
  while (lines >> key >> value) values[key] = value;
  return values;
}

}  // namespace

std::map<std::string, std::string> peer_loads(const fs::path& save, const fs::path& scratch) {
  std::map<std::string, std::string> values = run_child({"--engine-load", save.string()});
  values["save_bytes"] = std::to_string(fs::file_size(save));
  const fs::path content = scratch / "content.json";
  for (auto& [key, value] :
       run_node("automerge_load.mjs", {TAVREL_NODE_MODULES, save.string(), content.string()})) {
    values[key] = value;
  }
  if (fs::exists(content)) {
    for (auto& [key, value] : run_node("yjs_load.mjs", {TAVREL_NODE_MODULES, content.string()})) {
      // Renamed so that the Yjs count does not overwrite the text_chars already stored from the
      // first script.
      values[key == "text_chars" ? "yjs_text_chars" : key] = value;
    }
    // Removed so that a later call cannot mistake this content for that of its own save.
    fs::remove(content);
  }
  return values;
}

}  // namespace tavrel::core::long_history
