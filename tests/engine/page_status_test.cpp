// What the page area tells the user while they browse: the loading line along its top edge
// while a page loads, and the label saying where the link under the pointer goes. A real
// WebKit view against a server on 127.0.0.1, with a real pointer on the test's own X display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>

#include "support/engine_in_window.h"
#include "support/main_loop.h"
#include "support/page_server.h"
#include "support/page_view.h"
#include "support/xdotool.h"

namespace brivane::engine {
namespace {

using namespace std::chrono_literals;
using testing::html_page;
using testing::run_until;

class PageStatusTest : public testing::EngineInWindow {
 protected:
  GtkWidget* frame() { return engine_->widget().gobj(); }
  GtkWidget* loading_line() {
    return testing::first_child_with_class(frame(), "brivane-loading-line");
  }
  GtkWidget* link_label() { return testing::first_child_with_class(frame(), "brivane-link-label"); }

  bool line_shown() {
    GtkWidget* line = loading_line();
    return line != nullptr && gtk_widget_get_mapped(line) && gtk_widget_get_width(line) > 0 &&
           gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(line)) > 0;
  }
  bool label_shows(const std::string& text) {
    GtkWidget* label = link_label();
    return label != nullptr && gtk_widget_get_mapped(label) &&
           text == gtk_label_get_text(GTK_LABEL(label));
  }
  // Moves the pointer to (x, y), by way of a point beside it so the page sees it move even when
  // it was there already, until `done` holds: a page just loaded takes the pointer only once it
  // is drawn, which on a busy machine can take a while.
  bool hover_until(int x, int y, const std::function<bool()>& done) {
    for (int tries = 0; tries < 10; ++tries) {
      if (!testing::move_pointer(x + 1, y + 1) || !testing::move_pointer(x, y)) {
        return false;
      }
      if (run_until(done, 1s)) {
        return true;
      }
    }
    return false;
  }

  // The label's left edge in the page area.
  double label_x() {
    graphene_point_t point;
    const graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
    EXPECT_TRUE(gtk_widget_compute_point(link_label(), frame(), &origin, &point));
    return point.x;
  }
};

// However the load ends, the line goes; while it lasts, nothing else in the window moves.
TEST_F(PageStatusTest, TheLoadingLineShowsWhileAPageLoadsAndGoesWhenItEnds) {
  server_.on("/start", {html_page("start")});
  const struct {
    const char* how;
    std::function<void()> end;
  } cases[] = {
      {"the page arrives", [this] { server_.finish_slow_pages(); }},
      {"the user stops it", [this] { engine_->stop(); }},
      {"another page is asked for", [this] { engine_->navigate(server_.url("/start")); }},
  };
  for (const auto& [how, end] : cases) {
    engine_->navigate(server_.url("/start"));
    ASSERT_TRUE(shows("start")) << how;
    ASSERT_FALSE(line_shown()) << how;
    const int page_width = gtk_widget_get_width(GTK_WIDGET(view()));
    const int page_height = gtk_widget_get_height(GTK_WIDGET(view()));

    const int stalled = server_.requests("/stalled");
    engine_->navigate(server_.url("/stalled"));
    ASSERT_TRUE(run_until([&] { return server_.requests("/stalled") > stalled; })) << how;
    EXPECT_TRUE(run_until([&] { return line_shown(); })) << how;
    EXPECT_EQ(gtk_widget_get_width(GTK_WIDGET(view())), page_width) << how;
    EXPECT_EQ(gtk_widget_get_height(GTK_WIDGET(view())), page_height) << how;
    const int line_height = gtk_widget_get_height(loading_line());
    EXPECT_GE(line_height, 2) << how;
    EXPECT_LE(line_height, 4) << how;
    EXPECT_EQ(gtk_widget_get_width(loading_line()), page_width) << how;

    end();
    EXPECT_TRUE(run_until([&] { return !loading() && !line_shown(); })) << how;
    server_.finish_slow_pages();
  }
}

// A load that fails takes the line away with it.
TEST_F(PageStatusTest, AFailedLoadTakesTheLineAway) {
  // Nothing listens on port 1 of the loopback address: the connection is refused.
  engine_->navigate("http://127.0.0.1:1/page");
  EXPECT_TRUE(run_until([&] { return !loading(); }));
  EXPECT_FALSE(line_shown());
}

// The label shows where the link under the pointer goes, as people write it, at the bottom-left;
// over that corner it moves to the bottom-right; off the link it goes.
TEST_F(PageStatusTest, TheLinkLabelShowsWhereALinkGoesAndKeepsOutOfThePointersWay) {
  server_.on("/links",
             {html_page("links",
                        "<style>body{margin:0} a{position:fixed;display:block;width:200px;"
                        "height:100px} #top{left:300px;top:100px} #corner{left:0;bottom:0}"
                        "</style><a id=top href='/far/%E3%83%88?q=1'>top</a>"
                        "<a id=corner href='/corner'>corner</a>")});
  engine_->navigate(server_.url("/links"));
  ASSERT_TRUE(shows("links"));
  const int width = gtk_widget_get_width(frame());
  const int height = gtk_widget_get_height(frame());

  // The window lies at the top-left corner of the screen.
  ASSERT_TRUE(hover_until(400, 150, [&] { return label_shows(server_.url("/far/ト?q=1")); }));
  EXPECT_LT(label_x(), width / 2.0) << "at the bottom-left first";

  EXPECT_TRUE(hover_until(600, 400, [&] { return !gtk_widget_get_visible(link_label()); }))
      << "off the link, the label goes";

  EXPECT_TRUE(hover_until(20, height - 20, [&] { return label_shows(server_.url("/corner")); }));
  EXPECT_TRUE(run_until([&] { return label_x() > width / 2.0; }))
      << "with the pointer over its corner, the label moves to the right";
  graphene_rect_t bounds;
  ASSERT_TRUE(gtk_widget_compute_bounds(link_label(), frame(), &bounds));
  EXPECT_NEAR(bounds.origin.x + bounds.size.width, width, 1);
  EXPECT_NEAR(bounds.origin.y + bounds.size.height, height, 1);
}

// An address longer than the page is wide is cut in the middle: its start and end stay.
TEST_F(PageStatusTest, ALongLinkIsCutInTheMiddle) {
  const std::string far = "/" + std::string(400, 'a') + "/end";
  server_.on("/long", {html_page("long",
                                 "<style>body{margin:0} a{display:block;width:400px;"
                                 "height:300px}</style><a href='" +
                                     far + "'>long</a>")});
  engine_->navigate(server_.url("/long"));
  ASSERT_TRUE(shows("long"));
  ASSERT_TRUE(hover_until(200, 150, [&] { return label_shows(server_.url(far)); }));
  EXPECT_TRUE(gtk_label_get_ellipsize(GTK_LABEL(link_label())) == PANGO_ELLIPSIZE_MIDDLE);
  EXPECT_TRUE(run_until(
      [&] { return pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(link_label()))); }));
  EXPECT_LT(gtk_widget_get_width(link_label()), gtk_widget_get_width(frame()));
}

}  // namespace
}  // namespace brivane::engine
