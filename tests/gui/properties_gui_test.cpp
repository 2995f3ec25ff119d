// File > Properties on a real window under a virtual X server: the nine
// tabs, the real colour chooser, and a swatch that shows a spinner's edit.
// With NIMBO_SHOT_DIR set, each tab is also saved there as a PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/face.h"
#include "kit/kit.h"
#include "kit/runlog.h"
#include "shell/properties.h"
#include "shell/properties_tabs.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "support/fixtures.h"
#include "support/real_window.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

// Searches afresh on each call, so a step never holds a pointer to a dialog that has since gone.
// Null means it is hidden, destroyed or not yet open, which is how the end of the test tells that
// it closed.
QWidget* shown_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "dialog125" && w->isVisible()) return w;
    return nullptr;
}

class PropertiesWindow : public testing::NimboTest {
  protected:
    void SetUp() override {
        // The skip leaves only SetUp; GoogleTest still calls TearDown, which therefore makes the
        // same check before touching the window state.
        if (!testing::on_x_server())
            GTEST_SKIP() << "not on an X server (run by tools/run-gui-tests)";
        clear_events();
        clear_dialog_script();
        set_headless(false);
        face::install();
        folder_.write("USER/NIMBCONTFILLDEF.DAT", "1\n1 2 3\n");
        // Every colour (10, 20, 30), every other line 1.
        std::string text;
        // Line k holds a colour triple where settings_colour says so, else a single 1. Each is
        // padded to 90 columns: the 12 characters of the triple get 78 blanks.
        for (int k = 1; k <= 104; ++k) {
            std::string line = settings_colour(SETBLK, k) ? "  10  20  30" : "1";
            line.resize(90, ' ');
            text += line + "\n";
        }
        folder_.write("USER/NIMBCFG.DAT", text);
        SETBLK.start_dir = FixedText<256>(folder_.path().string());
    }
    void TearDown() override {
        if (!testing::on_x_server()) return;
        clear_events();
        clear_dialog_script();
        face::refresh();
    }

    // Runs the dialog; the steps run one after another from the event loop
    // while it waits, each after the window has settled.
    void run(std::vector<std::function<void()>> steps) {
        // The steps and the first timer must be in place before PROPERTIESCONFIG, which returns
        // only once the dialog closes. The last step therefore has to close it.
        steps_ = std::move(steps);
        next_ = 0;
        schedule();
        PROPERTIESCONFIG();
        // This counts steps started, not passed: a step left early by a failed ASSERT still
        // counts, and the next one still runs.
        EXPECT_EQ(next_, steps_.size()) << "the dialog closed before every step ran";
    }
    // Each timer fires once and arms the next. While a modal widget is up it waits another 250 ms
    // without using up a step, so the steps can run only if the Properties dialog itself is not
    // modal.
    void schedule() {
        QTimer::singleShot(250, &timers_, [this] {
            if (next_ >= steps_.size()) return;
            if (QApplication::activeModalWidget()) return schedule(); // a chooser is open
            face::refresh();
            // The next timer is armed only after the step returns, so a step that runs the event
            // loop itself cannot have another start inside it. The tab step waits 9 x 50 ms,
            // longer than the 250 ms interval.
            steps_[next_++]();
            if (next_ < steps_.size()) schedule();
        });
    }
    // Does nothing unless the variable is set. The result of the save is not checked, so a picture
    // that cannot be written fails no test.
    void save_shot(QWidget* w, const std::string& name) {
        if (const char* dir = std::getenv("NIMBO_SHOT_DIR"))
            w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }

    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    // Declared last and so destroyed first, which cancels a pending callback before the steps it
    // would use are gone.
    QObject timers_; // its timers go with the test
};

TEST_F(PropertiesWindow, TabsChooserAndSwatch) {
    // Set by the first step and used by the second; it outlives both because run returns only
    // after the dialog has closed.
    QTabWidget* tabs = nullptr;
    run({
        [&] {
            QWidget* d = shown_dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle().toStdString(), "NIMBOSCAN Properties");
            tabs = d->findChild<QTabWidget*>("field1149");
            ASSERT_NE(tabs, nullptr);
            const std::vector<std::string> captions = {"NIMBOSCAN Contour Colors",
                                                       "Surface/Upper Air Station Colors",
                                                       "Streamline Settings",
                                                       "NIMBOSCAN General Settings",
                                                       "NIMBOSCAN General Settings 2",
                                                       "NIMBOSCAN Map Settings",
                                                       "NIMBOSCAN Data Directories",
                                                       "Sounding Colors",
                                                       "Hodograph Colors"};
            // Stops the step on a wrong count, before the loop compares tab k with caption k.
            ASSERT_EQ(tabs->count(), 9);
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(tabs->tabText(k).toStdString(), captions[static_cast<std::size_t>(k)]);
            EXPECT_EQ(tabs->currentIndex(), 0);
        },
        [&] {
            // Every tab brought to the front by the user, as the kit reports it.
            for (int k = 0; k < tabs->count(); ++k) {
                tabs->setCurrentIndex(k);
                // Lets the new page lay out and paint before its picture is taken.
                QApplication::processEvents();
                QTest::qWait(50);
                save_shot(shown_dialog(), "properties-tab" + std::to_string(k + 1));
            }
            // The next step expects the first page in front and clicks a button there.
            tabs->setCurrentIndex(0);
        },
        [&] {
            EXPECT_EQ(front_tab(kPropertiesDialog), kPageContourColours);
            // The real chooser, opened by a click and closed by the test.
            QTimer::singleShot(400, [] {
                // This timer is armed before the click, as the click may not return until the
                // chooser closes.
                auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                EXPECT_NE(chooser, nullptr);
                if (chooser) {
                    EXPECT_EQ(chooser->currentColor(), QColor(10, 20, 30));
                    // Rejecting keeps the old colour, so the swatch check can still count on green
                    // 20 and blue 30.
                    chooser->reject();
                }
            });
            QTest::mouseClick(shown_dialog()->findChild<QPushButton*>("button1502"),
                              Qt::LeftButton);
        },
        [&] {
            EXPECT_TRUE(runlog::captured_contains("COLOUR DIALOG"));
            auto* red = shown_dialog()->findChild<QSpinBox*>("field1150");
            ASSERT_NE(red, nullptr);
            red->setFocus();
            // With the old 10 selected, the typed digits replace it instead of joining it.
            red->selectAll();
            QTest::keyClicks(red, "200");
            EXPECT_EQ(red->value(), 200);
        },
        [&] {
            QWidget* swatch = shown_dialog()->findChild<QWidget*>("field1195");
            ASSERT_NE(swatch, nullptr);
            QTest::qWait(100);
            save_shot(shown_dialog(), "properties-edited");
            const QImage shot = testing::screen_grab(swatch);
            // Red comes from the spinner's edit, green and blue from the settings file written in
            // SetUp.
            EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(200, 20, 30));
            QTest::mouseClick(shown_dialog()->findChild<QPushButton*>("button1467"),
                              Qt::LeftButton);
        },
    });
    face::refresh();
    EXPECT_EQ(shown_dialog(), nullptr);
}

} // namespace
} // namespace nimbo
