// The Display menu's set-up dialogs and the look-up list on a real window
// under a virtual X server. With NIMBO_SHOT_DIR set, each dialog is also
// saved there as a PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "maps/records.h"
#include "shell/display_dialogs.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

bool on_x_server() {
    return std::getenv("NIMBO_GUI_TESTS") && QGuiApplication::platformName() == "xcb";
}

QWidget* shown(int32_t id) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("dialog%1").arg(id) && w->isVisible()) return w;
    return nullptr;
}

std::vector<std::string> labels(QWidget* d) {
    std::vector<std::string> texts;
    for (QLabel* l : d->findChildren<QLabel*>())
        texts.push_back(l->text().toStdString());
    return texts;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class DisplayDialogsWindow : public testing::NimboTest {
  protected:
    void SetUp() override {
        if (!on_x_server()) GTEST_SKIP() << "not on an X server (run by tools/run-gui-tests)";
        clear_events();
        clear_dialog_script();
        set_headless(false);
        face::install();
    }
    void TearDown() override {
        if (!on_x_server()) return;
        clear_events();
        clear_dialog_script();
        face::refresh();
    }

    // Runs a handler; the steps run one after another while it waits.
    void run(void (*handler)(C555&, DialogStatus&), std::vector<std::function<void()>> steps) {
        steps_ = std::move(steps);
        next_ = 0;
        schedule();
        C555 line;
        DialogStatus iret;
        handler(line, iret);
        EXPECT_EQ(next_, steps_.size()) << "the dialog closed before every step ran";
        EXPECT_EQ(iret, kDialogCancelled);
    }
    void schedule() {
        QTimer::singleShot(250, &timers_, [this] {
            if (next_ >= steps_.size()) return;
            face::refresh();
            steps_[next_++]();
            if (next_ < steps_.size()) schedule();
        });
    }
    static void save_shot(QWidget* w, const std::string& name) {
        const char* dir = std::getenv("NIMBO_SHOT_DIR");
        if (!dir) return;
        w->grab().save(QString::fromStdString((fs::path(dir) / (name + ".png")).string()));
    }
    static void click(QWidget* d, int32_t button) {
        auto* b = d->findChild<QPushButton*>(QStringLiteral("button%1").arg(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Checks a dialog's title, a label and the spinners given, saves it and
    // presses `cancel`.
    std::function<void()> check(int32_t id, const std::string& title, const std::string& label,
                                std::vector<int32_t> spinners, int32_t cancel) {
        return [=] {
            QWidget* d = shown(id);
            ASSERT_NE(d, nullptr) << id;
            EXPECT_EQ(d->windowTitle().toStdString(), title);
            EXPECT_TRUE(has(labels(d), label)) << label;
            for (int32_t s : spinners)
                EXPECT_NE(d->findChild<QDoubleSpinBox*>(QStringLiteral("field%1").arg(s)), nullptr)
                    << s;
            save_shot(d, "dialog" + std::to_string(id));
            click(d, cancel);
        };
    }

    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    QObject timers_;
};

TEST_F(DisplayDialogsWindow, PlanAreaAndTheLookupList) {
    folder_.write("DATA/AREA.DSP", "CONUS            39.00N  98.00W 30\n***DELETED***\n");
    run(MENUDISPLAYPLANENTRY,
        {[&] {
             QWidget* d = shown(109);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->windowTitle().toStdString(), "Plan Area Setup");
             EXPECT_TRUE(has(labels(d), "Center Latitude"));
             EXPECT_TRUE(has(labels(d), "North-South display distance (degrees):"));
             auto* lat = d->findChild<QDoubleSpinBox*>("field1031");
             ASSERT_NE(lat, nullptr);
             EXPECT_DOUBLE_EQ(lat->maximum(), 90);
             EXPECT_DOUBLE_EQ(lat->singleStep(), 0.01);
             // 91 is refused: the spinner keeps a latitude.
             lat->setFocus();
             lat->selectAll();
             QTest::keyClicks(lat, "91");
             QTest::keyClick(lat, Qt::Key_Tab);
             EXPECT_LE(lat->value(), 90);
             auto* letter = d->findChild<QLineEdit*>("field1032");
             ASSERT_NE(letter, nullptr);
             EXPECT_EQ(letter->maxLength(), 1);
             save_shot(d, "dialog109");
             click(d, 1037);
         },
         [&] {
             QWidget* d = shown(108);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->windowTitle().toStdString(), "Lookup Table");
             auto* list = d->findChild<QListWidget*>("field1014");
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(list->count(), 1);
             EXPECT_EQ(list->item(0)->text().toStdString(), "CONUS");
             save_shot(d, "dialog108");
             click(d, 1030);
         },
         [&] { click(shown(109), 1040); }});
    face::refresh();
    EXPECT_EQ(shown(109), nullptr);
}

TEST_F(DisplayDialogsWindow, SectionAndPointDialogs) {
    run(MENUDISPLAYCROSSENTRY, {check(112, "Cross Section Setup", "Enter [ I ] Isentropic Levels",
                                      {1048, 1049, 1052, 1053}, 1066)});
    run(MENUDISPLAYTIMEENTRY,
        {check(113, "Time Section Setup", "Enter [X] User Defined Times (CMD: THRS)", {1067, 1069},
               1080)});
    run(MENUDISPLAYSNDHDOBUFTRJENTRY,
        {[&] {
             QWidget* d = shown(133);
             ASSERT_NE(d, nullptr);
             // Direction buttons are for the trajectory only.
             auto* forward = d->findChild<QWidget*>("field1446");
             ASSERT_NE(forward, nullptr);
             EXPECT_FALSE(forward->isEnabled());
         },
         check(133, "Sounding/Hodograph/Bufkit/Trajectory Point Setup", "Grid Location X",
               {1440, 1441}, 1452)});
}

// The look-up list opens over the dialog it was opened from, and Enter on
// a line of it is its OK: the centre of the line chosen fills the dialog.
TEST_F(DisplayDialogsWindow, TheLookupListOpensOverItsDialogAndTakesEnter) {
    folder_.write("DATA/AREA.DSP", "CONUS            39.00N  98.00W 30\n***DELETED***\n");
    QPoint plan_centre;
    run(MENUDISPLAYPLANENTRY, {[&] {
                                   QWidget* d = shown(109);
                                   ASSERT_NE(d, nullptr);
                                   plan_centre = d->frameGeometry().center();
                                   click(d, 1037);
                               },
                               [&] {
                                   QWidget* d = shown(108);
                                   ASSERT_NE(d, nullptr);
                                   const QPoint apart = d->frameGeometry().center() - plan_centre;
                                   EXPECT_LT(apart.manhattanLength(), 80)
                                       << apart.x() << "," << apart.y();
                                   auto* list = d->findChild<QListWidget*>("field1014");
                                   ASSERT_NE(list, nullptr);
                                   list->setFocus();
                                   list->setCurrentRow(0);
                                   face::refresh();
                                   QTest::keyClick(list, Qt::Key_Return);
                               },
                               [&] {
                                   if (QWidget* left = shown(108)) {
                                       ADD_FAILURE() << "Enter left the list open";
                                       click(left, 1030);
                                       return;
                                   }
                                   QWidget* d = shown(109);
                                   ASSERT_NE(d, nullptr);
                                   auto* lat = d->findChild<QDoubleSpinBox*>("field1031");
                                   ASSERT_NE(lat, nullptr);
                                   EXPECT_DOUBLE_EQ(lat->value(), 39);
                               },
                               [&] { click(shown(109), 1040); }});
}

// Esc is the dialog's Cancel: the handler returns. A dialog that only hid
// itself would leave the handler waiting; after three seconds Cancel is
// pressed for it and the test fails.
TEST_F(DisplayDialogsWindow, EscCancelsTheDialog) {
    bool stuck = false;
    QTimer::singleShot(3000, &timers_, [&] {
        stuck = true;
        post_event(kEventButton, {109, 1040});
    });
    run(MENUDISPLAYPLANENTRY, {[&] {
            QWidget* d = shown(109);
            ASSERT_NE(d, nullptr);
            QTest::keyClick(d, Qt::Key_Escape);
        }});
    EXPECT_FALSE(stuck) << "Esc did not end the dialog";
    face::refresh();
    EXPECT_EQ(shown(109), nullptr);
}

// The processor time (user and system) this process has used, in seconds.
double processor_seconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Plan Area Setup left open for ten seconds idles as every dialog does,
// also on a centre and distance its spinners cannot show as they stand
// (more decimals than they show, a distance beyond their range): the
// program's wait sleeps until the user acts.
TEST_F(DisplayDialogsWindow, PlanAreaIdlesWhileOpen) {
    const struct {
        float lat, lon, distance;
    } cases[] = {{39.125f, -97.5f, 37.6842f}, {40.0f, -100.0f, 200.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        MAPCTR.FLAT = c.lat;
        MAPCTR.FLON = c.lon;
        MAPCTR.BLOWUP = c.distance;
        double used = -1;
        QObject watch;
        // Measured from the dialog's first second on, when it is shown.
        QTimer::singleShot(1000, &watch, [&] {
            ASSERT_NE(shown(109), nullptr);
            const double from = processor_seconds();
            QTimer::singleShot(10000, &watch, [&, from] {
                used = processor_seconds() - from;
                click(shown(109), 1040);
            });
        });
        C555 line;
        DialogStatus iret;
        MENUDISPLAYPLANENTRY(line, iret);
        EXPECT_EQ(iret, kDialogCancelled);
        EXPECT_GE(used, 0) << "the dialog closed before it was measured";
        EXPECT_LT(used, 0.5) << "seconds of processor time in ten seconds";
    }
}

// Decimals typed into a position field reach the macro, the window brought
// up to date between the keystrokes as the program's waits do.
TEST_F(DisplayDialogsWindow, TypedDecimalsReachTheMacro) {
    fs::create_directories(folder_.path() / "MACROS");
    steps_ = {[&] {
        QWidget* d = shown(109);
        ASSERT_NE(d, nullptr);
        auto* lat = d->findChild<QDoubleSpinBox*>("field1031");
        ASSERT_NE(lat, nullptr);
        lat->setFocus();
        lat->selectAll();
        for (const char* key : {"4", "0", ".", "2", "5"}) {
            QTest::keyClicks(lat, key);
            face::refresh();
        }
        EXPECT_EQ(lat->text(), "40.25");
        for (const auto& [field, letter] : {std::pair{"field1032", "N"}, {"field1034", "W"}}) {
            auto* edit = d->findChild<QLineEdit*>(field);
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, letter);
        }
        click(d, 1039);
    }};
    next_ = 0;
    schedule();
    C555 line;
    DialogStatus iret = kDialogCancelled; // the handler sets it
    MENUDISPLAYPLANENTRY(line, iret);
    EXPECT_EQ(iret, kNoFailure);
    const std::string macro = testing::read_text(resolve("MACROS\\0000.CMD"));
    EXPECT_NE(macro.find("40.25"), std::string::npos) << macro;
}

} // namespace
} // namespace nimbo
