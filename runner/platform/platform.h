#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the runner needs of the operating system before the Qt application
// exists: the diagnostic console, COM, the command line as UTF-8 and the
// bundled fonts. One implementation per system: on Linux the console and COM
// steps do nothing.
//
// Thread rules: call from the main thread only, before the event loop runs.
namespace tavrel::runner::platform {

// Attaches the standard streams to the parent's console, or to a new one
// when there is none and a debugger is present. No failure is reported:
// without a console, diagnostics are lost.
void attach_console();

// Holds the COM apartment of the main thread for its lifetime.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  // Read only by the Windows side, which uninitialises what it initialised.
  [[maybe_unused]] bool initialised_ = false;
};

// The process's arguments after the program name, as UTF-8, in order. An
// argument that is not valid text is passed as "" so that the later ones keep
// their positions. `argv` is read, never changed.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// The folder that holds the running executable; empty when it cannot be
// determined.
std::filesystem::path executable_folder();

// Registers the fonts bundled under `data_folder` with the font
// configuration, so that every weight of them is drawn correctly. Must run
// before the Qt application is created; does nothing when the bundle is
// missing.
void use_bundled_fonts(const std::filesystem::path& data_folder);

}  // namespace tavrel::runner::platform
