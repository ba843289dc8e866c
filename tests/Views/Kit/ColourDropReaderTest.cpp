/*
 * Checks how dropped data becomes a colour. Reading answers at once whether the drop is taken,
 * while the colour or the beep comes later through the receiver's event queue, so the tests look
 * at the counters both before and after processEvents. A colour in the data is preferred to text,
 * and text is searched line by line.
 */
#include "Views/Kit/Drops/ColourDropReader.h"

#include <QColor>
#include <QCoreApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What one drop has led to so far; the counters tell a late result from one that came too early or
// twice.
struct Reading {
    int calls = 0;
    std::optional<TvColor> colour;
    int beeps = 0;
};

class ColourDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColourDropReader::setBeep([this] { ++reading.beeps; });
    }
    // The hook captures this fixture, so it must not outlive it.
    void TearDown() override { ColourDropReader::setBeep({}); }

    bool read(const QMimeData& data, QObject* receiver)
    {
        // The result says only that the drop was accepted; the callback may run later or not at
        // all.
        return ColourDropReader::read(&data, receiver, [this](const TvColor& c) {
            ++reading.calls;
            reading.colour = c;
        });
    }

    Reading reading;
    QObject receiver;
};

} // namespace

TEST_F(ColourDrop, ColourWinsOverTextAndArrivesOnlyAfterReturn)
{
    QMimeData data;
    data.setText(QStringLiteral("#FF0000"));
    // Blue without any red, so a result read from the text's #FF0000 would fail the checks below.
    data.setColorData(QColor::fromRgbF(0.0f, 0.5f, 1.0f, 0.25f));
    EXPECT_TRUE(ColourDropReader::canRead(&data));
    EXPECT_TRUE(read(data, &receiver));
    EXPECT_EQ(reading.calls, 0); // never inside the drop
    QCoreApplication::processEvents();
    ASSERT_EQ(reading.calls, 1);
    EXPECT_NEAR(reading.colour->g, 0.5, 1e-6);
    EXPECT_NEAR(reading.colour->b, 1.0, 1e-6);
    EXPECT_NEAR(reading.colour->a, 0.25, 1e-6);
}

TEST_F(ColourDrop, ExtendedColourKeepsComponentsOutsideTheRange)
{
    QMimeData data;
    data.setColorData(QColor::fromRgbF(1.2f, -0.1f, 0.5f, 1.0f));
    EXPECT_TRUE(read(data, &receiver));
    QCoreApplication::processEvents();
    ASSERT_TRUE(reading.colour);
    // QColor keeps extended components as half floats.
    EXPECT_NEAR(reading.colour->r, 1.2, 1e-3);
    EXPECT_NEAR(reading.colour->g, -0.1, 1e-3);
}

TEST_F(ColourDrop, TextCases)
{
    struct Row {
        const char* name;
        QString text;
        std::optional<QString> hex; // the colour delivered
        int beeps;
    };
    const Row rows[] = {
        {"one code", QStringLiteral("#1F6FEB"), QStringLiteral("#1F6FEB"), 0},
        {"first line only", QStringLiteral("#112233\n#445566\n#778899"), QStringLiteral("#112233"), 0},
        {"a line without a colour first", QStringLiteral("hello\n#ABCDEF"), QStringLiteral("#ABCDEF"), 0},
        {"no colour: one beep", QStringLiteral("no colour here"), std::nullopt, 1},
        {"empty text beeps", QString(), std::nullopt, 1},
    };
    for (const Row& row : rows) {
        // Starts each row from zero, since the fixture's counters would otherwise add up over the
        // table.
        reading = {};
        QMimeData data;
        data.setText(row.text);
        EXPECT_TRUE(read(data, &receiver)) << row.name; // the drop is taken all the same
        EXPECT_EQ(reading.beeps, 0) << row.name;        // not before return either
        QCoreApplication::processEvents();
        EXPECT_EQ(reading.beeps, row.beeps) << row.name;
        EXPECT_EQ(reading.calls, row.hex ? 1 : 0) << row.name;
        // The check on the optional keeps a failed delivery from being dereferenced; the count
        // above has already reported it.
        if (row.hex && reading.colour) {
            EXPECT_EQ(reading.colour->hex(), *row.hex) << row.name;
        }
    }
}

TEST_F(ColourDrop, RefusesDataWithNeitherAndInvalidColourIsSilent)
{
    QMimeData nothing;
    nothing.setData(QStringLiteral("application/octet-stream"), "xx");
    EXPECT_FALSE(ColourDropReader::canRead(&nothing));
    EXPECT_FALSE(read(nothing, &receiver));

    QMimeData invalid;
    // A default QColor is invalid but still counts as colour data, so the drop is accepted and
    // then comes to nothing, without even a beep.
    invalid.setColorData(QColor());
    invalid.setText(QStringLiteral("#FF0000")); // not tried once a colour is offered
    EXPECT_TRUE(read(invalid, &receiver));
    QCoreApplication::processEvents();
    EXPECT_EQ(reading.calls, 0);
    EXPECT_EQ(reading.beeps, 0);
}

TEST_F(ColourDrop, ReceiverGoneBeforeDeliveryGetsNothing)
{
    auto gone = std::make_unique<QObject>();
    QMimeData data;
    // Two results are left waiting, a beep for this text and a colour for the data below, so both
    // kinds are covered.
    data.setText(QStringLiteral("nothing"));
    EXPECT_TRUE(read(data, gone.get()));
    QMimeData colour;
    colour.setColorData(QColor(Qt::red));
    EXPECT_TRUE(read(colour, gone.get()));
    // Destroyed after both reads but before the queue runs, which is when the pending results must
    // be dropped.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(reading.calls, 0);
    EXPECT_EQ(reading.beeps, 0);
}
