// The desktop library's entry point: the module quorhost calls for
// everything that needs Qt.
#include <QApplication>

#include "hostapp/server/DesktopModule.h"
#include "hostapp/server/Host.h"
#include "hostapp/server/PluginLoader.h"
#include "hostapp/paint/Application.h"
#include "hostapp/desktop/MainWindow.h"
#include "hostapp/paint/PainterViews.h"
#include "hostapp/paint/RenderPicture.h"

namespace qh {

namespace {

// Posts the error to the workspace's message list under "Error" with "quorhost" as its source,
// then withdraws the window's commands, since they are run through a plug-in that did not load.
void ReportLoadFailure(TMainWindow& window, const std::string& error) {
  // The window still shows documents; only the commands are withdrawn.
  TheHost().Workspace().Messages().AddMessage("Error", error, "quorhost", "", "", "", 0, false, "", "");
  window.SetCommandsAvailable(false);
}

// The steps run in a set order. The loader is declared first so it is destroyed after the window
// whose command callback captures it. Files are opened and the window is shown before the plug-in
// loads, so a failed load still leaves a working viewer. The result is the exit code of Qt's event
// loop.
int RunHostWindow(const std::string& pluginPath, const std::vector<std::string>& files) {
  TPluginLoader loader;  // outlives the window, whose commands it launches
  TMainWindow window(TheHost().Workspace().Messages(),
                     {[&loader](const std::string& command) { return loader.Launch(command, ""); }});
  // The plug-in asks for its dialogs' owner when it is loaded: the window comes first.
  window.AttachTo(TheHost().Client());
  window.RestoreGeometry();
  window.show();
  for (const std::string& file : files) window.OpenFile(QString::fromStdString(file));
  if (const std::string error = loader.Load(pluginPath); !error.empty()) ReportLoadFailure(window, error);
  return QApplication::exec();
}

// Each interface call goes straight to a free function of the painting or rendering code. The one
// exception is ProcessEvents, which first checks that a Qt application exists.
class TDesktopModule final : public IDesktopModule {
 public:
  bool EnsureWidgetsApplication() override { return MakeWidgetsApplication(); }
  bool EnsureDrawingApplication() override { return MakeDrawingApplication(); }
  bool HasWidgetsApplication() override { return WidgetsApplicationExists(); }
  void ProcessEvents() override {
    // Without an application object there is no event loop to pump, so the call does nothing then.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  }
  void ShowModalMessageBox(const std::string& caption, const std::string& text, int icon) override {
    ExecMessageBox(caption, text, icon);
  }
  int RunGui(const std::string& pluginPath, const std::vector<std::string>& files) override {
    return RunHostWindow(pluginPath, files);
  }
  int Render(const TRenderRequest& request) override { return RenderPicture(request); }
  host::HResult CreateComponentPainterView(host::Ref<host::IComponentPainterView>& view) override {
    return qh::CreateComponentPainterView(view);
  }
  host::HResult CreateFootprintPainter(host::Ref<host::IExternalForm>& painter) override {
    return qh::CreateFootprintPainter(painter);
  }
  host::HResult ExportFootprintToPainter(host::IExternalForm* painter, const std::string& footprintName,
                                         const std::string& libraryPath) override {
    return qh::ExportFootprintToPainter(painter, footprintName, libraryPath);
  }
};

}  // namespace

}  // namespace qh

// The exported C entry the host looks up by name. A caller built against another interface version
// gets nullptr instead of a module whose layout it would misread.
extern "C" __attribute__((visibility("default"), used)) qh::IDesktopModule* QuorHostDesktop_Module(
    int interfaceVersion) {
  // One module for the whole process, built on the first call, so every caller with the right
  // version shares the same pointer.
  static qh::TDesktopModule module;
  return interfaceVersion == qh::cDesktopInterfaceVersion ? &module : nullptr;
}
