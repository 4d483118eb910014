/*
 * Drives the volume control with synthetic mouse events and checks three outcomes: the level in
 * the scope, the stored setting and the posted tasks. Each test calls make() first, because the
 * other helpers look inside the control it leaves in `control`. Clicks and drags go in through the
 * widget and come back out through the providers, while some tests set the provider directly to
 * see the widget follow it.
 */
#include "app/features/home/screens/dial/volume_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "app/core/utils/presence_look.h"
#include "app/features/home/screens/dial/tick_slider.h"
#include "app/services/devices/volumes.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

class VolumeControlTest : public ::testing::Test {
protected:
    // The speaker's control (or the microphone's), made while the level is `made`.
    VolumeControl& make(int made, bool isOutput = true, bool showSlider = true) {
        // The level goes into the scope before the control is built, because the control has to
        // pick up its starting level itself: made at 60 and never dragged, it later restores 60.
        screen.scope().set(isOutput ? outputVolumeProvider : inputVolumeProvider, made);
        control = new VolumeControl(screen.scope(), isOutput, showSlider);
        screen.mount(control, QSize(50, 260));
        return *control;
    }
    // These helpers dereference the first matching child without a check, so they need make() to
    // have run and a control that has such a child.
    QToolButton& image() { return *control->findChild<QToolButton*>(); }
    TickSlider& slider() { return *control->findChild<TickSlider*>(); }
    QString percent() { return control->findChild<QLabel*>()->text(); }
    // Reads the speaker's level whichever kind of control was made, so it says nothing about a
    // microphone control.
    int level() { return screen.scope().read(outputVolumeProvider); }

    // Drags the slider's handle to the level in small moves, as a hand does.
    void dragTo(int target) {
        // Both ends come from the slider's own geometry, so the drag fits any widget size. Only y
        // changes, one pixel per move, and a target at the current level gives just a press and a
        // release.
        QPoint at = slider().handleCentre(slider().level()).toPoint();
        const QPoint end = slider().handleCentre(target).toPoint();
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, slider().mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&slider(), &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        while (at.y() != end.y()) {
            at.ry() += at.y() < end.y() ? 1 : -1;
            send(QEvent::MouseMove, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }

    QImage drawn(const icons::SvgGenImage& image, const QColor& colour) {
        // Builds the expected picture through the same icon path, with the colour darkened by 0.3,
        // so that images can be compared pixel for pixel.
        return image.icon({.color = utils::shiftLightness(colour, -0.3f), .height = 16}).pixmap(16).toImage();
    }

    test_support::ScreenFixture screen;
    VolumeControl* control = nullptr;
};

TEST_F(VolumeControlTest, AtZeroTheOffImageInRedOtherwiseTheKindsImageAndColour) {
    const auto& colours = styles::DesignStorage::colors();
    const auto& images = icons::IconStorage::x16();
    make(60, false);
    EXPECT_EQ(image().icon().pixmap(16).toImage(), drawn(images.micro(), colours.darkBlue()));
    EXPECT_EQ(percent(), "60 %");
    EXPECT_EQ(image().toolTip(), "Microphone volume");
    // No click here: the control has to follow a level changed from outside.
    screen.scope().set(inputVolumeProvider, 0);
    EXPECT_EQ(image().icon().pixmap(16).toImage(), drawn(images.micro_off(), colours.red()));
    EXPECT_EQ(percent(), "0 %");
    EXPECT_EQ(slider().value(), 0);
}

TEST_F(VolumeControlTest, ThePressOfTheImageMutesAndRestoresTheLastSliderLevelAtLeast25) {
    struct Case {
        const char* rule;
        int made;
        std::optional<int> slidTo;
        int restored;
    };
    // Cases made at 100 and then dragged show that the slider's last level counts, not the
    // starting one: 80 and 30 come back as they are, 20 and 0 come back as 25.
    const std::vector<Case> cases = {
        {"made at 60, no slider move", 60, std::nullopt, 60},
        {"made at 0, no slider move", 0, std::nullopt, 25},
        {"the slider at 80", 100, 80, 80},
        {"the slider at 30", 100, 30, 30},
        {"the slider at 20", 100, 20, 25},
        {"the slider at 0", 100, 0, 25},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rule);
        make(test.made);
        if (test.slidTo) dragTo(*test.slidTo);
        // At level 0 the control is already muted and a press would restore, so the muting press
        // is skipped for the cases that start or end their drag at 0.
        if (level() != 0) {
            QTest::mouseClick(&image(), Qt::LeftButton);
            EXPECT_EQ(level(), 0);
            EXPECT_EQ(screen.settings().outVolume(), 0);
        }
        // Drops the tasks posted by the drag and the muting, leaving the restoring press to
        // account for the single expected task.
        screen.calls.calls.clear();
        QTest::mouseClick(&image(), Qt::LeftButton);
        EXPECT_EQ(level(), test.restored);
        EXPECT_EQ(screen.settings().outVolume(), test.restored);
        EXPECT_EQ(screen.calls.calls,
                  (std::vector<std::string>{"controlVolume(true, " + std::to_string(test.restored) + ")"}));
    }
}

TEST_F(VolumeControlTest, ADragPostsOneTaskPerStepAndStoresEachLevel) {
    make(60);
    std::vector<int> stored;
    // The listener reads the setting, not the value it is handed, so the list also shows that the
    // setting is already stored when listeners hear of the change.
    const auto watching =
        screen.scope().listen(outputVolumeProvider, [&](int) { stored.push_back(screen.settings().outVolume()); });
    dragTo(100);
    dragTo(80);
    // The starting 60 is not reported. The pixel moves up to 100 give 70, 80, 90 and 100, and the
    // way back gives 90 and 80, so moves within one step of ten post nothing.
    EXPECT_EQ(stored, (std::vector<int>{70, 80, 90, 100, 90, 80}));
    EXPECT_EQ(screen.calls.calls,
              (std::vector<std::string>{"controlVolume(true, 70)", "controlVolume(true, 80)", "controlVolume(true, 90)",
                                        "controlVolume(true, 100)", "controlVolume(true, 90)",
                                        "controlVolume(true, 80)"}));
}

TEST_F(VolumeControlTest, WithTheKeypadHiddenTheSliderGoesAndItsLastLevelIsStillRestored) {
    make(100);
    dragTo(40);
    control->setShowSlider(false);
    // The slider has to be hidden and not deleted, as slider() still looks it up here.
    EXPECT_FALSE(slider().isVisible());
    EXPECT_TRUE(image().isVisible());
    EXPECT_EQ(percent(), "40 %");
    // The first press mutes from 40 to 0, the second restores 40 although the slider is out of
    // sight.
    QTest::mouseClick(&image(), Qt::LeftButton);
    QTest::mouseClick(&image(), Qt::LeftButton);
    EXPECT_EQ(level(), 40);
    control->setShowSlider(true);
    EXPECT_TRUE(slider().isVisible());
    EXPECT_EQ(slider().level(), 40);
}

}  // namespace
}  // namespace corvala
