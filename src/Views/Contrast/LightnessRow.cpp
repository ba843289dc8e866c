/*
 * Lets the user try another OKLCH lightness for one side of the pair. Slider moves go through
 * tryLightness() into the shared view state as a preview, and the board is left alone until the
 * slide ends and keepTried() passes it to the view. Key taps are gathered into a burst that is
 * kept once, after a rest or as soon as the pointer, the focus or goBack() cuts in. Signals from
 * the board and the state lead back to refresh(), which sets the controls from the current values.
 */
#include "Views/Contrast/LightnessRow.h"

#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"
#include "Model/Contrast.h"
#include "Platform/Scheduler.h"
#include "Services/Typeface.h"
#include "Services/Vision.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/Workspaces.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The contrast ratios that get a mark. sliderHelp() names the same three in words, so the two must
// be changed together.
constexpr double thresholds[] = {3.0, 4.5, 7.0};

double unit(double v)
{
    return v >= 0 ? (v > 1 ? 1 : v) : 0; // not a number gives 0
}

// Brings the three channels into 0 to 1 before a conversion to OKLCH; alpha passes through
// unchanged.
TvColor clamped(const TvColor& c)
{
    return TvColor(unit(c.r), unit(c.g), unit(c.b), c.a);
}

// The slider with the marks laid over it; the marks take no clicks.
class Track final : public QWidget {
public:
    Track(GradientSlider* slider, const std::vector<double>& marks, QWidget* parent)
        : QWidget(parent), m_slider(slider), m_layer(new Layer(marks, this))
    {
        slider->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Room for the knob's shadow below it, and as tall as the back
        // button, so the row keeps its height whether that shows or not.
        setFixedHeight(int(GradientSlider::height) + 2 * room);
        // The slider draws in its top 12 pt; the rest of its height is the shadow's.
        slider->setFixedHeight(height() - room);
        m_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The layer was created in the initialiser list, before the slider became a child, and so
        // would lie beneath it without this.
        m_layer->raise();
    }
    [[nodiscard]] QWidget* layer() const { return m_layer; }
    [[nodiscard]] QSize sizeHint() const override { return {m_slider->sizeHint().width(), height()}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {m_slider->minimumSizeHint().width(), height()}; }

    // Above and below the slider's own 12 pt.
    static constexpr int room = 3;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The slider draws from its top: it reaches down to the track's bottom.
        m_slider->setGeometry(0, room, width(), height() - room);
        m_layer->setGeometry(rect());
    }

private:
    class Layer final : public QWidget {
    public:
        Layer(const std::vector<double>& marks, QWidget* parent) : QWidget(parent), m_marks(marks) {}

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor ink = ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.55);
            // Where the knob's centre stands at that lightness: 6 pt in from each end.
            const double inset = GradientSlider::thumbSide / 2;
            for (const double l : m_marks) {
                // A lightness from 0 to 1 is spread over the knob's travel, not the whole width.
                // With a width of 212 and an inset of 6, 0.5 stands at 6 + 0.5 * 200 = 106 and 1
                // at 206.
                const double x = inset + l * (width() - 2 * inset);
                painter.fillRect(QRectF(x - 0.75, (height() - 9) / 2.0, 1.5, 9), ink);
            }
        }

    private:
        // A reference to the row's own vector, so the row can refill it without passing it on. The
        // vector has to outlive any painting, and the row must call update() after a change.
        const std::vector<double>& m_marks;
    };

    GradientSlider* m_slider;
    Layer* m_layer;
};

} // namespace

