// The window's module: its one entry hands the kit the routes of the face.
#include <QApplication>

#include "kit/face.h"
#include "kit/face/face_window.h"
#include "kit/face/window_choices.h"

namespace {

void make_application(int& argc, char** argv) {
    // Lives for the rest of the run (destroying it after main returns is
    // not safe).
    [[maybe_unused]] static QApplication* const app = new QApplication(argc, argv);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const nimbo::face::Routes* nimbo_face_routes() {
    using namespace nimbo::face;
    static const Routes routes{&make_application, &install_face, &refresh_face,
                               &main_widget,      &message_box,  &choose_colour,
                               &choose_directory, &choose_file,  &print};
    return &routes;
}
