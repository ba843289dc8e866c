// Names in every script, drawn in each place a name shows: each character in
// a face that holds it (a box only where no installed face does), the same
// face for a character wherever the place's own face lacks it, and every
// face on the baseline and within the line of a Latin name in that place.
// Run with the system's fonts, and by CTest once with a font set holding a
// CJK face and once with one holding none (TAVELO_TEST_FONT_SET).
#include "NameFacesFixture.h"

TEST_F(NameFacesEverywhere, EveryCharacterInAFaceThatHoldsItAlikeInEveryPlaceOnALatinNamesLine)
{
    const QByteArray set = qgetenv("TAVELO_TEST_FONT_SET");
    if (set == "cjk") {
        ASSERT_TRUE(someFaceInSetHolds(U'日')) << "the CJK font set holds a CJK face";
    }
    if (set == "latin") {
        ASSERT_FALSE(someFaceInSetHolds(U'日')) << "the Latin font set holds no CJK face";
    }
    if (set == "emoji") {
        ASSERT_TRUE(someFaceInSetHolds(U'日') && someFaceInSetHolds(U'🌙')) << "the emoji font set holds CJK and emoji faces";
    }

    // The open palette, as cards and Contrast read a colour's name from it
    // when they draw: each view is drawn as soon as it is made.
    ContrastTest::FakeWorkspaces open;
    open.registered.append({QUuid::createUuid(), {namedColour}, {}});
    auto drawnWith = [&](const NamePlace& place, ShownName& view, const QString& name) {
        open.registered[0].names = {name};
        place.make(view, name);
        settle();
        // A field as it shows the name it holds, not selected.
        if (auto* field = qobject_cast<QLineEdit*>(view.drawn)) {
            field->deselect();
            settle();
        }
        return nameItemsDrawn(*view.drawn);
    };
    ContrastParts::resetToDefaults();
    ContrastSources::setProvider({});
    const QTemporaryDir library;
    // The library's folders and palettes as they were, whatever the table finds.
    struct PutBack {
        QList<PaletteLocation> locations = Preferences::shared().paletteLocations();
        QList<PaletteStore::Entry> palettes = Preferences::shared().availablePalettes();
        ~PutBack()
        {
            Preferences::shared().setPaletteLocations(locations);
            Preferences::shared().setAvailablePalettes(palettes);
            ContrastSources::setProvider({});
            ContrastParts::resetToDefaults();
        }
    } putBack;

    // What each name looks like in every place: for each character, the faces
    // drawing it by the places' own faces.
    std::map<QString, std::map<QString, std::map<QString, std::set<QString>>>> facesOfName;
    std::set<QString> ownFaces;
    std::map<QString, Typeface::Design> designOfFace;
    for (const NamePlace& place : namePlaces(*this, hover, library.path())) {
        // The Latin name beside a name that needs no other face.
        ShownName latinView;
        const QList<NameTextItem> latinDrawn = drawnWith(place, latinView, latinName);
        ShownName otherView;
        const QList<NameTextItem> otherDrawn = drawnWith(place, otherView, otherLatinName);
        const QList<NameTextItem> latinItems = itemsWithout(latinDrawn, otherDrawn);
        // Each line a name is drawn on (a place may show it more than once).
        ASSERT_FALSE(latinItems.isEmpty()) << place.what;
        QList<NameTextItem> nameLines;
        for (const NameTextItem& item : latinItems) {
            EXPECT_EQ(withoutSpaces(item.text), withoutSpaces(latinName + place.after))
                << place.what << " at " << item.baseline.y();
            nameLines << item;
        }
        const QString ownFace = ownFaceOf(nameLines.front().font).familyName();
        ownFaces.insert(ownFace);
        designOfFace[ownFace] = Typeface::designOf(nameLines.front().font);

        for (const QString& name : scriptNames) {
            const std::string where = std::string(place.what) + ": " + name.toStdString();
            ShownName view;
            QList<NameTextItem> items = itemsWithout(drawnWith(place, view, name), otherDrawn);
            ASSERT_FALSE(items.isEmpty()) << where;
            // Read as the reader reads them, whatever order they were drawn in (a field draws its boxes last).
            std::stable_sort(items.begin(), items.end(), [](const NameTextItem& a, const NameTextItem& b) {
                if (std::abs(a.baseline.y() - b.baseline.y()) > 0.5)
                    return a.baseline.y() < b.baseline.y();
                return a.baseline.x() < b.baseline.x();
            });
            // The items of each showing of the name: those nearest its Latin line.
            QList<QString> drawn(nameLines.size());
            QList<std::set<long>> linesTaken(nameLines.size());
            for (const NameTextItem& item : items) {
                qsizetype at = 0;
                for (qsizetype i = 1; i < nameLines.size(); ++i)
                    if (std::abs(item.baseline.y() - nameLines[i].baseline.y()) <
                        std::abs(item.baseline.y() - nameLines[at].baseline.y()))
                        at = i;
                const NameTextItem& line = nameLines[at];
                const double lineHeight = QFontMetricsF(line.font).lineSpacing() + place.lineGap;
                drawn[at] += item.text;
                const QRawFont face = ownFaceOf(item.font);
                const QRawFont placeFace = ownFaceOf(line.font);
                for (const char32_t c : item.text.toUcs4()) {
                    EXPECT_TRUE(nameDrawsNothing(c) || face.supportsCharacter(c))
                        << where << ": U+" << std::hex << unsigned(c) << " drawn as a missing glyph of "
                        << face.familyName().toStdString();
                    // A run in another face ends where the place's own face can draw
                    // again (a CJK word goes whole to the face that holds all of it).
                    if (face.familyName() != placeFace.familyName() && placeFace.supportsCharacter(c) &&
                        QChar::script(c) != QChar::Script_Han && QChar::script(c) != QChar::Script_Hiragana &&
                        QChar::script(c) != QChar::Script_Katakana) {
                        ADD_FAILURE() << where << ": U+" << std::hex << unsigned(c) << " in "
                                      << face.familyName().toStdString() << ", which "
                                      << placeFace.familyName().toStdString() << " draws";
                    }
                    // Capitals of another face stand as tall as the Latin.
                    if (QChar::isUpper(c) && face.familyName() != placeFace.familyName()) {
                        EXPECT_NEAR(inkTop(item.font, c), inkTop(line.font, U'H'), 1.0)
                            << where << ": U+" << std::hex << unsigned(c) << " in " << face.familyName().toStdString();
                    }
                    if (!nameDrawsNothing(c) && c != U'…' && c != U'\u25A1')
                        facesOfName[name][QString::fromUcs4(&c, 1)][ownFace].insert(face.familyName());
                }
                // Off the Latin name's baseline only by whole lines, where the place wraps.
                const double below = item.baseline.y() - line.baseline.y();
                const long step = place.wraps ? std::lround(below / lineHeight) : 0;
                linesTaken[at].insert(step);
                EXPECT_NEAR(below, double(step) * lineHeight, 0.5)
                    << where << ": off the baseline in " << face.familyName().toStdString();
                const auto [reachUp, reachDown] = itemReach(item);
                EXPECT_LE(reachUp, line.ascent + 0.5) << where << ": " << face.familyName().toStdString();
                EXPECT_LE(reachDown, line.descent + 0.5) << where << ": " << face.familyName().toStdString();
            }
            const QString moon = QStringLiteral("\U0001F319");
            if (name.contains(moon + u' ') && someFaceInSetHolds(U'\U0001F319'))
                expectPlainSpaceAfter(items, moon, nameLines.front(), where);
            const double grown =
                place.grows ? double(linesTaken.front().size() - 1) * QFontMetricsF(nameLines.front().font).lineSpacing()
                            : 0;
            EXPECT_NEAR(view.drawn->height(), latinView.drawn->height() + grown, 1.0) << where << ": the line grows";
            // A place narrower than the name cuts it: what is shown is the name's
            // beginning. Spaces where a line breaks are not drawn.
            const QString expected = withoutSpaces(nameAsDrawn(name) + place.after);
            for (const QString& text : std::as_const(drawn)) {
                const QString shown = withoutSpaces(text);
                if (shown.endsWith(u'…') && shown != expected)
                    EXPECT_TRUE(expected.startsWith(shown.chopped(1))) << where << ": " << text.toStdString();
                else
                    EXPECT_EQ(shown, expected) << where << " (in " << ownFace.toStdString() << ")";
            }
        }
    }

    // A character is drawn in one face by all places of one face; one that
    // none of the places' own faces holds, in one face by every place of a design.
    for (const auto& [name, characters] : facesOfName)
        for (const auto& [character, byOwnFace] : characters) {
            std::map<Typeface::Design, std::set<QString>> everywhere;
            for (const auto& [own, families] : byOwnFace) {
                EXPECT_EQ(families.size(), 1u) << name.toStdString() << ": " << character.toStdString() << " in places of "
                                               << own.toStdString();
                everywhere[designOfFace[own]].insert(families.begin(), families.end());
            }
            for (const auto& [design, families] : everywhere) {
                const bool anOwnFace = std::any_of(families.begin(), families.end(),
                                                   [&](const QString& family) { return ownFaces.count(family) > 0; });
                if (!anOwnFace) {
                    EXPECT_EQ(families.size(), 1u)
                        << name.toStdString() << ": " << character.toStdString() << " in design " << int(design) << ": "
                        << QStringList(families.begin(), families.end()).join(u", ").toStdString();
                }
            }
        }
}

