/*
 * Checks that installing the colour controls puts the real kit widgets behind the seams for colour
 * parts, menus and contrast parts. Each test asks a seam for a part, casts the returned widget to
 * the concrete type it expects and then drives it through the seam's own functions or through
 * input events. The seams are shared by the whole process, so set-up restores and fills them and
 * tear-down restores them again.
 */
#include "App/ColourControls.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Kit/Seams/ColourParts.h"
#include "Views/Kit/Text/DefinedTerm.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Controls/SystemColorPanel.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Controls/ValueField.h"
#include "Views/Kit/Controls/ValuesTable.h"
#include "Views/Menus/MenuSeams.h"

#include <QColorDialog>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ColourControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Typeface::registerFonts();
        // The reset comes before the installation, because afterwards it would throw the installed
        // controls away again.
        ColourParts::resetToDefaults();
        ColourControls::install();
    }
    void TearDown() override
    {
        ColourParts::resetToDefaults();
        MenuSeams::resetToDefaults();
        ContrastParts::resetToDefaults();
    }
};

// The Bench's slider row: the slider reports its moves, the row sets what it shows.
TEST_F(ColourControlsTest, SliderAndFieldForTheBench)
{
    // The host is the parent of the parts made below, so they are deleted with it at the end of
    // the test.
    QWidget host;
    std::vector<double> moves;
    const auto slider = ColourParts::shared().gradientSlider(QStringLiteral("Cyan"), 0.01,
                                                             [&](double v) { moves.push_back(v); }, &host);
    auto* gradient = qobject_cast<GradientSlider*>(slider.widget);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->accessibleName(), "Cyan");
    EXPECT_EQ(gradient->unit(), 0.01);
    slider.update(0.25, {Qt::white, Qt::cyan}, QStringLiteral("25"));
    EXPECT_EQ(gradient->value(), 0.25);
    EXPECT_EQ(gradient->stops(), (QList<QColor>{Qt::white, Qt::cyan}));
    EXPECT_EQ(gradient->spokenValue(), "25");
    // The signal is raised by hand in place of a drag. The list then holds 0.5 alone, which also
    // shows that the update to 0.25 was not reported back as a move.
    emit gradient->changed(0.5);
    EXPECT_EQ(moves, std::vector<double>{0.5});

    std::vector<QString> commits;
    const auto field = ColourParts::shared().valueField(
        QStringLiteral("Cyan"), [](const QString& t) { return t.left(2); },
        [&](const QString& t) { commits.push_back(t); }, &host);
    auto* value = qobject_cast<ValueField*>(field.widget);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->accessibleName(), "Cyan");
    EXPECT_TRUE(value->alignment() & Qt::AlignRight);
    field.setText(QStringLiteral("25"));
    EXPECT_EQ(value->text(), "25");
    host.show();
    value->setFocus();
    // The typing has to replace the old text. Added after "25", each digit would be cut off again
    // and the field would still read "25".
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("789"));
    EXPECT_EQ(value->text(), "78"); // sanitised
    QTest::keyClick(value, Qt::Key_Return);
    // One entry only: neither setting the text nor the single keystrokes commit, Return does.
    EXPECT_EQ(commits, std::vector<QString>{QStringLiteral("78")});
}

// The value rows of the Bench and the cards are the values table's.
TEST_F(ColourControlsTest, ValueRowsAreTheValuesTable)
{
    const TvColor colour(0.2, 0.4, 0.6, 0.5);
    const auto rows = ColourParts::shared().valuesTableRows(colour, true);
    const auto table = ValuesTable::rows(colour, true);
    // The sizes are asserted first, since the loop indexes both lists with the same counter.
    ASSERT_EQ(rows.size(), size_t(table.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, table[int(i)].label);
        EXPECT_EQ(rows[i].second, table[int(i)].value);
    }
    QWidget host;
    const auto view = ColourParts::shared().valuesRows(true, &host);
    auto* list = qobject_cast<ValuesTableRows*>(view.widget);
    ASSERT_TRUE(list);
    // The view is made without a colour and gets it here; the values it then shows must match the
    // table computed directly from the same colour.
    view.setColour(colour);
    EXPECT_EQ(list->color(), colour);
    QStringList values;
    for (const auto& row : table)
        values << row.value;
    EXPECT_EQ(list->shownValues(), values);
}

// A card's backdrop stays inside its rounded block.
TEST_F(ColourControlsTest, TheBackdropKeepsToTheShape)
{
    // The backdrop is a shared preference, so it is put back at the end.
    const SwatchBackdrop before = Preferences::shared().swatchBackdrop();
    Preferences::shared().setSwatchBackdrop(SwatchBackdrop::black);
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, 40, 40), 8, 8);
        ColourParts::shared().checkerboard(painter, shape, 6);
    }
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::black));
    // The corner's arc has its centre at (8, 8) and a radius of 8. The middle of pixel (0, 0) lies
    // about 10.6 away from that centre, so it is outside the shape and must keep the white fill.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)); // outside the corner
    Preferences::shared().setSwatchBackdrop(before);
}

TEST_F(ColourControlsTest, SystemColoursAndDefinedTerms)
{
    // The seam must be filled before it can be called, hence an assertion and not a mere
    // expectation.
    ASSERT_TRUE(MenuSeams::shared().showSystemColours);
    MenuSeams::shared().showSystemColours();
    EXPECT_TRUE(SystemColorPanel::shared().dialog()->isVisible());
    SystemColorPanel::shared().dialog()->close();

    QWidget host;
    QWidget* term = ContrastParts::shared().definedTerm(QStringLiteral("AA"), QStringLiteral("Readable text."),
                                                        Typeface::mono(9.5, QFont::Medium), &host);
    auto* line = qobject_cast<TextLine*>(term);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "AA");
    EXPECT_EQ(term->toolTip(), "Readable text.");
    auto* defined = term->findChild<DefinedTerm*>();
    ASSERT_TRUE(defined);
    host.resize(200, 60);
    // The host has no layout, so the term is placed by hand; the click at (5, 5) then falls inside
    // its 30 by 14 area.
    term->setGeometry(10, 10, 30, 14);
    host.show();
    QTest::mouseClick(term, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(defined->isShown());
    // Puts away what the click opened, so that it does not stay open past the test.
    defined->toggle();
}

} // namespace
