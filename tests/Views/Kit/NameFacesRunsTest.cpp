// A character a line's own face lacks, in runs of another face: which face
// it comes from, the cap height and end of the run, and the box a field draws
// where no face holds it. Run by CTest with each font set as well.
#include "NameFacesFixture.h"

// A character a line's own face lacks comes from the first face of the line's
// design that holds it, in the system's order for that design: a monospaced
// line does not take its Cyrillic from a serif face.
TEST_F(NameFacesEverywhere, ACharacterTheOwnFaceLacksComesFromTheFirstFaceOfItsDesign)
{
    const QString name = QStringLiteral("✦ Ωmega Ночная 藍色 の 🌙 Straße");
    struct Row {
        const char* what;
        QFont font;
        Typeface::Design design;
        const char* generic;
    };
    const Row rows[] = {
        {"sans", Typeface::sans(12, QFont::Normal), Typeface::Design::standard, "sans-serif"},
        {"mono", Typeface::mono(9.5, QFont::Normal), Typeface::Design::monospaced, "monospace"},
        {"serif", Typeface::mincho(12, QFont::Normal), Typeface::Design::serif, "serif"},
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
    // The specimen in a serif face the user chose: as names in the serif.
    const std::optional<ContrastBoard::Face> chosen = ContrastBoard::face(QStringLiteral("Zen Old Mincho"), 24, 400);
    ASSERT_TRUE(chosen);
    all.push_back({"specimen", chosen->font, Typeface::Design::serif, "serif"});
    std::set<QString> fallbacks;
    for (const Row& row : all) {
        EXPECT_EQ(Typeface::designOf(row.font), row.design) << row.what;
        const FontConfiguration::FaceOrder order(row.generic);
        const QRawFont own = ownFaceOf(row.font);
        const Typeset set(row.font, name);
        ASSERT_EQ(set.text(), nameAsDrawn(name)) << row.what;
        for (const char32_t c : {U'Ω', U'Н', U'ч'}) {
            if (own.supportsCharacter(c))
                continue;
            const int index = int(set.text().indexOf(QString::fromUcs4(&c, 1)));
            ASSERT_GE(index, 0);
            const int first = order.firstHoldingAll({c});
            ASSERT_GE(first, 0) << row.what << ": no face of the design holds U+" << std::hex << unsigned(c);
            EXPECT_EQ(faceAt(set, index), order.family(first)) << row.what << ": U+" << std::hex << unsigned(c);
            fallbacks.insert(faceAt(set, index));
        }
    }
    // The tests' font sets hold a face of each design for Greek and Cyrillic.
    if (!qgetenv("TAVELO_TEST_FONT_SET").isEmpty()) {
        EXPECT_EQ(fallbacks.size(), 3u);
        // Measured on the face's letters: fontconfig calls a monospaced face
        // with double-width glyphs (Noto Sans Mono) proportional.
        const Typeset mono(Typeface::mono(9.5, QFont::Normal), name);
        const Typeset::Run* run = runAt(mono, int(mono.text().indexOf(u'Н')));
        ASSERT_TRUE(run);
        const QRawFont face = ownFaceOf(run->font);
        const QList<QPointF> advances = face.advancesForGlyphIndexes(face.glyphIndexesForString(QStringLiteral("НочнаяilmW")));
        ASSERT_EQ(advances.size(), 10);
        for (const QPointF& advance : advances)
            EXPECT_NEAR(advance.x(), advances.front().x(), 0.01) << face.familyName().toStdString() << " is proportional";
    }
}

// A run in another face takes the cap height of the line's own face, and ends
// where the own face can draw again: at the space after it, which keeps the
// own face's width, and at the Latin after a CJK or Cyrillic word. Shown with
// a face of short capitals and a narrow space, which no fallback face shares.
TEST_F(NameFacesEverywhere, ARunInAnotherFaceTakesTheOwnCapHeightAndEndsWhereTheOwnFaceDrawsAgain)
{
    ASSERT_GE(QFontDatabase::addApplicationFont(QStringLiteral(TAVELO_TEST_DATA "/fonts/TestShortCaps.ttf")), 0);
    const QString family = QStringLiteral("Tavelo Test Short Caps");
    const QStringList names{
        QStringLiteral("Ωmega Ночная mega"), QStringLiteral("の Ночная mega"), QStringLiteral("藍色 Ночная mega"),
        QStringLiteral("🌙 mega"),           QStringLiteral("✦ Ωmega Ночная 藍色 の 🌙 Hamm"),
    };
    for (const double size : {8.0, 10.0, 12.0, 12.5, 16.0}) {
        for (const double factor : Typeface::typeSizeFactors) {
            QFont font;
            font.setFamilies({family});
            font.setPointSizeF(size * factor * 72 / 96);
            const QRawFont own = ownFaceOf(font);
            ASSERT_EQ(own.familyName(), family);
            const double capTop = inkTop(font, U'H');
            QFont ownAlone = font;
            ownAlone.setStyleStrategy(QFont::NoFontMerging);
            const double space = QFontMetricsF(ownAlone).horizontalAdvance(u' ');
            for (const QString& name : names) {
                const std::string where = name.toStdString() + " at " + std::to_string(size * factor);
                const Typeset set(font, name);
                const QTextLine line = set.shapedLine().lineAt(0);
                const QString& text = set.text();
                for (int i = 0; i < text.size(); ++i) {
                    if (text.at(i).isSurrogate())
                        continue;
                    const char32_t c = text.at(i).unicode();
                    if (own.supportsCharacter(c)) {
                        EXPECT_EQ(faceAt(set, i), family) << where << ": '" << text.mid(i, 1).toStdString() << "' at " << i;
                    }
                    if (c == u' ') {
                        EXPECT_NEAR(line.cursorToX(i + 1) - line.cursorToX(i), space, 0.5) << where << ": the space at " << i;
                    }
                    if (QChar::isUpper(c) && !own.supportsCharacter(c)) {
                        const Typeset::Run* run = runAt(set, i);
                        ASSERT_TRUE(run);
                        EXPECT_NEAR(inkTop(run->font, c), capTop, 1.0)
                            << where << ": '" << text.mid(i, 1).toStdString() << "' in " << faceAt(set, i).toStdString();
                    }
                }
            }
        }
    }
}

// A field shows a character no installed face holds as the label's box, in
// the place the label gives it, and edits as a line edit does around it.
TEST_F(NameFacesEverywhere, AFieldDrawsTheLabelsBoxWhereNoFaceHoldsACharacter)
{
    // A private-use character of the last plane: no face of any set holds it.
    const QString missing = QString::fromUcs4(U"\U0010FFFD");
    ASSERT_FALSE(someFaceInSetHolds(U'\U0010FFFD'));
    const QString name = QStringLiteral("Blue ") + missing + QStringLiteral(" Cola");
    struct Row {
        const char* what;
        QFont font;
    };
    const Row rows[] = {{"mincho", Typeface::mincho(12, QFont::Normal)},
                        {"sans", Typeface::sans(12, QFont::Normal)},
                        {"mono", Typeface::mono(11, QFont::Normal)}};
    for (const Row& row : rows) {
        NameField field;
        field.setFont(row.font);
        field.setFrame(false);
        field.setText(name);
        field.resize(400, 30);
        field.show();
        settle();
        ASSERT_EQ(field.boxes().size(), 1) << row.what;
        EXPECT_EQ(field.boxes().front().start, 5) << row.what;
        EXPECT_EQ(field.boxes().front().length, 2) << row.what;

        const Typeset label(row.font, name);
        ASSERT_EQ(label.text(), QStringLiteral("Blue \u25A1 Cola")) << row.what;
        const QList<NameTextItem> items = nameItemsDrawn(field);
        const NameTextItem* box = nullptr;
        const NameTextItem* before = nullptr;
        const NameTextItem* after = nullptr;
        for (const NameTextItem& item : items) {
            if (item.text == QStringLiteral("\u25A1"))
                box = &item;
            else if (item.text.startsWith(QStringLiteral("Blue")))
                before = &item;
            else if (item.text.endsWith(QStringLiteral("Cola")))
                after = &item;
            for (const char32_t c : item.text.toUcs4())
                EXPECT_TRUE(nameDrawsNothing(c) || ownFaceOf(item.font).supportsCharacter(c))
                    << row.what << ": U+" << std::hex << unsigned(c) << " drawn missing";
        }
        ASSERT_TRUE(box && before && after) << row.what;
        // The label's box: its face, and as wide as the label gives it, between the words.
        EXPECT_EQ(ownFaceOf(box->font).familyName(), ownFaceOf(label.runs().at(1).font).familyName()) << row.what;
        const QTextLine line = label.shapedLine().lineAt(0);
        EXPECT_NEAR(box->baseline.x() - before->baseline.x(), line.cursorToX(5) - line.cursorToX(0), 1.0) << row.what;
        EXPECT_NEAR(box->width, line.cursorToX(6) - line.cursorToX(5), 1.0) << row.what;
        EXPECT_NEAR(box->baseline.x(), before->baseline.x() + before->width, 1.0) << row.what;
        EXPECT_NEAR(after->baseline.x(), box->baseline.x() + box->width, 1.0) << row.what;
        EXPECT_NEAR(box->baseline.y(), before->baseline.y(), 0.5) << row.what;

        // Typing before and after it keeps the box on its character; undo gives the text back.
        field.setFocus();
        field.setCursorPosition(int(field.text().size()));
        QTest::keyClicks(&field, QStringLiteral("r"));
        field.setCursorPosition(0);
        QTest::keyClicks(&field, QStringLiteral("A "));
        EXPECT_EQ(field.text(), QStringLiteral("A ") + name + u'r') << row.what;
        ASSERT_EQ(field.boxes().size(), 1) << row.what;
        EXPECT_EQ(field.boxes().front().start, 7) << row.what;
        EXPECT_EQ(field.cursorPosition(), 2) << row.what;
        field.undo();
        field.undo();
        EXPECT_EQ(field.text(), name) << row.what;
        ASSERT_EQ(field.boxes().size(), 1) << row.what;
        EXPECT_EQ(field.boxes().front().start, 5) << row.what;
    }
}
