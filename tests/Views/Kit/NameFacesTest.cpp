// Names in every script, drawn in each place a name shows: each character in
// a face that holds it (a box only where no installed face does), the same
// face for a character wherever the place's own face lacks it, and every
// face on the baseline and within the line of a Latin name in that place.
// Run with the system's fonts, and by CTest once with a font set holding a
// CJK face and once with one holding none (TAVELO_TEST_FONT_SET).
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Bench/BenchSliderRow.h"
#include "Views/Kit/ClosureMenu.h"
#include "Views/Kit/RowHover.h"
#include "Views/Kit/TextLine.h"
#include "Views/Kit/WrappedText.h"
#include "Views/Menus/MenuTheme.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/WindowFixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPainterPath>
#include <QPaintEngine>
#include <QRawFont>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// What a view draws as text: each item's text, its font, baseline and line.
struct NameTextItem {
    QPointF baseline;
    QString text;
    QFont font;
    double ascent = 0;
    double descent = 0;
    friend bool operator==(const NameTextItem& a, const NameTextItem& b)
    {
        return a.baseline == b.baseline && a.text == b.text && a.font == b.font;
    }
};

class NameRecordingEngine final : public QPaintEngine {
public:
    NameRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        items.append({m_transform.map(p), item.text(), item.font(), item.ascent(), item.descent()});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<NameTextItem> items;

private:
    QTransform m_transform;
};

class NameRecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable NameRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmWidthMM:
            return 2000;
        case PdmHeight:
        case PdmHeightMM:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

QList<NameTextItem> nameItemsDrawn(QWidget& widget)
{
    NameRecordingDevice device;
    widget.render(&device);
    return device.engine.items;
}

// The items of `drawn` that `other` does not draw alike: a view's own text
// beside the name (codes, captions) is the same for every name.
QList<NameTextItem> itemsWithout(const QList<NameTextItem>& drawn, const QList<NameTextItem>& other)
{
    QList<NameTextItem> out;
    for (const NameTextItem& item : drawn)
        if (!other.contains(item))
            out.append(item);
    return out;
}

QRawFont ownFaceOf(const QFont& font)
{
    QFont f = font;
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
    return QRawFont::fromFont(f);
}

// Whether any face of the font set holds `c`, asked of the faces themselves.
bool someFaceInSetHolds(char32_t c)
{
    static std::map<char32_t, bool> known;
    if (auto it = known.find(c); it != known.end())
        return it->second;
    bool held = false;
    for (const QString& family : QFontDatabase::families()) {
        QFont f;
        f.setFamilies({family});
        const QRawFont raw = ownFaceOf(f);
        if (raw.isValid() && raw.familyName() == family && raw.supportsCharacter(c)) {
            held = true;
            break;
        }
    }
    known[c] = held;
    return held;
}

bool nameDrawsNothing(char32_t c)
{
    const auto category = QChar::category(c);
    return QChar::isSpace(c) || category == QChar::Other_Format || category == QChar::Other_Control ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

// The name with "□" for each character as the reader sees it that no face holds.
QString nameAsDrawn(const QString& name)
{
    QString out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > start; start = end, end = finder.toNextBoundary()) {
        const QString cluster = name.mid(start, end - start);
        bool held = true;
        for (const char32_t c : cluster.toUcs4())
            held = held && (nameDrawsNothing(c) || someFaceInSetHolds(c));
        out += held ? cluster : QStringLiteral("\u25A1");
    }
    return out;
}

struct NamePlace {
    const char* what;
    // Makes the place showing `name`, laid out.
    std::function<std::unique_ptr<QWidget>(AppState&, const QString&)> make;
};

class NameFaces : public WindowFixture {
protected:
    RowHover hover;
};

const QString latinName = QStringLiteral("Blue Cola");

const QStringList scriptNames{
    QStringLiteral("Glas — ærø ✦ 日"),
    QStringLiteral("Evening dawn 日没の港"),
    QStringLiteral("日没の空"),
    QStringLiteral("タヴェロ"),
    QStringLiteral("Тёмно-синий"),
    QStringLiteral("Γαλάζιο"),
    QStringLiteral("Sunny ☀ 🌅"),
    QStringLiteral("Open the swatch above or below, closing this one; in the tiles ← → as well"),
    QStringLiteral("Name the open swatch; ⏎ again keeps the name, ⇧ by ten"),
};

} // namespace