LightnessRow::LightnessRow(ContrastView& view, Side side, QWidget* parent)
    : QWidget(parent), m_view(view), m_side(side)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 4, 0);
    row->setSpacing(8);

    m_caption = new TextLine(tr("LIGHTNESS"), Typeface::mono(8.5, QFont::Normal),
                             [](const Palette& p) { return p.inkTertiary; }, this);
    m_caption->setTracking(1.6);
    m_caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_caption);

    m_slider = new GradientSlider;
    m_slider->setUnit(0.01);
    m_slider->setLabel(side == Side::text ? tr("Lightness of the text") : tr("Lightness of the ground"));
    auto* track = new Track(m_slider, m_marks, this);
    m_track = track;
    m_markLayer = track->layer();
    row->addWidget(m_track, 1);

    m_back = new GlyphButton(QSizeF(20, 18), this);
    m_back->setSymbol(QStringLiteral("arrow.uturn.backward"), 9);
    m_back->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.85); });
    m_back->setFill([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.07); }, 5);
    row->addWidget(m_back);
    connect(m_back, &QAbstractButton::clicked, this, &LightnessRow::goBack);

    connect(m_slider, &GradientSlider::changed, this, &LightnessRow::tryLightness);
    // Every kept colour is held on the board, which at its limit lets another
    // go: taps in a burst are kept once, when the keys rest.
    connect(m_slider, &GradientSlider::ended, this, [this] {
        // Raising the generation voids a delay left over from an earlier key release, so a further
        // tap puts the keeping off.
        if (m_slider->isKeyDown()) {
            // A step of a burst: its keeping waits for the keys to rest.
            ++m_burstGeneration;
            m_burstPending = true;
        } else if (!m_burstPending) {
            // No key is down and no burst is waiting, as at the end of a drag, so the colour is
            // kept at once. With a burst waiting, the delay or the event filter does it.
            keepTried();
        }
    });
    connect(m_slider, &GradientSlider::keyReleased, this, &LightnessRow::keepBurstLater);
    m_slider->setGrabsThumb(true);
    m_slider->installEventFilter(this);

    ContrastBoard& board = view.board();
    // Both IDs matter to each row, because the marks depend on the other side's colour too.
    for (auto signal : {&ContrastBoard::entriesChanged, &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged,
                        &ContrastBoard::visionChanged})
        connect(&board, signal, this, &LightnessRow::refresh);
    // The back button's help contains a colour code and may contain an own name, so a change to
    // either has to renew it.
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    connect(&Workspaces::shared(), &Workspaces::ownNamesChanged, this, &LightnessRow::refresh);
    for (auto signal : {&ContrastViewState::previewChanged, &ContrastViewState::originChanged})
        connect(&view.state(), signal, this, [this](Side changed) {
            // The other side's preview has no part in this row: its marks are reckoned from the
            // entries on the board.
            if (changed == m_side)
                refresh();
        });
    refresh();
}

std::optional<ContrastBoard::Entry> LightnessRow::entry() const
{
    return m_side == Side::text ? m_view.board().text() : m_view.board().ground();
}

std::optional<ContrastBoard::Entry> LightnessRow::other() const
{
    return m_side == Side::text ? m_view.board().ground() : m_view.board().text();
}

double LightnessRow::lightness(const TvColor& colour)
{
    return Contrast::oklch(clamped(colour)).l;
}

// Changes the lightness and passes on the entry's chroma, hue and alpha. It starts from the entry
// each time, not from the last preview, so rounding in one move is not carried into the next.
TvColor LightnessRow::tried(const TvColor& entry, double l)
{
    const Contrast::OKLCH lch = Contrast::oklch(clamped(entry));
    return Contrast::colour(unit(l), lch.c, lch.h, entry.a).color;
}

// Nine stops at lightness 0, 0.125, 0.25 and so on up to 1, made by the same conversion as tried()
// and then passed through the vision simulation. The channels are limited again afterwards because
// QColor::fromRgbF() expects values from 0 to 1.
QList<QColor> LightnessRow::stops(const TvColor& entry, Vision vision)
{
    const Contrast::OKLCH lch = Contrast::oklch(clamped(entry));
    QList<QColor> out;
    for (int i = 0; i <= 8; ++i) {
        const TvColor c = Visions::simulate(vision, Contrast::colour(i * 0.125, lch.c, lch.h, entry.a).color);
        out.append(QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(c.a))));
    }
    return out;
}

QString LightnessRow::backHelp(const TvColor& origin)
{
    const QString name = ContrastBoard::ownName(origin).value_or(ColorNames::shared().name(origin));
    return tr("Back to ") + name + QLatin1Char(' ') + ContrastRoleMenu::code(origin) +
           tr(", the colour before the slider");
}

QString LightnessRow::sliderHelp() const
{
    return m_marks.empty() ? tr("Lightness") : tr("Marks: where 3:1, 4.5:1 and 7:1 fall against the other colour");
}