// Where two places' own faces of one design both lack a character, it takes
// the same face in both: the fallback depends on the design, not the place.
TEST_F(NameFacesEverywhere, ACharacterTheOwnFacesLackTakesOneFaceEverywhere)
{
    struct Font {
        const char* what;
        QFont font;
    };
    QFont menuFont = QApplication::font("QMenu");
    const Font fonts[] = {{"mincho", Typeface::mincho(12, QFont::Normal)},
                          {"sans", Typeface::sans(12, QFont::Normal)},
                          {"mono", Typeface::mono(8.5, QFont::Normal)},
                          {"menu", menuFont}};
    for (const QString& name : scriptNames) {
        std::map<std::pair<Typeface::Design, int>, QString> faceAt;
        for (const Font& f : fonts) {
            const Typeface::Design design = Typeface::designOf(f.font);
            const Typeset set(f.font, name);
            const QRawFont own = ownFaceOf(f.font);
            for (const Typeset::Run& run : set.runs()) {
                const QString face = ownFaceOf(run.font).familyName();
                for (int i = run.start; i < run.start + run.length; ++i) {
                    const char32_t c = set.text().at(i).unicode();
                    if (set.text().at(i).isSurrogate() || nameDrawsNothing(c) || own.supportsCharacter(c))
                        continue;
                    auto [it, added] = faceAt.emplace(std::pair(design, i), face);
                    EXPECT_EQ(it->second, face) << name.toStdString() << " at " << i << " in " << f.what;
                }
            }
        }
    }
}
