#pragma once

#include "Contrast/ContrastBoard.h"
#include "Views/Contrast/ContrastViewState.h"

#include <QWidget>

#include <optional>
#include <vector>

class ContrastView;
class GlyphButton;
class GradientSlider;
class TextLine;

// Under a role chip: LIGHTNESS, a slider that moves the side's colour along
// its OKLCH lightness (chroma and hue kept) with marks where the pair's WCAG
// ratio crosses 3, 4.5 and 7, and "Back to" after a kept slide. A gesture
// only tries the colour (the chip and specimen show it); its end keeps it.
// Arrow keys are one gesture while they come in a burst: a held key or taps
// less than `burst` apart are tried, and kept once, when the keys have rested
// that long (or the slider loses focus, or the pointer takes over). A click
// that leaves the thumb where it was keeps nothing. Hidden while the side has no colour. It follows the board
// in place, so focus and a key hold survive the role moving to a kept colour.
class LightnessRow : public QWidget {
    Q_OBJECT
public:
    using Side = ContrastViewState::Side;

    LightnessRow(ContrastView& view, Side side, QWidget* parent = nullptr);

    // How long the arrow keys rest before their burst is kept, in seconds.
    static constexpr double burst = 1.0;

    [[nodiscard]] GradientSlider* slider() const { return m_slider; }
    [[nodiscard]] GlyphButton* backButton() const { return m_back; }
    // Where the marks stand now (lightnesses, 0...1).
    [[nodiscard]] const std::vector<double>& marks() const { return m_marks; }
    // The tooltip of the slider with its marks.
    [[nodiscard]] QString sliderHelp() const;

    // The track's nine colours for an entry colour, as a vision sees them.
    [[nodiscard]] static QList<QColor> stops(const TvColor& entry, Vision vision);
    // The colour tried at lightness `l`: the entry's chroma, hue and alpha.
    [[nodiscard]] static TvColor tried(const TvColor& entry, double l);
    // The lightness of a colour with its r, g, b clamped to 0...1.
    [[nodiscard]] static double lightness(const TvColor& colour);
    // "Back to <name> <code>, the colour before the slider".
    [[nodiscard]] static QString backHelp(const TvColor& origin);

    // Restores the colour from before the slide and forgets the slide.
    void goBack();

private:
    void refresh();
    void refreshMarks();
    void tryLightness(double l);
    void keepTried();
    void keepBurstLater();
    void keepBurstNow();
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] std::optional<ContrastBoard::Entry> entry() const;
    [[nodiscard]] std::optional<ContrastBoard::Entry> other() const;

    ContrastView& m_view;
    Side m_side;
    TextLine* m_caption;
    QWidget* m_track;
    GradientSlider* m_slider;
    QWidget* m_markLayer;
    GlyphButton* m_back;
    bool m_burstPending = false;
    quint64 m_burstGeneration = 0;
    std::vector<double> m_marks;
    std::optional<std::pair<TvColor, TvColor>> m_marksFor;
};
