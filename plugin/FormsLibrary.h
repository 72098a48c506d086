#pragma once
// The plug-in's dialogs need Qt; they live in a library of their own,
// libquorlibmaker_forms.so beside the plug-in, loaded when a command first
// shows one, so that headless runs never load Qt. The library works on the
// plug-in's own engine and settings: it is linked against the plug-in.
namespace quor {

// The commands that show dialogs; they raise what the dialogs raise.
struct TFormsCommands {
  void (*RunLibraryBuilder)();
  void (*RunBatchMode)();
};

// The library's one entry point (C linkage): its commands, which live as
// long as the library, or nullptr when it was built for another version of
// this interface.
inline constexpr int cFormsInterfaceVersion = 1;
inline constexpr const char* cFormsEntryPoint = "QuorLibMakerForms_Commands";
inline constexpr const char* cFormsLibrary = "libquorlibmaker_forms.so";
using QuorLibMakerForms_Commands_Fn = const TFormsCommands* (*)(int interfaceVersion);

// The dialogs' commands, loaded on the first call: linked into the program
// (tests), else the library beside the plug-in, which stays loaded. Raises
// EHostError naming the library when it cannot be loaded.
const TFormsCommands& FormsCommands();

}  // namespace quor
