// A name typed in as a user types it, partly through an input method, and
// then shown wherever the windows show it: each place draws it with no
// missing glyph where an installed face holds the character, each script in
// one face for places of one design, capitals of other faces as tall as the
// place's Latin, and a plain space after an emoji. Run by CTest under the
// tests' own font sets too: with and without a CJK face, and with the
// emoji face where one is installed.
#include "JourneyFixture.h"

#include "Services/Typeface.h"
#include "Views/Kit/Text/NameField.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "support/DrawnNames.h"

#include <QInputMethodEvent>

#include <map>
#include <set>

namespace {

const QString mixedName = QStringLiteral("✦ Ωmega Ночная 藍色 の 🌙 Straße");
const TvColor named(0.2, 0.4, 0.6, 1);

class NameJourney : public Journey {};

// The lines of `items` that show the name: each one's items, left to right.
QList<QList<NameTextItem>> nameLinesIn(QList<NameTextItem> items)
{
    std::stable_sort(items.begin(), items.end(), [](const NameTextItem& a, const NameTextItem& b) {
        if (std::abs(a.baseline.y() - b.baseline.y()) > 0.5)
            return a.baseline.y() < b.baseline.y();
        return a.baseline.x() < b.baseline.x();
    });
    QList<QList<NameTextItem>> lines;
    for (const NameTextItem& item : items) {
        if (lines.isEmpty() || std::abs(lines.back().front().baseline.y() - item.baseline.y()) > 0.5)
            lines.append(QList<NameTextItem>());
        lines.back().append(item);
    }
    QList<QList<NameTextItem>> out;
    for (const auto& line : lines) {
        QString text;
        for (const NameTextItem& item : line)
            text += item.text;
        if (text.contains(QStringLiteral("mega")) && text.contains(QStringLiteral("Ночн")))
            out.append(line);
    }
    return out;
}

} // namespace

TEST_F(NameJourney, AMixedNameTypedInLooksTheSameInEveryPlaceItShows)
{
    const auto [state, window] = openWorkspace([](AppState& s) {
        s.setCustomPalette({named});
        s.resetPaletteSwatchIDs();
        s.setMode(HarmonyMode::paletteBuilder);
        s.setPaletteDisplay(AppState::PaletteDisplay::columns);
    });
    settle();
    PaletteRow* row = nullptr;
    for (PaletteRow* shown : visibleIn<PaletteRow>(window))
        row = shown;
    ASSERT_NE(row, nullptr);
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->nameRect().center().toPoint());
    settle();
    auto* field = qobject_cast<NameField*>(row->nameField());
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());
    // The CJK word composed first, then the whole name committed, as an input method does.
    {
        QInputMethodEvent composing(QStringLiteral("藍色"), {});
        QApplication::sendEvent(field, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(mixedName);
        QApplication::sendEvent(field, &committed);
    }
    settle();
    ASSERT_EQ(field->text(), mixedName);
    field->deselect();
    settle();

    struct Place {
        const char* what;
        std::function<QList<NameTextItem>()> drawn;
    };
    const std::vector<Place> places{
        {"rename field", [&] { return nameItemsDrawn(*field); }},
        {"palette rows",
         [&] {
             RealInput::keys(window, Qt::Key_Return);
             settle();
             EXPECT_EQ(state->swatchName(0), mixedName);
             return nameItemsDrawn(*window);
         }},
        {"inspector",
         [&] {
             state->setSelectedSwatch(0);
             settle();
             return nameItemsDrawn(*window);
         }},
        {"tiles and selection bar",
         [&] {
             state->setPaletteDisplay(AppState::PaletteDisplay::tiles);
             settle();
             return nameItemsDrawn(*window);
         }},
        {"Contrast",
         [&] {
             (void)ContrastBoard::shared().send(named);
             Preferences::shared().openContrastWindow();
             QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
             EXPECT_NE(contrast, nullptr);
             if (!contrast)
                 return QList<NameTextItem>();
             activate(contrast);
             settle();
             return nameItemsDrawn(*contrast);
         }},
    };

    // For each design, the faces each character takes where the place's own face lacks it.
    std::map<std::pair<Typeface::Design, char32_t>, std::set<QString>> facesOf;
    const QString moon = QStringLiteral("\U0001F319");
    for (const Place& place : places) {
        const QList<QList<NameTextItem>> lines = nameLinesIn(place.drawn());
        EXPECT_FALSE(lines.isEmpty()) << place.what << ": the name is not shown";
        for (const QList<NameTextItem>& line : lines) {
            // The place's own face draws the Latin.
            const NameTextItem* latin = nullptr;
            for (const NameTextItem& item : line)
                if (item.text.contains(QStringLiteral("mega")))
                    latin = &item;
            ASSERT_NE(latin, nullptr) << place.what;
            const QRawFont own = ownFaceOf(latin->font);
            const Typeface::Design design = Typeface::designOf(latin->font);
            const double capTop = inkTop(latin->font, U'H');
            const std::string where = std::string(place.what) + " (" + own.familyName().toStdString() + ")";
            for (const NameTextItem& item : line) {
                const QRawFont face = ownFaceOf(item.font);
                for (const char32_t c : item.text.toUcs4()) {
                    EXPECT_TRUE(nameDrawsNothing(c) || face.supportsCharacter(c))
                        << where << ": U+" << std::hex << unsigned(c) << " drawn missing in "
                        << face.familyName().toStdString();
                    if (nameDrawsNothing(c) || own.supportsCharacter(c) || c == U'\u25A1')
                        continue;
                    facesOf[{design, c}].insert(face.familyName());
                    if (QChar::isUpper(c)) {
                        EXPECT_NEAR(inkTop(item.font, c), capTop, 1.0)
                            << where << ": U+" << std::hex << unsigned(c) << " in " << face.familyName().toStdString();
                    }
                }
            }
            if (someFaceInSetHolds(U'\U0001F319'))
                expectPlainSpaceAfter(line, moon, *latin, where);
        }
    }
    for (const auto& [key, families] : facesOf) {
        EXPECT_EQ(families.size(), 1u) << "U+" << std::hex << unsigned(key.second) << " in design " << int(key.first)
                                       << ": " << QStringList(families.begin(), families.end()).join(u", ").toStdString();
    }
}