TEST_F(NameFaces, EveryCharacterInAFaceThatHoldsItAlikeInEveryPlaceOnALatinNamesLine)
{
    const QByteArray set = qgetenv("TAVELO_TEST_FONT_SET");
    if (set == "cjk") {
        ASSERT_TRUE(someFaceInSetHolds(U'日')) << "the CJK font set holds a CJK face";
    }
    if (set == "latin") {
        ASSERT_FALSE(someFaceInSetHolds(U'日')) << "the Latin font set holds no CJK face";
    }

    const std::vector<NamePlace> places{
        {"text line (inspector, panel)",
         [](AppState&, const QString& name) {
             auto line = std::make_unique<TextLine>(name, Typeface::mincho(12, QFont::Normal),
                                                    [](const Palette& p) { return p.ink; });
             line->resize(line->sizeHint().width() + 20, line->sizeHint().height());
             return std::unique_ptr<QWidget>(std::move(line));
         }},
        {"wrapped text (shortcut description)",
         [](AppState&, const QString& name) {
             auto text = std::make_unique<WrappedText>(name, Typeface::mincho(12, QFont::Normal),
                                                       [](const Palette& p) { return p.ink; });
             text->resize(1600, text->heightForWidth(1600));
             return std::unique_ptr<QWidget>(std::move(text));
         }},
        {"Bench caption",
         [](AppState&, const QString& name) {
             auto caption = std::make_unique<WhoLabel>(QStringLiteral("ADJUSTING"), name);
             caption->resize(caption->sizeHint().width() + 20, caption->sizeHint().height());
             return std::unique_ptr<QWidget>(std::move(caption));
         }},
        {"palette row",
         [this](AppState&, const QString& name) {
             // A workspace of its own: the row reads the name when it paints.
             AppState& state = make();
             state.setCustomPalette({TvColor(0.2, 0.4, 0.6, 1)});
             state.resetPaletteSwatchIDs();
             state.renameSwatch(0, name);
             auto row = std::make_unique<PaletteRow>(state, 0, state.customPalette()[0], 1600, 60, true, &hover);
             row->resize(1600, row->sizeHint().height());
             return std::unique_ptr<QWidget>(std::move(row));
         }},
        {"menu",
         [](AppState&, const QString& name) {
             // The application's style, which draws the menus.
             static QObject styleOwner;
             MenuTheme::install(&styleOwner);
             static ClosureMenu closures;
             std::vector<ClosureMenu::Item> items;
             items.push_back(ClosureMenu::Item::row(name, TvColor(0.2, 0.4, 0.6, 1), false, [] {}));
             std::unique_ptr<QMenu> menu = closures.build(items);
             menu->resize(menu->sizeHint());
             return std::unique_ptr<QWidget>(std::move(menu));
         }},
    };

    AppState& state = builder(1);
    for (const NamePlace& place : places) {
        // The Latin name beside a name that needs no other face.
        const std::unique_ptr<QWidget> latinView = place.make(state, latinName);
        const std::unique_ptr<QWidget> otherView = place.make(state, QStringLiteral("Quiet Grey"));
        const QList<NameTextItem> latinItems = itemsWithout(nameItemsDrawn(*latinView), nameItemsDrawn(*otherView));
        ASSERT_EQ(latinItems.size(), 1) << place.what;
        const NameTextItem line = latinItems.front();
        const QString ownFace = ownFaceOf(line.font).familyName();

        for (const QString& name : scriptNames) {
            const std::string where = std::string(place.what) + ": " + name.toStdString();
            const std::unique_ptr<QWidget> view = place.make(state, name);
            EXPECT_EQ(view->height(), latinView->height()) << where << ": the line grows";
            const QList<NameTextItem> items = itemsWithout(nameItemsDrawn(*view), nameItemsDrawn(*otherView));
            ASSERT_FALSE(items.isEmpty()) << where;
            QString drawn;
            for (const NameTextItem& item : items) {
                drawn += item.text;
                const QRawFont face = ownFaceOf(item.font);
                for (const char32_t c : item.text.toUcs4())
                    EXPECT_TRUE(nameDrawsNothing(c) || face.supportsCharacter(c))
                        << where << ": U+" << std::hex << unsigned(c) << " drawn as a missing glyph of "
                        << face.familyName().toStdString();
                EXPECT_NEAR(item.baseline.y(), line.baseline.y(), 0.01) << where << ": off the baseline in "
                                                                         << face.familyName().toStdString();
                EXPECT_LE(item.ascent, line.ascent + 0.5) << where << ": " << face.familyName().toStdString();
                EXPECT_LE(item.descent, line.descent + 0.5) << where << ": " << face.familyName().toStdString();
            }
            // A row narrower than the name cuts it: what is shown is the name's beginning.
            const QString expected = nameAsDrawn(name);
            if (drawn.endsWith(u'…') && drawn != expected)
                EXPECT_TRUE(expected.startsWith(drawn.chopped(1))) << where << ": " << drawn.toStdString();
            else
                EXPECT_EQ(drawn, expected) << where << " (in " << ownFace.toStdString() << ")";
        }
    }
}

// Where two places' own faces both lack a character, it takes the same face in
// both: the fallback does not depend on the place.
TEST_F(NameFaces, ACharacterTheOwnFacesLackTakesOneFaceEverywhere)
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
        std::map<int, QString> faceAt;
        for (const Font& f : fonts) {
            const Typeset set(f.font, name);
            const QRawFont own = ownFaceOf(f.font);
            for (const Typeset::Run& run : set.runs()) {
                const QString face = ownFaceOf(run.font).familyName();
                for (int i = run.start; i < run.start + run.length; ++i) {
                    const char32_t c = set.text().at(i).unicode();
                    if (set.text().at(i).isSurrogate() || nameDrawsNothing(c) || own.supportsCharacter(c))
                        continue;
                    auto [it, added] = faceAt.emplace(i, face);
                    EXPECT_EQ(it->second, face) << name.toStdString() << " at " << i << " in " << f.what;
                }
            }
        }
    }
}