void LightnessRow::refresh()
{
    const auto role = entry();
    // Without a colour on this side the row hides and leaves its controls as they were; they are
    // all set again once a colour is back.
    setVisible(role.has_value());
    if (!role)
        return;
    const auto shown = m_view.shownColour(m_side);
    // The knob follows the colour now shown, while the stops come from the entry, so the track's
    // colours stay still during a slide.
    m_slider->setValue(lightness(shown.value_or(role->color)));
    m_slider->setStops(stops(role->color, m_view.board().vision()));
    refreshMarks();
    const auto from = m_view.slidFrom(m_side);
    m_back->setVisible(from.has_value());
    if (from)
        ViewEnvironment::labelled(m_back, backHelp(*from));
}

// m_marksFor remembers which pair the marks were worked out for. A preview leaves the entries
// alone, so the refreshes during a slide return early and skip the threshold search. If either
// colour goes away the pair becomes empty and the marks are cleared.
void LightnessRow::refreshMarks()
{
    const auto role = entry();
    const auto against = other();
    std::optional<std::pair<TvColor, TvColor>> pair;
    if (role && against)
        pair = std::pair{role->color, against->color};
    if (pair == m_marksFor)
        return;
    m_marksFor = pair;
    m_marks.clear();
    if (pair)
        m_marks = Contrast::thresholdLightnesses(pair->first, pair->second, m_side == Side::text,
                                                 std::vector<double>(std::begin(thresholds), std::end(thresholds)));
    m_track->setToolTip(sliderHelp());
    m_markLayer->update();
}

void LightnessRow::tryLightness(double l)
{
    if (const auto role = entry())
        m_view.state().setPreview(m_side, tried(role->color, l));
}

void LightnessRow::keepTried()
{
    // The entry is read at the moment of keeping and handed over with the side; the tried colour
    // itself stays in the view state as the preview.
    if (const auto role = entry())
        m_view.keep(m_side, *role);
}

// Starts a delay that counts only if nothing has raised the generation by the time it ends.
// Starting from 3, a release sets off a delay holding 4; another tap makes it 5 and its release 6,
// so the delay holding 4 does nothing and the one holding 6 keeps the colour.
void LightnessRow::keepBurstLater()
{
    if (!m_burstPending)
        return;
    const quint64 generation = ++m_burstGeneration;
    Scheduler::shared().after(burst, this, [this, generation] {
        if (generation == m_burstGeneration)
            keepBurstNow();
    });
}

void LightnessRow::keepBurstNow()
{
    if (!m_burstPending)
        return;
    // Cleared before keeping, so a call that comes back in meanwhile, for instance through the
    // event filter, finds nothing pending. The new generation voids a delay still running.
    m_burstPending = false;
    ++m_burstGeneration;
    keepTried();
}

// A filter sees the event before the slider does, so on a press the burst's colour is kept before
// the slider can react to the pointer. The event is then passed on as usual.
bool LightnessRow::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer takes over, or the keys go elsewhere: the burst so far is kept.
    if (watched == m_slider && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusOut ||
                                event->type() == QEvent::Hide))
        keepBurstNow();
    return QWidget::eventFilter(watched, event);
}

// A waiting burst is kept first, so its delay cannot fire after the step back, and the origin is
// read only then, to see whatever that keeping left.
void LightnessRow::goBack()
{
    keepBurstNow();
    const auto from = m_view.state().origin(m_side);
    if (!from)
        return;
    ContrastBoard& board = m_view.board();
    // A named object, so the edit lasts until the function returns and spans both the holding and
    // the change of ID.
    const ContrastBoard::Edit edit(board, ContrastBoard::Act::goBack);
    // The origin stores the old colour but no ID for it, so the side is pointed at the entry that
    // hold() returns.
    const ContrastBoard::Entry held = board.hold(from->color);
    if (m_side == Side::text)
        board.setTextID(held.id);
    else
        board.setGroundID(held.id);
    // Forgetting the origin emits originChanged(), which makes refresh() decide anew whether the
    // back button shows.
    m_view.state().setOrigin(m_side, std::nullopt);
}
