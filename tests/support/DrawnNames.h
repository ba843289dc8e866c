#pragma once

// What a widget draws as text, item by item, and what a name's characters
// look like in it: shared by the name table and the name journey.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <utility>

// What a view draws as text: each item's text, its font, baseline and line.
struct NameTextItem {
    QPointF baseline;
    QString text;
    QFont font;
    double ascent = 0;
    double descent = 0;
    double width = 0;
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
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    // Qt's own forms of these call each other (a polygon by points of each kind): nothing is kept of them.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Text drawn clear shows nothing (a field's place for a box).
        if (m_pen.style() == Qt::NoPen || m_pen.color().alpha() == 0)
            return;
        items.append({m_transform.map(p), item.text(), item.font(), item.ascent(), item.descent(), item.width()});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<NameTextItem> items;

private:
    QTransform m_transform;
    QPen m_pen;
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

inline QList<NameTextItem> nameItemsDrawn(QWidget& widget)
{
    NameRecordingDevice device;
    widget.render(&device);
    return device.engine.items;
}

// The items of `drawn` that `other` does not draw alike: a view's own text
// beside the name (codes, captions) is the same for every name.
inline QList<NameTextItem> itemsWithout(const QList<NameTextItem>& drawn, const QList<NameTextItem>& other)
{
    QList<NameTextItem> out;
    for (const NameTextItem& item : drawn)
        if (!other.contains(item))
            out.append(item);
    return out;
}

inline QRawFont ownFaceOf(const QFont& font)
{
    QFont f = font;
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
    return QRawFont::fromFont(f);
}

// How far above the baseline the outline of `c` reaches in `font`'s own face,
// in pixels (unrounded: hinting rounds both faces alike).
inline double inkTop(const QFont& font, char32_t c)
{
    const QRawFont raw = ownFaceOf(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.isEmpty() ? 0.0 : -raw.pathForGlyph(glyphs.front()).boundingRect().top();
}

// How far an item reaches above and below its baseline: by its face's line,
// or, for ideographs and kana alone, by the outlines they draw, a box far
// shorter than the line of many a CJK face.
inline std::pair<double, double> itemReach(const NameTextItem& item)
{
    const auto cjk = [](char32_t c) {
        const QChar::Script script = QChar::script(c);
        return script == QChar::Script_Han || script == QChar::Script_Hiragana ||
               script == QChar::Script_Katakana || script == QChar::Script_Hangul;
    };
    const QList<uint> text = item.text.toUcs4();
    const bool ideographs = std::any_of(text.begin(), text.end(), cjk) &&
                            std::all_of(text.begin(), text.end(), [&](char32_t c) { return cjk(c) || QChar::isSpace(c); });
    if (!ideographs)
        return {item.ascent, item.descent};
    const QRawFont raw = ownFaceOf(item.font);
    double above = 0;
    double below = 0;
    for (const char32_t c : text) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (glyphs.isEmpty())
            continue;
        const QRectF box = raw.pathForGlyph(glyphs.front()).boundingRect();
        above = std::max(above, -box.top());
        below = std::max(below, box.bottom());
    }
    return {above, below};
}

// Whether any face of the font set holds `c`, asked of the faces themselves.
inline bool someFaceInSetHolds(char32_t c)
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

inline bool nameDrawsNothing(char32_t c)
{
    const auto category = QChar::category(c);
    return QChar::isSpace(c) || category == QChar::Other_Format || category == QChar::Other_Control ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

// The name with "□" for each character as the reader sees it that no face holds.
inline QString nameAsDrawn(const QString& name)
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

inline QFont alone(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}

// The space after `mark` (an emoji) on a line: right after the emoji's
// advance, as wide as a space of the line's own face, and the emoji drawn in
// the face and size its advance was measured in.
inline void expectPlainSpaceAfter(const QList<NameTextItem>& items, const QString& mark, const NameTextItem& line,
                           const std::string& where)
{
    const NameTextItem* emoji = nullptr;
    for (const NameTextItem& item : items)
        if (item.text.contains(mark) && (!emoji || item.baseline.y() < emoji->baseline.y()))
            emoji = &item;
    if (!emoji)
        return; // cut off where the place is narrower than the name
    EXPECT_NEAR(QFontMetricsF(alone(emoji->font)).horizontalAdvance(emoji->text), emoji->width, 1.0)
        << where << ": the emoji advances as another size of it would";
    const double end = emoji->baseline.x() + emoji->width;
    const NameTextItem* next = nullptr;
    for (const NameTextItem& item : items) {
        if (&item == emoji || std::abs(item.baseline.y() - emoji->baseline.y()) > 0.5 || item.baseline.x() < end - 1.5)
            continue;
        if (!next || item.baseline.x() < next->baseline.x())
            next = &item;
    }
    if (!next)
        return;
    EXPECT_NEAR(next->baseline.x(), end, 1.0) << where << ": room after the emoji beyond its advance";
    if (!emoji->text.endsWith(mark))
        return; // the space went with the emoji's run
    ASSERT_TRUE(next->text.startsWith(u' ')) << where << ": " << next->text.toStdString();
    EXPECT_NEAR(QFontMetricsF(alone(next->font)).horizontalAdvance(u' '),
                QFontMetricsF(alone(line.font)).horizontalAdvance(u' '), 1.0)
        << where << ": the space after the emoji";
}

inline QString withoutSpaces(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

