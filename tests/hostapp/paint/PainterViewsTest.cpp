// The painter forms plug-in panels embed: the component painter view shows
// a component of an open library, the footprint painter a footprint of an
// open or unopened library; embedding and releasing them in either order
// neither leaks nor deletes twice.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "PaintFixtures.h"
#include "host/ExternalFormComponent.h"
#include "host/Pcb.h"
#include "hostapp/server/Host.h"
#include "hostapp/paint/PainterViews.h"
#include "hostapp/paint/Painters.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace painttest;

// Each test starts from a reset host and its own temporary folder, so libraries written and opened
// by one test are not seen by the next.
class PainterViewsTest : public testing::Test {
 protected:
  void SetUp() override {
    qh::ResetHost();
    folder_ = quortest::MakeTempFolder("views");
  }

  // A failed open is only an EXPECT, so the caller gets an empty reference and must check it
  // before use.
  host::Ref<host::IServerDocument> Open(const std::string& kind, const std::string& path) {
    host::Ref<host::IServerDocument> document;
    EXPECT_EQ(qh::TheHost().Client().OpenDocument(kind, path, document), host::S_Ok);
    return document;
  }

  // The iterator is limited to top-level components and is destroyed through the library that
  // created it before the first object found is returned as a component.
  static host::Ref<host::ISch_Component> FirstComponent(host::ISch_Lib& library) {
    host::Ref<host::ISch_Iterator> it;
    library.SchIterator_Create(it);
    it->SetState_IterationDepth(host::eIterateFirstLevel);
    it->AddFilter_ObjectSet(host::MkSchSet(host::eSchComponent));
    host::Ref<host::ISch_GraphicalObject> object;
    it->FirstSchObject(object);
    library.SchIterator_Destroy(it.Get());
    return object.As<host::ISch_Component>();
  }

  // The widget is resized to 300 x 220 before grabbing so every view is captured at one size.
  static QImage Grab(host::IExternalForm& form) {
    QWidget* widget = nullptr;
    EXPECT_EQ(form.GetFormWidget(widget), host::S_Ok);
    widget->resize(300, 220);
    return widget->grab().toImage();
  }

  // Only every second pixel in each direction is sampled, with a tolerance of 2, so a region must
  // be at least about two pixels wide to be seen.
  static bool Shows(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        if (SameColour(image.pixel(x, y), colour, 2)) return true;
    return false;
  }

  std::string folder_;
};

TEST_F(PainterViewsTest, ComponentViewShowsAComponentOfAnOpenLibrary) {
  const std::string path = folder_ + "Boxes.SchLib";
  quortest::WriteFile(path, LibraryText("quorhost.SchLib", "components", qh::TJson::array({BoxSymbol()})));
  const auto library = Open("SchLib", path).As<host::ISch_Lib>();
  ASSERT_TRUE(library);
  const auto component = FirstComponent(*library);
  ASSERT_TRUE(component);

  host::Ref<host::IComponentPainterView> view;
  ASSERT_EQ(qh::CreateComponentPainterView(view), host::S_Ok);
  // The fill of BoxSymbol's filled rectangle; before a component is shown the view must not
  // contain it.
  const QRgb fill = qRgb(255, 255, 176);
  EXPECT_FALSE(Shows(Grab(*view), fill));
  // A null component is refused with E_Fail rather than clearing or crashing the view.
  EXPECT_EQ(view->ShowComponent(nullptr, true), host::E_Fail);
  ASSERT_EQ(view->ShowComponent(component.Get(), true), host::S_Ok);
  EXPECT_TRUE(Shows(Grab(*view), fill));
  EXPECT_TRUE(view.As<host::IExternalForm>()) << "a painter view is an external form";
}

TEST_F(PainterViewsTest, FootprintPainterShowsOpenEditsOrTheFileAndClearsOnAMiss) {
  const std::string path = folder_ + "Pads.PcbLib";
  quortest::WriteFile(path, LibraryText("quorhost.PcbLib", "footprints", qh::TJson::array({TwoLayerFootprint()})));
  host::Ref<host::IExternalForm> painter;
  ASSERT_EQ(qh::CreateFootprintPainter(painter), host::S_Ok);
  const QRgb top = qh::PcbLayerColour("top").rgb();

  // The file holds "TWO", so a lookup by "two" succeeding shows names are matched without regard
  // to case.
  ASSERT_EQ(qh::ExportFootprintToPainter(painter.Get(), "two", path), host::S_Ok) << "read from the file";
  EXPECT_TRUE(Shows(Grab(*painter), top));
  // A miss both fails and clears the previous drawing, so the grab no longer shows top copper.
  EXPECT_EQ(qh::ExportFootprintToPainter(painter.Get(), "NONE", path), host::E_Fail);
  EXPECT_FALSE(Shows(Grab(*painter), top)) << "cleared";
  // A library path that does not exist also gives E_Fail.
  EXPECT_EQ(qh::ExportFootprintToPainter(painter.Get(), "TWO", folder_ + "Missing.PcbLib"), host::E_Fail);

  // An open document answers with its unsaved state.
  const auto library = Open("PcbLib", path).As<host::IPCB_Library>();
  host::Ref<host::IPCB_LibComponent> footprint;
  ASSERT_EQ(library->GetComponentByName("TWO", footprint), host::S_Ok);
  // The rename is only in the open document; the file on disk still holds "TWO".
  ASSERT_EQ(footprint->SetName("RENAMED"), host::S_Ok);
  // "TWO" now fails although the file still has it, because an open document is consulted instead
  // of the file; "renamed" then matches "RENAMED" by the same case rule.
  EXPECT_EQ(qh::ExportFootprintToPainter(painter.Get(), "TWO", path), host::E_Fail);
  EXPECT_EQ(qh::ExportFootprintToPainter(painter.Get(), "renamed", path), host::S_Ok);
  EXPECT_TRUE(Shows(Grab(*painter), top));

  host::Ref<host::IComponentPainterView> view;
  ASSERT_EQ(qh::CreateComponentPainterView(view), host::S_Ok);
  // A component painter view passed where a footprint painter is expected is refused.
  EXPECT_EQ(qh::ExportFootprintToPainter(view.Get(), "renamed", path), host::E_Fail) << "not a footprint painter";
}

// The container hands the widget back when it goes first; when the form
// goes first the container still holds it. Under ASan a leak or a second
// delete fails the test.
TEST_F(PainterViewsTest, EmbeddedFormsGoInEitherOrder) {
  // Both release orders run in one test so each is checked under the same host state.
  for (const bool containerFirst : {true, false}) {
    host::Ref<host::IExternalForm> painter;
    ASSERT_EQ(qh::CreateFootprintPainter(painter), host::S_Ok);
    auto window = std::make_unique<QWidget>();
    // The container is parented to window, so deleting window deletes the container with it.
    auto* container = new host::TExternalFormComponent(window.get());
    container->SetForm(painter);
    QWidget* widget = nullptr;
    painter->GetFormWidget(widget);
    // SetForm takes the form's widget into the container as a child.
    EXPECT_EQ(widget->parentWidget(), container);
    if (containerFirst) {
      // Deleting the window first makes the container hand the widget back, leaving it without a
      // parent, still owned by the form until painter.Reset releases it.
      window.reset();
      EXPECT_EQ(widget->parentWidget(), nullptr);
      painter.Reset();
    } else {
      // With the form released first, SetForm(nullptr) drops the container's hold before the
      // window, and the container with it, is deleted.
      painter.Reset();
      container->SetForm(nullptr);
      window.reset();
    }
  }
}

}  // namespace
