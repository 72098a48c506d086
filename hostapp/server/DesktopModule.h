#pragma once
// quorhost's windows, painters and pictures need Qt; they live in a library
// of their own, libquorhost_desktop.so, loaded on first use, so that the
// headless verbs never load Qt. This is the whole of what it offers the host.
// Its code reaches the host's object model through the executable.
#include <string>
#include <vector>

#include "host/Forms.h"
#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"

namespace qh {

// What a library holds to draw: its symbols, then its footprints.
struct TLibraryDrawings {
  std::vector<TSymbol> Symbols;
  std::vector<TPcbFootprint> Footprints;
};

// What `quorhost render` draws: the item of the library named Name, or a
// labelled sheet of all of them when Name is empty.
struct TRenderRequest {
  std::string File;    // the library file, named in messages and titles
  std::string Name;
  std::string Output;  // .png or .svg
  int Width = 0;       // picture size in pixels; 0: the default size
  int Height = 0;
  // A PNG of one item at true size with this many pixels a millimetre; 0:
  // none asked for (an SVG of one item is drawn at true size unless a size
  // in pixels is given).
  double PixelsPerMm = 0;
  int Page = 0;  // the page of a sheet; 0: none was asked for
  const TLibraryDrawings* Library = nullptr;  // the library as its reader read it
};

// The desktop library's services. The library owns the object; it lives,
// like the Qt application it makes, as long as the process.
class IDesktopModule {
 public:
  // Makes the widgets application once; false when there is no display.
  virtual bool EnsureWidgetsApplication() = 0;
  // An application for drawing, on the offscreen platform when there is no
  // display.
  virtual bool EnsureDrawingApplication() = 0;
  // Whether a widgets application exists.
  virtual bool HasWidgetsApplication() = 0;
  // Lets the event loop run once, when an application exists.
  virtual void ProcessEvents() = 0;
  // A modal message box owned by the active window (needs the widgets application).
  virtual void ShowModalMessageBox(const std::string& caption, const std::string& text, int icon) = 0;

  // The host window until it is closed (needs the widgets application);
  // pluginPath as for TPluginLoader::Load. Returns the exit status.
  virtual int RunGui(const std::string& pluginPath, const std::vector<std::string>& files) = 0;
  // Draws and writes the picture; messages on standard error. Returns the
  // exit status.
  virtual int Render(const TRenderRequest& request) = 0;

  // The painter forms plug-in panels embed (need the widgets application).
  virtual host::HResult CreateComponentPainterView(host::Ref<host::IComponentPainterView>& view) = 0;
  virtual host::HResult CreateFootprintPainter(host::Ref<host::IExternalForm>& painter) = 0;
  virtual host::HResult ExportFootprintToPainter(host::IExternalForm* painter, const std::string& footprintName,
                                                 const std::string& libraryPath) = 0;

 protected:
  ~IDesktopModule() = default;
};

// The library's one entry point (C linkage): its module, or nullptr when the
// library was built for another version of this interface.
inline constexpr int cDesktopInterfaceVersion = 4;
inline constexpr const char* cDesktopEntryPoint = "QuorHostDesktop_Module";
inline constexpr const char* cDesktopLibrary = "libquorhost_desktop.so";
using QuorHostDesktop_Module_Fn = IDesktopModule* (*)(int interfaceVersion);

// The desktop module, loaded on the first call: linked into the program
// (tests), else the library beside the executable. nullptr, after saying
// why on standard error once, when it cannot be loaded.
IDesktopModule* DesktopModule();
// The module when it is loaded already; never loads it.
IDesktopModule* LoadedDesktopModule();
// The module when windows can be shown (the widgets application exists or
// was just made), else nullptr.
IDesktopModule* WindowsModule();

}  // namespace qh
