#pragma once
// The screen journeys' fixtures: the real program on the two screens side by
// side that tests/data/screens/two-screens.json gives the offscreen platform
// (skipped on any other screens), and the sweeps run once in each layout.
#include "JourneyFixture.h"
#include "TwoScreenLayouts.h"

#include "Model/TypeSize.h"
#include "Settings/Preferences.h"

#include <QCursor>

class TwoScreenJourney : public Journey {
protected:
    void SetUp() override
    {
        if (!screenWith(TwoScreenLayouts::wideScreen) || !screenWith(TwoScreenLayouts::smallScreen))
            GTEST_SKIP() << "needs the two screens of tests/data/screens/two-screens.json";
        m_started = true;
        Journey::SetUp();
    }

    void TearDown() override
    {
        if (!m_started)
            return;
        Preferences::shared().setTypeSize(TypeSize::regular);
        Journey::TearDown();
    }

    // Skipped (without the two screens) or set up.
    [[nodiscard]] bool started() const { return m_started; }

private:
    bool m_started = false;
};

class LayoutJourney : public TwoScreenJourney, public ::testing::WithParamInterface<TwoScreenLayouts::Layout> {
protected:
    // The pointer on the layout's screen, where new windows open, at its type size.
    void lookAtLayout()
    {
        QCursor::setPos(screenWith(GetParam().screen)->geometry().center());
        Preferences::shared().setTypeSize(GetParam().type);
        settle();
    }
};
